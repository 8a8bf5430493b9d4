/*
 * Draws textures through SDL, keeps their device copies and reads the result back. Draw gets a
 * device copy from DeviceTexture, rounds the destination to whole pixels and sends unscaled
 * pictures through Copy, which either draws or adds a blit to the active recording. textures_ and
 * targets_ cache device objects by id and hold their owners weakly, so Collect has to sweep out
 * the dead ones. Device objects must be destroyed before the SDL renderer that made them. Between
 * BeginRecording and EndRecording, Draw puts nothing on the target, and the textures it used must
 * stay alive.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pw {
namespace {

// SDL keeps one current error message, so call this straight after the failing call, before
// another SDL call can replace it.
Error SdlError(const std::string& what) { return MakeError(what + ": " + SDL_GetError()); }

// 16 MiB: four released RGBA pictures of 1024 x 1024, at 4 MiB each, reach it.
constexpr std::size_t kTrimAfterBytes = 16u << 20;

// Marks the `tile` x `tile` squares of an RGBA picture that hold a pixel with alpha; clears
// `visible` when all do.
void MarkVisibleSquares(const Bitmap& rgba, int tile, std::vector<std::uint8_t>& visible,
                        int& columns) {
  // Emptied before the checks, so an early return leaves a list that Draw takes as "draw the
  // picture whole".
  visible.clear();
  columns = 0;
  if (rgba.format() != PixelFormat::Rgba8 || rgba.empty()) return;
  const int w = rgba.width(), h = rgba.height();
  // Rounded up so that a partial square at the edge counts: 100 pixels with squares of 16 give 7
  // columns, the last one 4 pixels wide.
  columns = (w + tile - 1) / tile;
  const int rows = (h + tile - 1) / tile;
  visible.assign(static_cast<std::size_t>(columns) * rows, 0);
  const std::uint8_t* px = rgba.data().data();
  for (int y = 0; y < h; ++y) {
    std::uint8_t* marks = visible.data() + static_cast<std::size_t>(y / tile) * columns;
    const std::uint8_t* line = px + static_cast<std::size_t>(y) * w * 4;
    for (int tx = 0; tx < columns; ++tx) {
      // One visible pixel settles a square, so its remaining rows need no look.
      if (marks[tx]) continue;
      // The alpha bytes of the square's row at once (a loop the compiler makes wide).
      const int x0 = tx * tile, x1 = std::min(w, x0 + tile);
      // Whole pixels are ORed together, and the fourth byte in memory is then nonzero exactly when
      // some alpha was. Copying back to bytes instead of shifting makes this independent of the
      // machine's byte order.
      std::uint32_t alpha = 0;
      for (int x = x0; x < x1; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, line + static_cast<std::size_t>(x) * 4, 4);
        alpha |= pixel;
      }
      std::uint8_t channels[4];
      std::memcpy(channels, &alpha, 4);
      marks[tx] = channels[3] != 0;
    }
  }
  if (std::all_of(visible.begin(), visible.end(), [](std::uint8_t v) { return v != 0; })) {
    visible.clear();
  }
}

}  // namespace

// Asks for an accelerated renderer that can draw to textures and falls back to the software one,
// without vsync, if SDL refuses. The window is borrowed: the destructor does not destroy it.
Result<std::unique_ptr<Renderer>> Renderer::CreateForWindow(SDL_Window* window, bool vsync) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->window_ = window;
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  r->renderer_ = SDL_CreateRenderer(window, -1, flags);
  if (!r->renderer_) {
    r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) return SdlError("no renderer for the window");
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r->renderer_, &info);
  // Taken from the renderer SDL really made. The flag decides whether textures are streaming,
  // whether transparent squares are marked and whether a recording can be replayed.
  r->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
  return r;
}

// The surface's memory is the output. The software renderer draws into it without owning it, so
// the destructor frees the two separately. If either step fails, the unique_ptr cleans up what was
// made so far.
Result<std::unique_ptr<Renderer>> Renderer::CreateHeadless(int width, int height) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->software_ = true;
  r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!r->surface_) return SdlError("no headless surface");
  r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
  if (!r->renderer_) return SdlError("no software renderer");
  SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
  return r;
}

// The order matters: SDL_DestroyRenderer also frees the textures still belonging to it, so
// destroying them afterwards would touch freed memory. The surface goes last because the renderer
// draws into it.
Renderer::~Renderer() {
  for (auto& [id, e] : textures_) SDL_DestroyTexture(e.device);
  for (auto& [id, e] : targets_) SDL_DestroyTexture(e.device);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// A new size means a new surface and a new renderer, so the old picture is not carried over. An
// unchanged size returns early and keeps both the picture and the uploaded textures.
Status Renderer::ResizeHeadless(int width, int height) {
  if (!surface_) return MakeError("not a headless renderer");
  if (width == surface_->w && height == surface_->h) return Status::Ok();
  // Device textures belong to the renderer; they are rebuilt on next use.
  for (auto& [id, e] : textures_) SDL_DestroyTexture(e.device);
  for (auto& [id, e] : targets_) SDL_DestroyTexture(e.device);
  textures_.clear();
  targets_.clear();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) return SdlError("no headless surface");
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) return SdlError("no software renderer");
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return Status::Ok();
}

int Renderer::output_width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int Renderer::output_height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void Renderer::SetVSync(bool vsync) {
  if (!surface_) SDL_RenderSetVSync(renderer_, vsync ? 1 : 0);
}

int Renderer::target_width() const { return target_ ? target_->width() : output_width(); }
int Renderer::target_height() const { return target_ ? target_->height() : output_height(); }

// Made on first use and then found by id. A failed creation leaves a null device in the entry, so
// the next call tries again.
SDL_Texture* Renderer::DeviceTarget(const std::shared_ptr<RenderTexture>& target) {
  auto& e = targets_[target->id()];
  if (!e.device) {
    e.owner = target;
    e.device = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                 target->width(), target->height());
    if (e.device) {
      SDL_SetTextureBlendMode(e.device, SDL_BLENDMODE_BLEND);
      // Targets are copied pixel for pixel; a filter could only blur a copy that is not.
      SDL_SetTextureScaleMode(e.device, SDL_ScaleModeNearest);
    }
  }
  return e.device;
}

Status Renderer::SetTarget(const std::shared_ptr<RenderTexture>& target) {
  SDL_Texture* device = nullptr;
  if (target) {
    if (target->width() <= 0 || target->height() <= 0) return MakeError("empty render target");
    device = DeviceTarget(target);
    if (!device) return SdlError("cannot create render target");
  }
  if (SDL_SetRenderTarget(renderer_, device) != 0) return SdlError("cannot select render target");
  // Set only once SDL has accepted the target, so a failure leaves the earlier one in place.
  // Holding it as a shared pointer also keeps Collect from destroying the target being drawn into.
  target_ = target;
  return Status::Ok();
}

// Keeps a pointer to the caller's recording, which must outlive EndRecording. Even if it is not
// replayable from the start, draws are still swallowed until then, so the caller has to render
// again to get a picture.
void Renderer::BeginRecording(DrawRecording& recording, int width, int height) {
  recording = DrawRecording{};
  recording.width = width;
  recording.height = height;
  recording.replayable = software_ && replay_allowed_ && width > 0 && height > 0;
  recording_ = &recording;
  recording_clip_ = {0, 0, width, height};
}

// Turns the device texture noted in each blit into the address, pitch and size of its pixels, so
// the replay can read them without SDL.
void Renderer::EndRecording() {
  if (recording_ && recording_->replayable) {
    // The texture surfaces stay where they are while their textures live; locking a software
    // texture only hands out where its pixels lie.
    SDL_Texture* locked = nullptr;
    const std::uint8_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    for (RecordedBlit& blit : recording_->blits) {
      auto* device = reinterpret_cast<SDL_Texture*>(const_cast<std::uint8_t*>(blit.pixels));
      // Neighbouring blits from one texture share a lookup: five from one followed by two from
      // another lock twice, not seven times.
      if (device != locked) {
        void* at = nullptr;
        if (SDL_LockTexture(device, nullptr, &at, &pitch) != 0 ||
            SDL_QueryTexture(device, nullptr, nullptr, &w, &h) != 0) {
          recording_->replayable = false;
          break;
        }
        SDL_UnlockTexture(device);
        locked = device;
        pixels = static_cast<const std::uint8_t*>(at);
      }
      blit.pixels = pixels;
      blit.pitch = pitch;
      blit.texture_width = w;
      blit.texture_height = h;
    }
  }
  // Comes after the loop, when the blits point at real pixels rather than at device textures.
  if (recording_ && recording_->replayable && !MakeMirroredCopies(*recording_)) {
    recording_->replayable = false;
  }
  // If the loop stopped early, some blits still hold a texture's address where pixels are
  // expected, so the whole list is dropped.
  if (recording_ && !recording_->replayable) recording_->blits.clear();
  recording_ = nullptr;
}

void Renderer::SetClip(const PixelViewport* viewport) {
  if (recording_) {
    // As the software renderer clips a target: to the viewport, which is the whole target.
    const PixelViewport all{0, 0, recording_->width, recording_->height};
    const PixelViewport c = viewport ? *viewport : all;
    // On a 200 x 100 target, a viewport at (-10, 20) of 50 x 200 becomes (0, 20) of 40 x 80. One
    // wholly outside gets a width or height of 0, never a negative one.
    const int x0 = std::max(0, c.x), y0 = std::max(0, c.y);
    const int x1 = std::min(all.w, c.x + c.w), y1 = std::min(all.h, c.y + c.h);
    recording_clip_ = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return;
  }
  if (!viewport) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect r{viewport->x, viewport->y, viewport->w, viewport->h};
  SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::Clear(Color c) {
  if (recording_) {
    // A recording holds only copies from textures, so a clear cannot be expressed in it.
    recording_->replayable = false;
    return;
  }
  SDL_SetRenderDrawColor(renderer_, Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b),
                         Color::ToByte(c.a));
  SDL_Rect clip;
  SDL_RenderGetClipRect(renderer_, &clip);
  if (SDL_RenderIsClipEnabled(renderer_)) {
    // RenderClear ignores the clip; a letterboxed camera clears only its own viewport.
    SDL_BlendMode mode;
    SDL_GetRenderDrawBlendMode(renderer_, &mode);
    // Without blending the fill replaces the pixels, alpha included, just as a real clear does.
    // The earlier mode is put back afterwards.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, mode);
  } else {
    SDL_RenderClear(renderer_);
  }
}

void Renderer::Fill(const PixelViewport& area, Color c) {
  // Tested before the recording check, so an empty fill does not spoil a recording.
  if (area.w <= 0 || area.h <= 0) return;
  if (recording_) {
    recording_->replayable = false;
    return;
  }
  SDL_SetRenderDrawColor(renderer_, Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b),
                         Color::ToByte(c.a));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Rect r{area.x, area.y, area.w, area.h};
  SDL_RenderFillRect(renderer_, &r);
  // Back to the mode that both Create functions set.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Status Renderer::CopyFrom(const std::shared_ptr<RenderTexture>& from, const PixelViewport& area) {
  // A texture cannot be read while it is also being drawn into, so copying a target onto itself is
  // refused.
  if (!from || from == target_) return MakeError("no target to copy from");
  if (area.w <= 0 || area.h <= 0) return Status::Ok();
  SDL_Texture* device = DeviceTarget(from);
  if (!device) return SdlError("cannot create render target");
  SDL_SetTextureBlendMode(device, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(device, 255, 255, 255);
  SDL_SetTextureAlphaMod(device, 255);
  const SDL_Rect r{area.x, area.y, area.w, area.h};
  // The result is kept rather than tested at once, so the blend mode is restored on failure too.
  const int failed = SDL_RenderCopy(renderer_, device, &r, &r);
  SDL_SetTextureBlendMode(device, SDL_BLENDMODE_BLEND);
  if (failed != 0) return SdlError("cannot copy from a render target");
  return Status::Ok();
}

// Returns the cached copy while its version matches and uploads again otherwise. Null means there
// were no pixels or SDL could not make the texture. The renderer owns the result, and a later
// upload, Collect or Evict may destroy it, so fetch it afresh for each use.
SDL_Texture* Renderer::DeviceTexture(const std::shared_ptr<Texture>& texture) {
  auto& e = textures_[texture->id()];
  if (e.device && e.version == texture->version()) return e.device;
  // A texture that let its CPU copy go after an earlier upload makes it again for this one.
  Bitmap remade;
  if (!texture->holds_pixels() && texture->releasable()) {
    auto again = texture->CopyPixels();
    if (!again) return nullptr;
    remade = std::move(again).value();
  }
  const Bitmap& px = remade.empty() ? texture->pixels() : remade;
  if (px.empty()) return nullptr;
  // An empty rgba means the pixels already have the right format and row order and can be uploaded
  // without another copy.
  Bitmap rgba = px.format() == PixelFormat::Rgba8 && px.rows() == RowOrder::TopFirst
                    ? Bitmap()
                    : px.Converted(PixelFormat::Rgba8).WithRowOrder(RowOrder::TopFirst);
  const Bitmap& upload = rgba.empty() ? px : rgba;
  // An SDL texture cannot change size, so new pixels of other dimensions need a new one; equal
  // dimensions reuse it.
  if (e.device) {
    int w = 0, h = 0;
    SDL_QueryTexture(e.device, nullptr, nullptr, &w, &h);
    if (w != upload.width() || h != upload.height()) {
      SDL_DestroyTexture(e.device);
      e.device = nullptr;
    }
  }
  if (!e.device) {
    // A software texture is streaming only so that a recording can find its pixels (the
    // software renderer draws both kinds alike).
    e.device = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                 software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                 upload.width(), upload.height());
    if (!e.device) return nullptr;
    SDL_SetTextureBlendMode(e.device, SDL_BLENDMODE_BLEND);
    if (!software_) SDL_SetTextureScaleMode(e.device, SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(e.device, nullptr, upload.data().data(), upload.stride());
  // The marks must describe the pixels just uploaded, so they are rebuilt with each upload. On a
  // GPU the list stays empty and pictures are drawn whole.
  if (software_) MarkVisibleSquares(upload, kTile, e.visible, e.columns);
  e.owner = texture;
  // Noted only after the upload, so an attempt that returned early is repeated on the next call.
  e.version = texture->version();
  // The device holds the pixels now; one copy is enough for a texture that can make them again.
  if (texture->releasable() && texture->holds_pixels()) released_bytes_ += upload.data().size();
  // Has to follow the last use of `px` and `upload`, which may refer to the texture's own pixels.
  texture->ReleasePixels();
#if defined(__GLIBC__)
  // Pictures are often decoded on worker threads: the smaller ones come from those threads' heaps,
  // which glibc gives back only when trimmed, while the device copies are made here. Trimmed as
  // the copies go, a frame that uploads a whole stage never holds both.
  if (released_bytes_ >= kTrimAfterBytes) {
    malloc_trim(0);
    released_bytes_ = 0;
  }
#endif
  return e.device;
}

void Renderer::Draw(const std::shared_ptr<Texture>& texture, const PixelRect& src,
                    const PixelRectF& dst, Color tint, bool flip_x, bool flip_y) {
  // Checked before DeviceTexture, so an invisible draw does not cause an upload.
  if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || tint.a <= 0) return;
  SDL_Texture* device = DeviceTexture(texture);
  if (!device) return;
  // Tint and alpha stay on the device texture, which all draws of this picture share, so they are
  // set anew each time.
  SDL_SetTextureColorMod(device, Color::ToByte(tint.r), Color::ToByte(tint.g),
                         Color::ToByte(tint.b));
  SDL_SetTextureAlphaMod(device, Color::ToByte(tint.a));
  SDL_Rect s{src.x, src.y, src.w, src.h};
  // Edges go to whole pixels, each edge rounded on its own: parts that meet in canvas units (the
  // nine pieces of a sliced image, tiles) then meet in pixels too, without seams or overlaps at
  // fractional scales.
  const float left = std::round(dst.x), top = std::round(dst.y);
  // For x 10.4 and width 5.2 the edges are 10 and 16, and a neighbour starting at 15.6 begins at
  // 16 as well. A part from 10.1 to 10.4 rounds to no width and is dropped below.
  const float right = std::round(dst.x + dst.w), bottom = std::round(dst.y + dst.h);
  if (right <= left || bottom <= top) return;
  SDL_FRect d{left, top, right - left, bottom - top};
  int flip = (flip_x ? SDL_FLIP_HORIZONTAL : 0) | (flip_y ? SDL_FLIP_VERTICAL : 0);
  // Unscaled and upright, each pixel lands on its own: the parts can be drawn one by one.
  if (flip == 0 && skip_transparent_ && static_cast<float>(src.w) == d.w &&
      static_cast<float>(src.h) == d.h) {
    const auto it = textures_.find(texture->id());
    // An empty list means no square can be skipped, so the picture is then drawn in one piece.
    if (it != textures_.end() && !it->second.visible.empty()) {
      DrawVisibleParts(it->second, src, left, top);
      return;
    }
  }
  // A 24 x 24 source drawn at 24 x 24 can be recorded, mirrored or not. At 48 x 48 it would have
  // to be scaled, which makes an active recording unreplayable; outside a recording SDL does the
  // scaling and flipping.
  const bool unscaled = static_cast<float>(src.w) == d.w && static_cast<float>(src.h) == d.h;
  if (flip == 0 && unscaled) {
    Copy(device, s, d);
  } else if (recording_ && unscaled) {
    Copy(device, s, d, flip);
  } else if (recording_) {
    recording_->replayable = false;
  } else if (flip == 0) {
    SDL_RenderCopyF(renderer_, device, &s, &d);
  } else {
    SDL_RenderCopyExF(renderer_, device, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
}

// `flip` is used only while recording; the direct path ignores it, so callers pass a flip only
// during a recording.
void Renderer::Copy(SDL_Texture* device, const SDL_Rect& src, const SDL_FRect& dst, int flip) {
  if (!recording_) {
    SDL_RenderCopyF(renderer_, device, &src, &dst);
    return;
  }
  // The blits of an unreplayable recording are thrown away at the end, so collecting more would be
  // wasted work.
  if (!recording_->replayable) return;
  int tw = 0, th = 0;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_QueryTexture(device, nullptr, nullptr, &tw, &th);
  // Reads back the tint that Draw has just set on the texture, which is why neither this method
  // nor DrawVisibleParts takes one.
  SDL_GetTextureColorMod(device, &r, &g, &b);
  SDL_GetTextureAlphaMod(device, &a);
  // SDL trims the source to the texture and would then scale the rest over the destination.
  if (src.x < 0 || src.y < 0 || src.x + src.w > tw || src.y + src.h > th) {
    recording_->replayable = false;
    return;
  }
  RecordedBlit blit;
  // The device texture until EndRecording finds where its pixels lie.
  blit.pixels = reinterpret_cast<const std::uint8_t*>(device);
  blit.src_x = src.x;
  blit.src_y = src.y;
  blit.w = src.w;
  blit.h = src.h;
  // Nothing is lost in the cast: Draw has rounded the position and DrawVisibleParts adds whole
  // pixels to it.
  blit.dst_x = static_cast<int>(dst.x);
  blit.dst_y = static_cast<int>(dst.y);
  // Stored with each blit, because SetClip may change between two draws of one recording.
  blit.clip_x = recording_clip_.x;
  blit.clip_y = recording_clip_.y;
  blit.clip_w = recording_clip_.w;
  blit.clip_h = recording_clip_.h;
  blit.r = r;
  blit.g = g;
  blit.b = b;
  blit.a = a;
  blit.flip_x = (flip & SDL_FLIP_HORIZONTAL) != 0;
  blit.flip_y = (flip & SDL_FLIP_VERTICAL) != 0;
  recording_->blits.push_back(blit);
}

// Draws `src` as horizontal runs of visible squares, one row of squares at a time. It places
// pixels one to one, so the caller must have ruled out scaling and flipping.
void Renderer::DrawVisibleParts(const TextureEntry& e, const PixelRect& src, float left,
                                float top) {
  // `visible` must not be empty: that is what guarantees `columns` is above zero here.
  const int rows = static_cast<int>(e.visible.size()) / e.columns;
  const int x_end = src.x + src.w, y_end = src.y + src.h;
  for (int ty = std::max(0, src.y / kTile); ty < rows && ty * kTile < y_end; ++ty) {
    const int y0 = std::max(src.y, ty * kTile), y1 = std::min(y_end, (ty + 1) * kTile);
    const std::uint8_t* row = e.visible.data() + static_cast<std::size_t>(ty) * e.columns;
    for (int tx = std::max(0, src.x / kTile); tx < e.columns && tx * kTile < x_end;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      int run_end = tx;
      while (run_end < e.columns && run_end * kTile < x_end && row[run_end]) ++run_end;
      // The outer squares are cut to `src`. With src.x 10, width 50 and marks 1, 1, 0, 1, the
      // first run covers 10 to 32 and lands at `left`; the second covers 48 to 60 and lands 38
      // pixels further right.
      const int x0 = std::max(src.x, tx * kTile), x1 = std::min(x_end, run_end * kTile);
      const SDL_Rect s{x0, y0, x1 - x0, y1 - y0};
      const SDL_FRect d{left + static_cast<float>(x0 - src.x), top + static_cast<float>(y0 - src.y),
                        static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
      Copy(e.device, s, d);
      tx = run_end;
    }
  }
}

Result<Bitmap> Renderer::ReadPixels(PixelFormat format, RowOrder rows) {
  int w = target_width(), h = target_height();
  Bitmap out(w, h, PixelFormat::Rgba8, RowOrder::TopFirst);
  // Makes SDL carry out the draws it has queued, so they are in the pixels read next.
  SDL_RenderFlush(renderer_);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data().data(),
                           out.stride()) != 0) {
    return SdlError("cannot read pixels back");
  }
  if (format != PixelFormat::Rgba8) out = out.Converted(format);
  // The renderer's own order needs no second copy of a whole screen.
  if (rows == RowOrder::TopFirst) return out;
  return out.WithRowOrder(rows);
}

// The area is cut to the target, so the bitmap can be smaller than asked: x -5 and width 20 give
// 15 columns, starting at the target's column 0. An area wholly outside is an error, not an empty
// bitmap.
Result<Bitmap> Renderer::ReadArea(const PixelViewport& area) {
  const int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
  const int x1 = std::min(target_width(), area.x + area.w);
  const int y1 = std::min(target_height(), area.y + area.h);
  if (x1 <= x0 || y1 <= y0) return MakeError("nothing of the area is on the target");
  Bitmap out(x1 - x0, y1 - y0, PixelFormat::Rgba8, RowOrder::TopFirst);
  SDL_RenderFlush(renderer_);
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, out.data().data(),
                           out.stride()) != 0) {
    return SdlError("cannot read pixels back");
  }
  return out;
}

Status Renderer::ReadPixelsInto(std::uint8_t* rgba, int stride) {
  // A target 640 wide needs a stride of at least 2560. The buffer must also hold target_height()
  // rows of that stride, which cannot be checked from a bare pointer.
  if (rgba == nullptr || stride < target_width() * 4) return MakeError("no room for the pixels");
  SDL_RenderFlush(renderer_);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba, stride) != 0) {
    return SdlError("cannot read pixels back");
  }
  return Status::Ok();
}

void Renderer::Present() {
  // A headless renderer has no window to show; its picture is fetched with the read methods
  // instead.
  if (!surface_) SDL_RenderPresent(renderer_);
}

// Goes back to the window first, so that no texture is destroyed while it is the selected target.
// What the off-screen targets showed is lost, so callers must select and redraw them.
void Renderer::ForgetDeviceTextures() {
  (void)SDL_SetRenderTarget(renderer_, nullptr);
  for (auto& [id, e] : textures_) SDL_DestroyTexture(e.device);
  for (auto& [id, e] : targets_) SDL_DestroyTexture(e.device);
  textures_.clear();
  targets_.clear();
  target_.reset();
}

// A dead owner's device texture stays allocated until this runs. erase returns the next entry, so
// the iterator advances only when nothing was removed.
void Renderer::Collect() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      SDL_DestroyTexture(it->second.device);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    if (it->second.owner.expired()) {
      SDL_DestroyTexture(it->second.device);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::Evict(const Texture& texture) {
  if (!texture.releasable()) return;
  auto it = textures_.find(texture.id());
  if (it == textures_.end()) return;
  // Recorded blits point at this texture or its pixels, so it must not go while a recording that
  // used it is still to be finished or replayed.
  SDL_DestroyTexture(it->second.device);
  // The transparency marks go with the entry; the next upload makes them again.
  textures_.erase(it);
}

}  // namespace pw
