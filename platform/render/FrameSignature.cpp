/*
 * Folds what a frame depends on into one 64-bit number. Of adds the output size, then for each
 * camera its settings and the draw list built for its layer mask, and AddItem adds the fields of
 * one graphic that affect its look. OfItem runs the same step for a single item, starting from a
 * fresh Hasher, so no state is shared between calls. Objects are added by address and strings
 * through std::hash, so a value is meant for comparison within one run, not for storing.
 */
#include "platform/render/FrameSignature.h"

#include <cstring>
#include <functional>
#include <string_view>

#include "platform/core/Camera.h"
#include "platform/core/DrawList.h"
#include "platform/core/Image.h"
#include "platform/core/RenderTexture.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/core/Text.h"
#include "platform/core/World.h"

namespace pw {
namespace {

// Each overload reduces its value to 64-bit words for the first Add. A plain int or enum would be
// ambiguous between the integer and float overloads, so callers cast. A char pointer would be
// hashed by address, so text has to arrive as a string_view.
class Hasher {
 public:
  void Add(std::uint64_t v) {
    // splitmix64 step: order matters and nearby values spread apart.
    h_ ^= v + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
  }
  // Takes the exact bits, without a tolerance: 0.5 goes in as 0x3f000000, and the smallest
  // movement counts as a change.
  void Add(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Add(static_cast<std::uint64_t>(bits));
  }
  void Add(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
  void Add(const Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
  void Add(const RectF& r) {
    Add(r.x);
    Add(r.y);
    Add(r.w);
    Add(r.h);
  }
  void Add(std::string_view s) {
    Add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(s)));
  }
  // The texture's version is added beside its id, so new pixels under the same sprite still change
  // the result. A null sprite adds only its null address.
  void AddSprite(const Sprite* sprite) {
    Add(sprite);
    if (sprite && sprite->texture) {
      Add(sprite->texture->id());
      Add(sprite->texture->version());
    }
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// The graphic must not be null, and its kind() must match its real type, since the casts below are
// unchecked. A field that alters the pixels but is not added here would leave the fingerprint
// unchanged.
void AddItem(Hasher& h, const DrawItem& item) {
  const Graphic* g = item.graphic;
  h.Add(g);
  h.Add(item.world.scale.x);
  h.Add(item.world.scale.y);
  h.Add(item.world.offset.x);
  h.Add(item.world.offset.y);
  h.Add(item.local_rect);
  h.Add(item.opacity);
  h.Add(static_cast<std::uint64_t>(item.order));
  h.Add(static_cast<std::uint64_t>(item.clipped));
  // An unclipped item may carry any rectangle, so that one is left out; the flag added just before
  // tells the two cases apart.
  if (item.clipped) h.Add(item.clip);
  h.Add(g->color);
  switch (g->kind()) {
    case GraphicKind::Image: {
      const auto* image = static_cast<const Image*>(g);
      h.AddSprite(image->sprite.get());
      h.Add(static_cast<std::uint64_t>(image->mode));
      h.Add(static_cast<std::uint64_t>(image->fill_method));
      h.Add(static_cast<std::uint64_t>(image->fill_origin));
      h.Add(image->fill_amount);
      break;
    }
    case GraphicKind::Sprite: {
      const auto* sprite = static_cast<const SpriteRenderer*>(g);
      h.AddSprite(sprite->sprite.get());
      // Both flips share one word: x is bit 0 and y is bit 1, so a sprite flipped both ways adds
      // 3.
      h.Add(static_cast<std::uint64_t>(sprite->flip_x) | (sprite->flip_y ? 2u : 0u));
      break;
    }
    case GraphicKind::Text: {
      const auto* text = static_cast<const Text*>(g);
      h.Add(std::string_view(text->text));
      h.Add(text->font_size);
      h.Add(text->FloorSize());
      // Four settings packed into separate bits: h_align 1, v_align 2, wrap and best_fit give
      // 0x123. v_align must stay below 16 or it would run into h_align.
      h.Add(static_cast<std::uint64_t>(text->h_align) << 8 |
            static_cast<std::uint64_t>(text->v_align) << 4 | (text->wrap ? 1u : 0u) |
            (text->best_fit ? 2u : 0u));
      h.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(text->language)));
      break;
    }
  }
}

void AddItems(Hasher& h, const DrawList& list) {
  for (const DrawItem& item : list.items()) AddItem(h, item);
}

}  // namespace

std::uint64_t FrameSignature::OfItem(const DrawItem& item) {
  Hasher h;
  AddItem(h, item);
  return h.value();
}

std::uint64_t FrameSignature::Of(const World& world, int output_width, int output_height) {
  Hasher h;
  h.Add(static_cast<std::uint64_t>(output_width));
  h.Add(static_cast<std::uint64_t>(output_height));
  DrawList list;
  const std::vector<Camera*> cameras = DrawList::Cameras(world);
  bool window_camera = false;
  for (const Camera* camera : cameras) {
    window_camera = window_camera || !camera->target;
    h.Add(camera);
    h.Add(static_cast<std::uint64_t>(camera->layer_mask));
    h.Add(static_cast<std::uint64_t>(camera->depth));
    h.Add(camera->ortho_size);
    h.Add(camera->target.get());
    if (camera->clear_color) h.Add(*camera->clear_color);
    list.Build(world, camera->layer_mask);
    AddItems(h, list);
  }
  // When no camera draws to the window, the whole world is added with all 32 layer bits set, after
  // whatever the off-screen cameras added.
  if (!window_camera) {
    list.Build(world, 0xffffffffu);
    AddItems(h, list);
  }
  return h.value();
}

}  // namespace pw
