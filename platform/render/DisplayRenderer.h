#pragma once
// Draws the world: every enabled camera in depth order (the default camera when none draws to the
// window), each over its own draw list; in a window wider than the canvas, the sides are filled
// from the screen's edges (LetterboxFill). Images, sprite renderers and texts become renderer
// draws; texts are rasterised when their request changes.

#include <memory>
#include <span>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/CameraView.h"
#include "platform/core/DrawList.h"
#include "platform/core/TextRasterizer.h"
#include "platform/image/Bitmap.h"
#include "platform/render/LetterboxFill.h"
#include "platform/render/Renderer.h"
#include "platform/render/StillLayerCache.h"

namespace pw {

class World;
class Camera;
class Image;
class SpriteRenderer;
class Text;
class FrameGrab;

class DisplayRenderer {
 public:
  DisplayRenderer(Renderer& renderer, TextRasterizer* text);

  // One frame into the window (or the headless surface); does not present. With an armed
  // `grab`, the window is read back before its held-back subtrees are drawn (FrameGrab.h).
  void RenderFrame(const World& world, FrameGrab* grab = nullptr);
  // One camera into `target` (nullptr: the window) right now, as a capture does; with no camera,
  // the default view (all layers, cleared to `clear`).
  Status RenderCamera(const World& world, const Camera* camera,
                      const std::shared_ptr<RenderTexture>& target);
  // The part `part` (pixels, top-left origin) of what `camera` would draw into a target of
  // `full_width` x `full_height`, drawn into `target` (of the part's size): the same pixels as
  // that part of the full render, for a fraction of the clearing and read-back.
  Status RenderCameraPart(const World& world, const Camera* camera,
                          const std::shared_ptr<RenderTexture>& target, const PixelViewport& part,
                          int full_width, int full_height);
  // The same part as draws kept in `recording` (Renderer::BeginRecording), without a target or a
  // clear: to be replayed over backgrounds of the caller's.
  void RecordCameraPart(const World& world, const Camera* camera, const PixelViewport& part,
                        int full_width, int full_height, DrawRecording& recording);
  // Renders `camera` into a fresh target of the given size and reads its pixels back.
  Result<Bitmap> Capture(const World& world, const Camera* camera, int width, int height,
                         PixelFormat format, RowOrder rows);

  Renderer& renderer() { return renderer_; }
  void set_text_rasterizer(TextRasterizer* text) { text_ = text; }
  // The language of texts that do not name their own.
  void set_text_language(int language) { text_language_ = language; }
  int text_language() const { return text_language_; }
  // Fonts arrived after the start: every text is rasterized again at its next draw.
  void FontsArrived() { ++fonts_generation_; }
  // The view the default camera uses in the window (the hit test's mapping too).
  CameraView WindowView(const Camera* camera) const;

  // The nodes a finger holds now (none: no finger down). While there are some, the window's
  // still graphics are drawn from cached targets (StillLayerCache.h).
  void SetHeld(std::vector<const Node*> held);
  // Off draws every graphic every frame, to compare the two.
  void set_still_cache(bool on) { still_cache_on_ = on; }
  const StillLayerCache& still_cache() const { return still_; }
  // The device lost the targets' pixels (or every texture): the cache draws them anew.
  void TargetsLost() { still_.TargetsLost(); }

 private:
  // Held back from a window camera's draw until after a frame grab.
  struct HeldBack {
    CameraView view;
    std::vector<DrawItem> items;
  };
  Status DrawCamera(const World& world, const Camera* camera,
                    const std::shared_ptr<RenderTexture>& target,
                    const std::vector<Node*>* hold_back);
  // `within` (window pixels) narrows every clip: only that part of the target changes.
  void DrawItems(std::span<const DrawItem> items, const CameraView& view,
                 const PixelViewport* within = nullptr);
  void DrawImage(const DrawItem& item, const Image& image, const Affine2& to_px);
  void DrawSprite(const DrawItem& item, const SpriteRenderer& sprite, const Affine2& to_px);
  void DrawText(const DrawItem& item, const Text& text, const Affine2& to_px);
  void DrawPart(const Sprite& sprite, float u0, float v0, float u1, float v1, const RectF& local,
                const Affine2& to_px, Color tint, bool extra_flip_x = false,
                bool extra_flip_y = false);

  Renderer& renderer_;
  TextRasterizer* text_;
  int text_language_ = 0;
  int fonts_generation_ = 0;
  DrawList list_;
  std::vector<HeldBack> held_;
  LetterboxFill letterbox_;
  StillLayerCache still_;
  std::vector<const Node*> held_nodes_;
  bool still_cache_on_ = true;
  bool cache_this_frame_ = false;
  Sprite plain_;  // one white pixel: an Image without a sprite is a plain rectangle of its colour
};

}  // namespace pw
