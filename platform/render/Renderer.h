#pragma once
// The drawing device: an SDL_Renderer on a window (GPU when available) or, headless, the software
// renderer on a memory surface. It uploads textures on first use (again when their version
// changes), keeps a device texture per off-screen target, and frees device textures once their
// owners are gone.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/CanvasScaler.h"
#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/core/RenderTexture.h"
#include "platform/core/Sprite.h"
#include "platform/core/Texture.h"
#include "platform/image/Bitmap.h"
#include "platform/render/DrawRecording.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;

namespace pw {

// Destination in target pixels, top-left origin.
struct PixelRectF {
  float x = 0, y = 0, w = 0, h = 0;
};

class Renderer {
 public:
  static Result<std::unique_ptr<Renderer>> CreateForWindow(SDL_Window* window, bool vsync);
  static Result<std::unique_ptr<Renderer>> CreateHeadless(int width, int height);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool software() const { return software_; }
  // Pixel size of the window's drawable (or the headless surface).
  int output_width() const;
  int output_height() const;
  // Headless only: a new surface size (as a window resize would).
  Status ResizeHeadless(int width, int height);
  void SetVSync(bool vsync);

  // Where drawing goes: an off-screen target, or the window (nullptr).
  Status SetTarget(const std::shared_ptr<RenderTexture>& target);
  const std::shared_ptr<RenderTexture>& target() const { return target_; }
  int target_width() const;
  int target_height() const;
  void SetClip(const PixelViewport* viewport);
  void Clear(Color colour);
  // Fills a rectangle of the current target, replacing what is there (alpha included).
  void Fill(const PixelViewport& area, Color colour);
  // Puts `area` of `from` (an off-screen target of the current target's size) at the same place
  // of the current target, replacing what is there: pixel for pixel, unblended, unfiltered.
  Status CopyFrom(const std::shared_ptr<RenderTexture>& from, const PixelViewport& area);

  // Draws `src` (texture pixels, top-left origin) of `texture` over `dst`, tinted by `tint`.
  void Draw(const std::shared_ptr<Texture>& texture, const PixelRect& src, const PixelRectF& dst,
            Color tint, bool flip_x, bool flip_y);

  // The current target's pixels.
  Result<Bitmap> ReadPixels(PixelFormat format, RowOrder rows);
  // The pixels of `area` of the current target (clipped to it), RGBA, top row first.
  Result<Bitmap> ReadArea(const PixelViewport& area);
  // The same as RGBA, top row first, into storage the caller keeps (`stride` bytes a row, at
  // least target_width() * 4): a recorder reuses its buffers instead of a new bitmap a frame.
  Status ReadPixelsInto(std::uint8_t* rgba, int stride);
  void Present();
  // The device lost every texture (SDL_RENDER_DEVICE_RESET): they are made and uploaded anew
  // when next drawn.
  void ForgetDeviceTextures();
  // Frees device textures whose owners are gone (once a frame).
  void Collect();
  // Frees the device copy of a texture that can make its pixels again (it is uploaded anew when
  // drawn next): for pictures kept in reserve rather than shown. A no-op for other textures.
  void Evict(const Texture& texture);

  SDL_Renderer* sdl() const { return renderer_; }
  SDL_Texture* DeviceTexture(const std::shared_ptr<Texture>& texture);
  // Whether software drawing leaves out a picture's fully transparent squares (on by default;
  // off draws every pixel, to compare the two).
  void SetSkipTransparent(bool skip) { skip_transparent_ = skip; }

  // Software only: until EndRecording, draws into a target of width x height go to `recording`
  // as blits instead of being drawn (DrawRecording.h); the clip is recorded, not set. A draw the
  // replay could not repeat marks the recording unreplayable. Off-screen target and clip are
  // left as they were.
  void BeginRecording(DrawRecording& recording, int width, int height);
  void EndRecording();
  // Whether recordings may be replayed (on by default; off leaves every capture to render twice,
  // to compare the two ways).
  void SetReplayAllowed(bool allowed) { replay_allowed_ = allowed; }

 private:
  Renderer() = default;
  SDL_Texture* DeviceTarget(const std::shared_ptr<RenderTexture>& target);

  // Software drawing skips the fully transparent parts of a picture: a pixel with no alpha
  // leaves the target as it was in every blend SDL does, so leaving it out changes nothing,
  // and a sprite cut loosely from its page is mostly such pixels.
  static constexpr int kTile = 16;
  struct TextureEntry {
    std::weak_ptr<Texture> owner;
    SDL_Texture* device = nullptr;
    std::uint64_t version = 0;
    // kTile x kTile squares, row by row, 1 where any pixel has alpha; empty when every square
    // has (one draw is then cheaper than its pieces).
    std::vector<std::uint8_t> visible;
    int columns = 0;
  };
  void DrawVisibleParts(const TextureEntry& e, const PixelRect& src, float left, float top);
  // One unscaled, upright copy, drawn or recorded.
  void Copy(SDL_Texture* device, const SDL_Rect& src, const SDL_FRect& dst, int flip = 0);
  struct TargetEntry {
    std::weak_ptr<RenderTexture> owner;
    SDL_Texture* device = nullptr;
  };

  SDL_Renderer* renderer_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // headless output
  bool software_ = false;
  bool skip_transparent_ = true;
  bool replay_allowed_ = true;
  std::shared_ptr<RenderTexture> target_;
  DrawRecording* recording_ = nullptr;
  PixelViewport recording_clip_{};
  std::unordered_map<std::uint64_t, TextureEntry> textures_;
  std::unordered_map<std::uint64_t, TargetEntry> targets_;
  // CPU copies let go since the allocator last gave free memory back.
  std::size_t released_bytes_ = 0;
};

}  // namespace pw
