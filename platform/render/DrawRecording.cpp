#include "platform/render/DrawRecording.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <SDL.h>

namespace pw {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr Wrap(const std::uint8_t* pixels, int width, int height, int pitch) {
  // SDL only reads a blit's source.
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels), width,
                                                       height, 32, pitch, SDL_PIXELFORMAT_RGBA32));
}

// SDL picks its blitters by the processor's features, found once into a static: found here on
// the first caller's thread, before any other thread blits.
void FindBlitters() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::uint8_t from[4] = {10, 20, 30, 40}, to[4] = {50, 60, 70, 80};
    SurfacePtr source = Wrap(from, 1, 1, 4), target = Wrap(to, 1, 1, 4);
    if (!source || !target) return;
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(source.get(), 100, 150, 200);
    SDL_BlitSurface(source.get(), nullptr, target.get(), nullptr);
  });
}

}  // namespace

Status ReplayRows(const DrawRecording& recording, std::uint8_t* rgba, int stride, int row_begin,
                  int row_end) {
  row_begin = std::max(0, row_begin);
  row_end = std::min(recording.height, row_end);
  if (!recording.replayable) return MakeError("the recording cannot be replayed");
  if (row_end <= row_begin || recording.width <= 0) return Status::Ok();
  FindBlitters();
  SurfacePtr band = Wrap(rgba + static_cast<std::size_t>(row_begin) * stride, recording.width,
                         row_end - row_begin, stride);
  if (!band) return MakeError(std::string("cannot wrap the target: ") + SDL_GetError());
  // Each thread blits from surfaces of its own: SDL keeps a blit's mapping in its source.
  std::unordered_map<const std::uint8_t*, SurfacePtr> sources;
  for (const RecordedBlit& blit : recording.blits) {
    const int top = std::max(blit.clip_y, row_begin);
    const int bottom = std::min(blit.clip_y + blit.clip_h, row_end);
    if (bottom <= top || blit.dst_y >= bottom || blit.dst_y + blit.h <= top) continue;
    SurfacePtr& source = sources[blit.pixels];
    if (!source) {
      source = Wrap(blit.pixels, blit.texture_width, blit.texture_height, blit.pitch);
      if (!source) return MakeError(std::string("cannot wrap a texture: ") + SDL_GetError());
    }
    // As the software renderer prepares a texture for a copy.
    SDL_SetSurfaceColorMod(source.get(), blit.r, blit.g, blit.b);
    SDL_SetSurfaceAlphaMod(source.get(), blit.a);
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
    const SDL_Rect clip{blit.clip_x, top - row_begin, blit.clip_w, bottom - top};
    SDL_SetClipRect(band.get(), &clip);
    SDL_Rect src{blit.src_x, blit.src_y, blit.w, blit.h};
    SDL_Rect dst{blit.dst_x, blit.dst_y - row_begin, blit.w, blit.h};
    if (SDL_BlitSurface(source.get(), &src, band.get(), &dst) != 0) {
      return MakeError(std::string("blit failed: ") + SDL_GetError());
    }
  }
  return Status::Ok();
}

}  // namespace pw
