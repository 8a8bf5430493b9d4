/*
 * Redraws a held frame from kept pictures instead of from every graphic. Draw sorts the items into
 * still and live by their history, compares hash keys with those the off-screen targets were last
 * drawn for, and redraws the targets whose key differs. It then rebuilds the damaged rectangles of
 * the kept frame and copies that to the window. A key is stored after its target is drawn, so a
 * failure in between does not pass for a finished picture. When Draw returns false, the caller
 * draws the frame itself.
 */
#include "platform/render/StillLayerCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Node.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/render/FrameSignature.h"
#include "platform/render/Renderer.h"

namespace pw {
namespace {

// An order-dependent hash: the same values added in another order give another result, so swapping
// two graphics changes the key. Equal keys are taken to mean equal pixels.
class Key {
 public:
  void Add(std::uint64_t v) { h_ ^= v + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2); }
  // Hashes the bit pattern, so 0 and -0 count as different. The cast to 64 bits picks the integer
  // overload; a 32-bit value would be ambiguous between that one and float.
  void Add(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Add(static_cast<std::uint64_t>(bits));
  }
  void Add(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0x84222325cbf29ce4ull;
};

long Area(const PixelViewport& r) { return static_cast<long>(r.w) * r.h; }

bool Overlap(const PixelViewport& a, const PixelViewport& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

PixelViewport Intersection(const PixelViewport& a, const PixelViewport& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelViewport Union(const PixelViewport& a, const PixelViewport& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// The window pixels a graphic can touch: its rectangle (a sprite renderer's sprite) with the edges
// rounded outwards, inside its clip and the view. Every draw of it lands inside its rectangle,
// and the renderer rounds each edge to the nearest pixel.
PixelViewport PixelBounds(const DrawItem& item, const CameraView& view) {
  RectF local = item.local_rect;
  if (item.graphic->kind() == GraphicKind::Sprite) {
    const auto* sprite = static_cast<const SpriteRenderer*>(item.graphic);
    local = sprite->LocalBounds();
    // Mirrored about the local origin: a span from -2 to 8 becomes -8 to 2.
    if (sprite->flip_x) local.x = -local.right();
    if (sprite->flip_y) local.y = -local.top();
  }
  const RectF r = item.world.Then(view.world_to_pixels).ApplyRect(local);
  // A float that is not finite cannot be cast to int, so the graphic counts as touching the whole
  // view, its clip left aside.
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) {
    return view.viewport;
  }
  // The clamp keeps the casts and the widths within int: the widest span is 2e8.
  const auto lo = [](float v) { return static_cast<int>(std::clamp(std::floor(v), -1e8f, 1e8f)); };
  const auto hi = [](float v) { return static_cast<int>(std::clamp(std::ceil(v), -1e8f, 1e8f)); };
  PixelViewport bounds{lo(r.x), lo(r.y), 0, 0};
  bounds.w = std::max(0, hi(r.right()) - bounds.x);
  bounds.h = std::max(0, hi(r.top()) - bounds.y);
  bounds = Intersection(bounds, view.viewport);
  if (item.clipped) {
    // As the display walk rounds a clip.
    const RectF c = view.world_to_pixels.ApplyRect(item.clip);
    const int x0 = static_cast<int>(std::lround(c.x)), y0 = static_cast<int>(std::lround(c.y));
    const int x1 = static_cast<int>(std::lround(c.right()));
    const int y1 = static_cast<int>(std::lround(c.top()));
    bounds = Intersection(bounds, {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
  }
  return bounds;
}

// Adds `r` to `rects`, joining it with those it overlaps while the joined rectangle is no larger
// than the two apart: fewer rectangles, no pixel drawn much more often than needed.
void AddJoined(std::vector<PixelViewport>& rects, PixelViewport r) {
  // A grown rectangle may reach ones already passed over, so the search starts again after each
  // join. Two 10 by 10 squares 5 apart in x join, as 15 x 10 = 150 is at most 200; 5 apart in both
  // x and y they stay two, as 15 x 15 = 225 is more.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t j = 0; j < rects.size(); ++j) {
      if (!Overlap(rects[j], r)) continue;
      const PixelViewport u = Union(rects[j], r);
      if (Area(u) > Area(rects[j]) + Area(r)) continue;
      r = u;
      rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
      joined = true;
      break;
    }
  }
  rects.push_back(r);
}

// Climbs through the parents, so a held node takes its descendants along; a null node is not held.
bool Held(const Node* node, std::span<const Node* const> held) {
  for (; node != nullptr; node = node->parent()) {
    if (std::find(held.begin(), held.end(), node) != held.end()) return true;
  }
  return false;
}

}  // namespace

std::size_t StillLayerCache::Classify(std::span<const DrawItem> items,
                                      std::span<const Node* const> held) {
  // The first frame of a hold has nothing to compare with: what changed while no finger was
  // down says nothing about what moves now.
  const bool starting = frame_ == 0 || !holding_;
  const std::size_t n = items.size();
  signatures_.resize(n);
  live_.assign(n, 0);
  std::size_t first = n;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t signature = FrameSignature::OfItem(items[i]);
    signatures_[i] = signature;
    auto [it, inserted] = history_.try_emplace(items[i].graphic, Seen{signature, kNever, frame_});
    Seen& seen = it->second;
    if (inserted) {
      if (!starting) seen.changed = frame_;
    } else if (seen.signature != signature) {
      seen.signature = signature;
      if (!starting) seen.changed = frame_;
    }
    seen.seen = frame_;
    // kNever is tested first because subtracting it wraps round to frame_ + 1, which would look
    // recent in the early frames. A change in frame 100 keeps a graphic live up to frame 159.
    const bool live = (seen.changed != kNever && frame_ - seen.changed < kSettleFrames) ||
                      Held(items[i].node, held);
    live_[i] = live ? 1 : 0;
    if (live && first == n) first = i;
  }
  // Graphics that are gone take their history with them.
  if (history_.size() > n)
    std::erase_if(history_, [this](const auto& e) { return e.second.seen != frame_; });
  return first;
}

bool StillLayerCache::EnsureTargets(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // The three targets are made together, so the size of one speaks for all. New ones hold no
  // picture yet, hence Forget.
  if (!under_ || under_->width() != width || under_->height() != height) {
    under_ = std::make_shared<RenderTexture>(width, height);
    all_ = std::make_shared<RenderTexture>(width, height);
    frame_target_ = std::make_shared<RenderTexture>(width, height);
    Forget();
  }
  return true;
}

bool StillLayerCache::Draw(Renderer& renderer, std::span<const DrawItem> items,
                           const CameraView& view, std::optional<Color> clear,
                           std::uint64_t context, std::span<const Node* const> held,
                           const DrawItems& draw) {
  last_rectangles_ = 0;
  // Without a clear the window keeps what was under the camera, which no target holds.
  if (items.size() < kMinItems || held.empty() || !clear || given_up_) return false;
  // Counts the frames that get this far, not all frames of the window, so kSettleFrames is
  // measured in these too.
  ++frame_;
  const std::size_t cut = Classify(items, held);
  // Set after Classify, which reads the old value to recognise the first frame of a hold.
  holding_ = true;
  const std::size_t n = items.size();

  // Filled from cut on, for still graphics too, since they may reach into a damaged rectangle.
  std::vector<PixelViewport> bounds(n);
  std::vector<PixelViewport> rects;
  for (std::size_t i = cut; i < n; ++i) {
    bounds[i] = PixelBounds(items[i], view);
    if (live_[i] && bounds[i].w > 0 && bounds[i].h > 0) AddJoined(rects, bounds[i]);
  }
  long live_area = 0;
  for (const PixelViewport& r : rects) live_area += Area(r);
  if (static_cast<float>(live_area) > kMaxLiveShare * static_cast<float>(Area(view.viewport))) {
    // Much of the view moves: drawn whole, and no target is kept for a picture that would not
    // be used.
    Release();
    return false;
  }
  if (!EnsureTargets(renderer.output_width(), renderer.output_height())) return false;

  // Whatever the pixels below the first live graphic depend on has to go into this key; something
  // left out would leave a stale picture in under_.
  Key under_key;
  under_key.Add(context);
  under_key.Add(view.world_to_pixels.scale.x);
  under_key.Add(view.world_to_pixels.scale.y);
  under_key.Add(view.world_to_pixels.offset.x);
  under_key.Add(view.world_to_pixels.offset.y);
  for (int v : {view.viewport.x, view.viewport.y, view.viewport.w, view.viewport.h}) {
    under_key.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)));
  }
  under_key.Add(clear->r);
  under_key.Add(clear->g);
  under_key.Add(clear->b);
  under_key.Add(clear->a);
  under_key.Add(static_cast<std::uint64_t>(cut));
  for (std::size_t i = 0; i < cut; ++i) {
    under_key.Add(items[i].graphic);
    under_key.Add(signatures_[i]);
  }
  // Continues from under_key, so a change below the cut changes this key too. Live graphics are
  // left out, which lets them move without all_ being redrawn.
  Key all_key = under_key;
  for (std::size_t i = cut; i < n; ++i) {
    if (live_[i]) continue;
    all_key.Add(static_cast<std::uint64_t>(i));
    all_key.Add(items[i].graphic);
    all_key.Add(signatures_[i]);
  }

  auto give_up = [&] {
    (void)renderer.SetTarget(nullptr);
    Forget();
    return false;
  };
  if (cut < n && under_key_ != under_key.value()) {
    if (!renderer.SetTarget(under_)) return give_up();
    renderer.SetClip(&view.viewport);
    renderer.Clear(*clear);
    draw(items.first(cut), nullptr);
    under_key_ = under_key.value();
    all_key_.reset();
    ++target_draws_;
  }
  if (all_key_ != all_key.value()) {
    if (!renderer.SetTarget(all_)) return give_up();
    renderer.SetClip(&view.viewport);
    // Still graphics drawn after a live one go in here too, so all_ is the whole picture without
    // the live ones.
    if (cut < n) {
      if (!renderer.CopyFrom(under_, view.viewport)) return give_up();
      std::vector<DrawItem> still;
      still.reserve(n - cut);
      for (std::size_t i = cut; i < n; ++i)
        if (!live_[i]) still.push_back(items[i]);
      draw(still, nullptr);
    } else {
      renderer.Clear(*clear);
      draw(items, nullptr);
    }
    all_key_ = all_key.value();
    ++target_draws_;
  }

  // The frame is kept as well: after the first, only where a live graphic changed (where it was
  // and where it is now) is drawn again, so an animation costs its own changes, not every frame.
  const bool whole = frame_key_ != all_key_;
  std::vector<PixelViewport> damage;
  auto add = [&damage](const PixelViewport& r) {
    if (r.w > 0 && r.h > 0) AddJoined(damage, r);
  };
  // The copy of all_ below wipes the old live graphics away, so just their present places need
  // drawing.
  if (whole) {
    damage = rects;
    last_live_.clear();
  }
  for (std::size_t i = cut; i < n; ++i) {
    if (!live_[i]) continue;
    auto [it, inserted] = last_live_.try_emplace(items[i].graphic, Shown{bounds[i], 0, 0});
    Shown& shown = it->second;
    if (!whole && (inserted || shown.signature != signatures_[i])) {
      add(shown.bounds);
      add(bounds[i]);
    }
    shown = {bounds[i], signatures_[i], frame_};
  }
  // A stamp other than this frame's means the graphic is no longer live or no longer there; its
  // last place has to be painted over.
  for (auto it = last_live_.begin(); it != last_live_.end();) {
    if (it->second.frame == frame_) {
      ++it;
      continue;
    }
    add(it->second.bounds);  // gone since the last frame
    it = last_live_.erase(it);
  }

  long damage_area = 0;
  for (const PixelViewport& r : damage) damage_area += Area(r);
  // In a view of 1000 by 1000, damage of 500001 pixels counts as busy; a whole redraw sets the
  // count back to zero.
  busy_frames_ = !whole && damage_area * 2 > Area(view.viewport) ? busy_frames_ + 1 : 0;
  if (busy_frames_ >= kBusyFrames) {
    given_up_ = true;
    Release();
    return false;
  }

  if (!renderer.SetTarget(frame_target_)) return give_up();
  if (whole) {
    renderer.SetClip(&view.viewport);
    if (!renderer.CopyFrom(all_, view.viewport)) return give_up();
    ++target_draws_;
  }
  // Live graphics may lie beneath still ones, so a damaged rectangle starts from under_ and draws
  // everything above again in order; starting from all_ would put the live ones on top.
  const std::shared_ptr<RenderTexture>& below = cut < n ? under_ : all_;
  std::vector<DrawItem> reaching;
  for (const PixelViewport& r : damage) {
    // The clip keeps a graphic that reaches further from being drawn a second time over the kept
    // frame, which would show where it is translucent.
    renderer.SetClip(&r);
    (void)renderer.CopyFrom(below, r);
    reaching.clear();
    for (std::size_t i = cut; i < n; ++i)
      if (Overlap(bounds[i], r)) reaching.push_back(items[i]);
    draw(reaching, &r);
  }
  frame_key_ = all_key_;
  if (!renderer.SetTarget(nullptr)) return give_up();
  renderer.SetClip(&view.viewport);
  (void)renderer.CopyFrom(frame_target_, view.viewport);
  last_rectangles_ = damage.size();
  return true;
}

void StillLayerCache::EndHold() {
  holding_ = false;
  given_up_ = false;
  busy_frames_ = 0;
  Release();
  last_rectangles_ = 0;
}

void StillLayerCache::TargetsLost() { Forget(); }

void StillLayerCache::Forget() {
  under_key_.reset();
  all_key_.reset();
  frame_key_.reset();
  last_live_.clear();
}

// The keys go with the textures: one that outlived its target would let Draw use a picture that is
// gone.
void StillLayerCache::Release() {
  under_.reset();
  all_.reset();
  frame_target_.reset();
  Forget();
}

}  // namespace pw
