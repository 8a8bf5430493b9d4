/*
 * Turns a text request into a bitmap of the requested box size with SDL_ttf. Rasterize takes a
 * font of the rounded size from FontOfSize, which opens a size once and keeps it, renders the text
 * in white and copies its coverage into the box in the request's colour. A failed library start or
 * a missing font does not stop construction; it surfaces as an error when there is text to draw.
 */
#include "platform/render/BasicTextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/render/FontLocator.h"

namespace pw {

BasicTextRasterizer::BasicTextRasterizer(std::filesystem::path font_file)
    : font_file_(std::move(font_file)) {
  ttf_ready_ = TTF_Init() == 0;
  if (font_file_.empty()) {
    auto found = FontLocator::Find("sans-serif:lang=en");
    if (found) font_file_ = *found;
  }
}

BasicTextRasterizer::~BasicTextRasterizer() {
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  // TTF_Init counts its calls, so only a successful one is paired with a quit. The fonts must be
  // closed before it.
  if (ttf_ready_) TTF_Quit();
}

Result<TTF_Font*> BasicTextRasterizer::FontOfSize(int pixels) {
  if (!ttf_ready_) return MakeError("SDL_ttf did not start");
  if (font_file_.empty()) return MakeError("no font found");
  auto it = fonts_.find(pixels);
  if (it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(font_file_.c_str(), pixels);
  // A failed open is not cached, so the next request of this size tries again.
  if (!font) return MakeError(std::string("cannot open font: ") + TTF_GetError());
  fonts_[pixels] = font;
  return font;
}

Result<Bitmap> BasicTextRasterizer::Rasterize(const TextRequest& request) {
  Bitmap out(std::max(1, request.box_width), std::max(1, request.box_height));
  if (request.utf8.empty()) return out;
  int pixels = std::clamp(static_cast<int>(std::lround(request.font_size)), 1, 1000);
  auto font = FontOfSize(pixels);
  if (!font) return font.error();
  int align = request.h_align == HAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
              : request.h_align == HAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                  : TTF_WRAPPED_ALIGN_RIGHT;
  // The alignment is stored in the font, which requests of the same size share, so it is set each
  // time.
  TTF_SetFontWrappedAlign(*font, align);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* rendered = request.wrap
                              ? TTF_RenderUTF8_Blended_Wrapped(*font, request.utf8.c_str(), white,
                                                               static_cast<Uint32>(out.width()))
                              : TTF_RenderUTF8_Blended(*font, request.utf8.c_str(), white);
  if (!rendered) return MakeError(std::string("cannot render text: ") + TTF_GetError());
  // RGBA32 means the byte order R, G, B, A on any machine, so alpha is the byte at offset 3 below.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return MakeError(std::string("cannot convert text: ") + SDL_GetError());

  const int w = rgba->w, h = rgba->h;
  // Text larger than the box gets a negative start and is cut by the checks below: 140 pixels
  // centred in 100 start at -20 and lose 20 on each side.
  int x0 = request.h_align == HAlign::Left     ? 0
           : request.h_align == HAlign::Center ? (out.width() - w) / 2
                                               : out.width() - w;
  int y0 = request.v_align == VAlign::Top      ? 0
           : request.v_align == VAlign::Middle ? (out.height() - h) / 2
                                               : out.height() - h;
  // The request's alpha is not used here; DrawText puts the text's alpha into the draw tint.
  const std::uint8_t r = Color::ToByte(request.color.r), g = Color::ToByte(request.color.g),
                     b = Color::ToByte(request.color.b);
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < h; ++y) {
    int ty = y0 + y;
    if (ty < 0 || ty >= out.height()) continue;
    for (int x = 0; x < w; ++x) {
      int tx = x0 + x;
      if (tx < 0 || tx >= out.width()) continue;
      std::uint8_t a = src[y * rgba->pitch + x * 4 + 3];
      if (a) out.SetPixel(tx, ty, {r, g, b, a});
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace pw
