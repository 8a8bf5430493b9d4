/*
 * Draws a world through its cameras, to the window, to render textures or into a recording. For
 * each camera a CameraView gives the mapping to pixels, list_ is rebuilt with the graphics in draw
 * order, and DrawItems sets clips and hands each item to the method for its kind, all of which end
 * in DrawPart. RenderFrame adds the bars, the still cache and the frame grab around this. The
 * target and clip are state of the shared renderer, so each path sets them before it draws.
 */
#include "platform/render/DisplayRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/core/Text.h"
#include "platform/core/World.h"
#include "platform/image/BitmapCut.h"
#include "platform/render/FrameGrab.h"

namespace pw {
namespace {

// A tiled image of a tiny sprite over a huge rectangle would mean millions of draws.
constexpr int kMaxTiles = 4096;

PixelRectF ToPixels(const Affine2& to_px, const RectF& local) {
  RectF r = to_px.ApplyRect(local);
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

DisplayRenderer::DisplayRenderer(Renderer& renderer, TextRasterizer* text)
    : renderer_(renderer), text_(text) {
  // A single white pixel takes on whatever tint it is drawn with, so images without a sprite
  // become plain coloured rectangles.
  Bitmap white(1, 1);
  white.Fill({255, 255, 255, 255});
  plain_ = Sprite(std::make_shared<Texture>(std::move(white)), "plain");
}

CameraView DisplayRenderer::WindowView(const Camera* camera) const {
  return CameraView::For(camera, renderer_.output_width(), renderer_.output_height(), true);
}

void DisplayRenderer::SetHeld(std::vector<const Node*> held) {
  held_nodes_ = std::move(held);
  if (held_nodes_.empty()) still_.EndHold();
}

void DisplayRenderer::RenderFrame(const World& world, FrameGrab* grab) {
  std::vector<Camera*> cameras = DrawList::Cameras(world);
  // Cameras with a target of their own draw to textures and do not count as window cameras.
  const auto window_cameras =
      std::count_if(cameras.begin(), cameras.end(), [](const Camera* c) { return !c->target; });
  const bool window_camera = window_cameras > 0;
  (void)renderer_.SetTarget(nullptr);
  // The bars lie outside the camera viewports, so no clip may be left over from earlier drawing.
  renderer_.SetClip(nullptr);
  // The bars beside the letterboxed canvas (the sides are filled from the frame at the end); the
  // canvas itself is the cameras' to clear.
  const int w = renderer_.output_width(), h = renderer_.output_height();
  // A bar without room gets zero size. For a 2000x1000 output and a viewport of {100, 0, 1800,
  // 1000}, the top and bottom bars are 0 high and the left and right ones 100 wide.
  const PixelViewport v = CanvasScaler(w, h).viewport();
  renderer_.Fill({0, 0, w, v.y}, Color::Black());
  renderer_.Fill({0, v.y + v.h, w, h - v.y - v.h}, Color::Black());
  renderer_.Fill({0, v.y, v.x, v.h}, Color::Black());
  renderer_.Fill({v.x + v.w, v.y, w - v.x - v.w, v.h}, Color::Black());
  std::vector<Node*> hold_back;
  const bool grabbing = grab != nullptr && grab->Armed();
  if (grabbing) {
    // A NodeRef whose node is gone yields null and is skipped.
    for (const NodeRef& ref : grab->DrawnAfter())
      if (Node* n = ref.get()) hold_back.push_back(n);
  }
  held_.clear();
  const std::vector<Node*>* held = grabbing ? &hold_back : nullptr;
  // One cache serves one window camera; a grab reads the frame part-drawn, as the cache does not.
  cache_this_frame_ = still_cache_on_ && !held_nodes_.empty() && !renderer_.software() &&
                      !grabbing && window_cameras <= 1;
  // Without a window camera the world is still shown, with the default view, all layers and a
  // black background.
  if (!window_camera) (void)DrawCamera(world, nullptr, nullptr, held);
  for (Camera* camera : cameras) {
    (void)DrawCamera(world, camera, camera->target, camera->target ? nullptr : held);
  }
  (void)renderer_.SetTarget(nullptr);
  // The grab must come after the cameras and before the held-back items, which are then drawn on
  // top: the user sees them, the grabbed frame does not. Each group is drawn with the view and
  // clip of the camera it came from.
  if (grabbing) {
    grab->Grab(renderer_);
    (void)renderer_.SetTarget(nullptr);
    for (const HeldBack& h : held_) {
      renderer_.SetClip(&h.view.viewport);
      DrawItems(h.items, h.view);
    }
    renderer_.SetClip(nullptr);
    held_.clear();
  }
  // Last, from the frame as the user sees it (a recorder's grab keeps its plain bars).
  cache_this_frame_ = false;
  // cache_this_frame_ is off again by now, so a RenderCamera call to the window between frames
  // does not go through the still cache.
  letterbox_.Draw(renderer_, v);
}

Status DisplayRenderer::RenderCamera(const World& world, const Camera* camera,
                                     const std::shared_ptr<RenderTexture>& target) {
  return DrawCamera(world, camera, target, nullptr);
}

Status DisplayRenderer::DrawCamera(const World& world, const Camera* camera,
                                   const std::shared_ptr<RenderTexture>& target,
                                   const std::vector<Node*>* hold_back) {
  // The target has to be set first, because the view below is computed from the current target's
  // size. It stays set on return; callers that need another one must switch back.
  if (auto st = renderer_.SetTarget(target); !st) return st;
  const bool is_window = !target;
  CameraView view =
      CameraView::For(camera, renderer_.target_width(), renderer_.target_height(), is_window);
  renderer_.SetClip(&view.viewport);
  // No camera means black. A camera without a clear colour leaves the pixels as they are, so it
  // can draw over what an earlier camera left.
  std::optional<Color> clear = camera ? camera->clear_color : std::optional<Color>(Color::Black());
  list_.Build(world, camera ? camera->layer_mask : 0xffffffffu);
  if (is_window && cache_this_frame_ && (hold_back == nullptr || hold_back->empty())) {
    auto draw = [this, &view](std::span<const DrawItem> items, const PixelViewport* within) {
      DrawItems(items, view, within);
    };
    // When the cache declines, the whole camera is drawn the usual way below. The viewport clip is
    // set again first, since the draw callback may have changed it.
    if (still_.Draw(renderer_, list_.items(), view, clear,
                    static_cast<std::uint64_t>(text_language_), held_nodes_, draw)) {
      renderer_.SetClip(nullptr);
      return Status::Ok();
    }
    renderer_.SetClip(&view.viewport);
  }
  if (clear) renderer_.Clear(*clear);
  if (hold_back == nullptr || hold_back->empty()) {
    DrawItems(list_.items(), view);
  } else {
    // A node is held back if it or one of its ancestors is listed, so naming a parent takes its
    // whole subtree out.
    auto held = [hold_back](const Node* n) {
      for (; n != nullptr; n = n->parent())
        if (std::find(hold_back->begin(), hold_back->end(), n) != hold_back->end()) return true;
      return false;
    };
    std::vector<DrawItem> now;
    now.reserve(list_.items().size());
    // The items are copied together with their view, because list_ is rebuilt for the next camera
    // before they are drawn. Both lists keep the draw order among their own items.
    HeldBack later{view, {}};
    for (const DrawItem& item : list_.items())
      (held(item.node) ? later.items : now).push_back(item);
    DrawItems(now, view);
    if (!later.items.empty()) held_.push_back(std::move(later));
  }
  renderer_.SetClip(nullptr);
  return Status::Ok();
}

namespace {

// The view of a part of a full render. Whole-pixel shifts keep every snapped edge where the full
// render puts it.
CameraView PartView(const Camera* camera, const PixelViewport& part, int full_width,
                    int full_height) {
  // The view is computed for the full size and then shifted, so the scale does not depend on the
  // part. With part.x = 256, a point at pixel 300 of the full render falls on pixel 44 of the
  // part.
  CameraView view = CameraView::For(camera, full_width, full_height, false);
  view.world_to_pixels.offset.x -= static_cast<float>(part.x);
  view.world_to_pixels.offset.y -= static_cast<float>(part.y);
  view.viewport = {0, 0, part.w, part.h};
  return view;
}

}  // namespace

void DisplayRenderer::RecordCameraPart(const World& world, const Camera* camera,
                                       const PixelViewport& part, int full_width, int full_height,
                                       DrawRecording& recording) {
  // The clip and the draws have to fall between BeginRecording and EndRecording. Unlike
  // RenderCameraPart, this does not apply the camera's clear colour.
  const CameraView view = PartView(camera, part, full_width, full_height);
  renderer_.BeginRecording(recording, part.w, part.h);
  renderer_.SetClip(&view.viewport);
  list_.Build(world, camera ? camera->layer_mask : 0xffffffffu);
  DrawItems(list_.items(), view);
  renderer_.EndRecording();
}

Status DisplayRenderer::RenderCameraPart(const World& world, const Camera* camera,
                                         const std::shared_ptr<RenderTexture>& target,
                                         const PixelViewport& part, int full_width,
                                         int full_height) {
  // PartView's viewport is exactly the part, so another size would not fit. A null target is
  // refused as well, since it would mean the window.
  if (!target || target->width() != part.w || target->height() != part.h) {
    return MakeError("the target must have the part's size");
  }
  if (auto st = renderer_.SetTarget(target); !st) return st;
  const CameraView view = PartView(camera, part, full_width, full_height);
  renderer_.SetClip(&view.viewport);
  std::optional<Color> clear = camera ? camera->clear_color : std::optional<Color>(Color::Black());
  if (clear) renderer_.Clear(*clear);
  list_.Build(world, camera ? camera->layer_mask : 0xffffffffu);
  DrawItems(list_.items(), view);
  renderer_.SetClip(nullptr);
  return Status::Ok();
}

Result<Bitmap> DisplayRenderer::Capture(const World& world, const Camera* camera, int width,
                                        int height, PixelFormat format, RowOrder rows) {
  auto target = std::make_shared<RenderTexture>(width, height);
  auto previous = renderer_.target();
  if (auto st = RenderCamera(world, camera, target); !st) return st.error();
  // Reads from the current target, so this must happen before the previous one is set back.
  auto pixels = renderer_.ReadPixels(format, rows);
  (void)renderer_.SetTarget(previous);
  return pixels;
}

void DisplayRenderer::DrawItems(std::span<const DrawItem> items, const CameraView& view,
                                const PixelViewport* within) {
  PixelViewport base = view.viewport;
  // Narrows the viewport to its overlap with `within`: {0, 0, 800, 600} and {700, 500, 200, 200}
  // give {700, 500, 100, 100}. The maximum with 0 keeps areas that do not meet from giving a
  // negative size.
  if (within) {
    const int x0 = std::max(base.x, within->x), y0 = std::max(base.y, within->y);
    const int x1 = std::min(base.x + base.w, within->x + within->w);
    const int y1 = std::min(base.y + base.h, within->y + within->h);
    base = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    renderer_.SetClip(&base);
  }
  bool clipping = false;
  RectF current;
  for (const DrawItem& item : items) {
    // The clip is touched only when it differs from the previous item's, so a run of items under
    // the same mask shares one SetClip.
    if (item.clipped != clipping || (item.clipped && !(item.clip == current))) {
      clipping = item.clipped;
      current = item.clip;
      if (clipping) {
        // The mask goes from canvas units to whole pixels and is cut to the base area. Pixel y
        // runs down, so px.top(), the larger y, is the lower edge on screen.
        RectF px = view.world_to_pixels.ApplyRect(item.clip);
        const PixelViewport& v = base;
        const int x0 = std::max(v.x, static_cast<int>(std::lround(px.x)));
        const int y0 = std::max(v.y, static_cast<int>(std::lround(px.y)));
        const int x1 = std::min(v.x + v.w, static_cast<int>(std::lround(px.right())));
        const int y1 = std::min(v.y + v.h, static_cast<int>(std::lround(px.top())));
        PixelViewport c{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        if (c.w == 0 || c.h == 0) c = {v.x, v.y, 0, 0};
        renderer_.SetClip(&c);
      } else {
        renderer_.SetClip(&base);
      }
    }
    if (clipping && (item.clip.w <= 0 || item.clip.h <= 0)) continue;
    const Affine2 to_px = item.world.Then(view.world_to_pixels);
    // The casts below rely on kind() naming the graphic's real class.
    switch (item.graphic->kind()) {
      case GraphicKind::Image:
        DrawImage(item, *static_cast<const Image*>(item.graphic), to_px);
        break;
      case GraphicKind::Sprite:
        DrawSprite(item, *static_cast<const SpriteRenderer*>(item.graphic), to_px);
        break;
      case GraphicKind::Text:
        DrawText(item, *static_cast<const Text*>(item.graphic), to_px);
        break;
    }
  }
  // Puts the base clip back so that the last item's mask does not cut what is drawn next.
  if (clipping) renderer_.SetClip(&base);
}

// Draws the part [u0,u1] x [v0,v1] of the sprite (fractions of the untrimmed sprite, v from the
// bottom) over `local`. Trimmed-away parts are transparent, so only the overlap is drawn.
void DisplayRenderer::DrawPart(const Sprite& sprite, float u0, float v0, float u1, float v1,
                               const RectF& local, const Affine2& to_px, Color tint,
                               bool extra_flip_x, bool extra_flip_y) {
  if (!sprite.texture || u1 <= u0 || v1 <= v0) return;
  const float fw = sprite.full_size.x, fh = sprite.full_size.y;
  if (fw <= 0 || fh <= 0) return;
  // The trimmed rectangle in the same fractions.
  const float tu0 = sprite.offset.x / fw, tu1 = (sprite.offset.x + sprite.rect.w) / fw;
  // offset.y counts from the top while v counts from the bottom. For a sprite 100 high with
  // offset.y = 10 and rect.h = 60, the kept pixels span v from 0.3 to 0.9.
  const float tv1 = 1 - sprite.offset.y / fh, tv0 = tv1 - sprite.rect.h / fh;
  const float cu0 = std::max(u0, tu0), cu1 = std::min(u1, tu1);
  const float cv0 = std::max(v0, tv0), cv1 = std::min(v1, tv1);
  if (cu1 <= cu0 || cv1 <= cv0) return;
  // Destination: the clipped part's place inside `local`.
  const float du = local.w / (u1 - u0), dv = local.h / (v1 - v0);
  // With that sprite drawn whole over a rectangle 200 high, dv is 200, so the kept part starts 60
  // above the rectangle's bottom and is 120 high.
  RectF dst_local{local.x + (cu0 - u0) * du, local.y + (cv0 - v0) * dv, (cu1 - cu0) * du,
                  (cv1 - cv0) * dv};
  // Source: texture pixels, top-left origin.
  const float px0 = sprite.rect.x + (cu0 - tu0) * fw;
  const float px1 = sprite.rect.x + (cu1 - tu0) * fw;
  // Texture rows count from the top, so the upper edge cv1 gives the first row. Drawing only v
  // from 0.5 up in the same example takes 40 rows, starting at rect.y.
  const float py0 = sprite.rect.y + (tv1 - cv1) * fh;
  const float py1 = sprite.rect.y + (tv1 - cv0) * fh;
  PixelRect src{static_cast<int>(std::lround(px0)), static_cast<int>(std::lround(py0)), 0, 0};
  // A very thin part could round to no pixels at all, so at least one is taken.
  src.w = std::max(1, static_cast<int>(std::lround(px1)) - src.x);
  src.h = std::max(1, static_cast<int>(std::lround(py1)) - src.y);
  // The inequality works as an exclusive or: a mirrored node with a flipped sprite shows it the
  // right way round again.
  const bool flip_x = (to_px.scale.x < 0) != extra_flip_x;
  const bool flip_y = (to_px.scale.y > 0) != extra_flip_y;  // the view itself turns y down
  renderer_.Draw(sprite.texture, src, ToPixels(to_px, dst_local), tint, flip_x, flip_y);
}

void DisplayRenderer::DrawImage(const DrawItem& item, const Image& image, const Affine2& to_px) {
  const Sprite& sprite = image.sprite ? *image.sprite : plain_;
  Color tint = image.color;
  tint.a *= item.opacity;
  const RectF& r = item.local_rect;
  if (r.w <= 0 || r.h <= 0) return;
  switch (image.mode) {
    case ImageMode::Simple:
      DrawPart(sprite, 0, 0, 1, 1, r, to_px, tint);
      break;
    case ImageMode::Filled: {
      float a = std::clamp(image.fill_amount, 0.f, 1.f);
      if (a <= 0) break;
      // The sprite and the rectangle are cut by the same fraction, so the image is revealed rather
      // than squeezed. With a = 0.25, origin 0 shows the left quarter; another origin shows u from
      // 0.75 to 1 in the right quarter.
      if (image.fill_method == FillMethod::Horizontal) {
        float u0 = image.fill_origin == 0 ? 0 : 1 - a, u1 = u0 + a;
        DrawPart(sprite, u0, 0, u1, 1, {r.x + u0 * r.w, r.y, a * r.w, r.h}, to_px, tint);
      } else {
        float v0 = image.fill_origin == 0 ? 0 : 1 - a, v1 = v0 + a;
        DrawPart(sprite, 0, v0, 1, v1, {r.x, r.y + v0 * r.h, r.w, a * r.h}, to_px, tint);
      }
      break;
    }
    case ImageMode::Sliced: {
      const SpriteBorder& b = sprite.border;
      const float sw = sprite.full_size.x, sh = sprite.full_size.y;
      if (b.empty() || sw <= 0 || sh <= 0) {
        DrawPart(sprite, 0, 0, 1, 1, r, to_px, tint);
        break;
      }
      // Corners keep their size unless the rectangle is smaller than both borders together.
      float kx = std::min(1.f, r.w / std::max(1e-6f, b.left + b.right));
      float ky = std::min(1.f, r.h / std::max(1e-6f, b.bottom + b.top));
      // With left and right borders of 20 and a width of 30, kx is 0.75: the side columns are 15
      // wide and the middle one is 0. The 1e-6 above avoids dividing by zero when an axis has no
      // border.
      const float xs[4] = {r.x, r.x + b.left * kx, r.right() - b.right * kx, r.right()};
      const float ys[4] = {r.y, r.y + b.bottom * ky, r.top() - b.top * ky, r.top()};
      // The source cuts use the unscaled borders, so squeezed corners shrink whole instead of
      // losing pixels.
      const float us[4] = {0, b.left / sw, 1 - b.right / sw, 1};
      const float vs[4] = {0, b.bottom / sh, 1 - b.top / sh, 1};
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
          RectF part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
          if (part.w <= 0 || part.h <= 0) continue;
          DrawPart(sprite, us[col], vs[row], us[col + 1], vs[row + 1], part, to_px, tint);
        }
      }
      break;
    }
    case ImageMode::Tiled: {
      const float tw = sprite.full_size.x, th = sprite.full_size.y;
      if (tw <= 0 || th <= 0) break;
      // A width of 250 with 100-wide tiles gives 3 columns, the last one 50 wide. The small
      // subtraction keeps rounding noise such as 3.00001 from adding a sliver of a fourth.
      int cols = static_cast<int>(std::ceil(r.w / tw - 1e-4f));
      int rows = static_cast<int>(std::ceil(r.h / th - 1e-4f));
      // Past the limit the sprite is stretched once over the rectangle: 100 columns by 50 rows
      // would be 5000 tiles.
      if (static_cast<long>(cols) * rows > kMaxTiles) {
        DrawPart(sprite, 0, 0, 1, 1, r, to_px, tint);
        break;
      }
      for (int row = 0; row < rows; ++row) {
        float y = r.y + row * th;
        float h = std::min(th, r.top() - y);
        for (int col = 0; col < cols; ++col) {
          float x = r.x + col * tw;
          float w = std::min(tw, r.right() - x);
          // A cut tile shows the sprite's left and bottom part.
          DrawPart(sprite, 0, 0, w / tw, h / th, {x, y, w, h}, to_px, tint);
        }
      }
      break;
    }
  }
}

void DisplayRenderer::DrawSprite(const DrawItem& item, const SpriteRenderer& sr,
                                 const Affine2& to_px) {
  // Nothing is drawn without a sprite, whereas DrawImage falls back to plain_.
  if (!sr.sprite) return;
  Color tint = sr.color;
  tint.a *= item.opacity;
  RectF bounds = sr.LocalBounds();
  // The flip mirrors the bounds about the node's origin: x from -10 to 20 becomes -20 to 10.
  // DrawPart gets the same flags to mirror the pixels too.
  if (sr.flip_x) bounds.x = -bounds.right();
  if (sr.flip_y) bounds.y = -bounds.top();
  DrawPart(*sr.sprite, 0, 0, 1, 1, bounds, to_px, tint, sr.flip_x, sr.flip_y);
}

void DisplayRenderer::DrawText(const DrawItem& item, const Text& text, const Affine2& to_px) {
  if (!text_ || text.text.empty()) return;
  const float sx = std::fabs(to_px.scale.x), sy = std::fabs(to_px.scale.y);
  TextRequest request;
  request.utf8 = text.text;
  // Text is rasterized at its size on screen: a font size of 20 at scale 1.5 asks for 30 pixels. A
  // change of scale therefore makes a new request.
  request.font_size = text.font_size * sy;
  // Alpha is left at 1 here and applied in the tint at the end, so fading a text does not
  // rasterize it again.
  request.color = {text.color.r, text.color.g, text.color.b, 1};
  request.h_align = text.h_align;
  request.v_align = text.v_align;
  request.box_width = static_cast<int>(std::lround(item.local_rect.w * sx));
  request.box_height = static_cast<int>(std::lround(item.local_rect.h * sy));
  request.wrap = text.wrap;
  request.language = text.language >= 0 ? text.language : text_language_;
  request.best_fit = text.best_fit;
  request.min_font_size = text.FloorSize() * sy;
  if (request.box_width <= 0 || request.box_height <= 0 || request.font_size < 1) return;
  Text::Cache& cache = text.cache();
  // The failed flag stops a request that cannot be rasterized from being tried on each draw; a
  // changed request or a new fonts_generation_ tries again.
  if (!(cache.request == request) || (!cache.texture && !cache.failed) ||
      cache.fonts != fonts_generation_) {
    cache.request = request;
    cache.fonts = fonts_generation_;
    auto bitmap = text_->Rasterize(request);
    cache.failed = !bitmap.ok();
    if (bitmap.ok()) {
      // Most of a text box is empty: only the ink is kept. The same request rasterizes the same
      // pixels again, so the renderer's copy is the only one kept. The rasterizer serves this
      // renderer's draws, the only uploads of the text.
      InkCut cut = CutToInk(std::move(bitmap).value());
      cache.ink = {static_cast<float>(cut.x), static_cast<float>(cut.y)};
      cache.full = {static_cast<float>(cut.full_width), static_cast<float>(cut.full_height)};
      // The source holds its own copy of the request, as the cache's may change, but only a
      // pointer to the rasterizer, which must outlive its use.
      Texture::Source again = [text = text_, request]() -> Result<Bitmap> {
        auto whole = text->Rasterize(request);
        if (!whole) return whole.error();
        return CutToInk(std::move(whole).value()).pixels;
      };
      if (cache.texture) {
        cache.texture->Replace(std::move(cut.pixels), std::move(again));
      } else {
        cache.texture = std::make_shared<Texture>(std::move(cut.pixels), std::move(again));
      }
    } else {
      // After a failure the old texture is dropped, so outdated text does not stay on screen.
      cache.texture.reset();
    }
  }
  if (!cache.texture) return;
  Sprite sprite(cache.texture);
  // The ink is treated as a trimmed sprite: with the full size and the ink's offset, DrawPart puts
  // it back in its place inside the text box.
  sprite.full_size = cache.full;
  sprite.offset = cache.ink;
  Color tint{1, 1, 1, text.color.a * item.opacity};
  DrawPart(sprite, 0, 0, 1, 1, item.local_rect, to_px, tint);
}

}  // namespace pw
