/*
 * Draws each run of a layout with SDL_ttf and blends it into one RGBA bitmap of the layout's size.
 * A run's surface is brought to ARGB8888 and placed by the pen position and baseline from the
 * layout, corrected for ink outside the font's normal box. Unscaled runs are blended straight from
 * the surface; scaled ones are first copied to plain RGBA and resampled. A run whose font, surface
 * or conversion fails is left out and the rest are still drawn.
 */
#include "platform/text/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text/Utf8.h"

namespace pw::text {
namespace {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

Pixels FromSurface(SDL_Surface* argb) {
  Pixels out;
  out.width = argb->w;
  out.height = argb->h;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  SDL_LockSurface(argb);
  for (int y = 0; y < out.height; ++y) {
    // Rows are stepped by pitch, in bytes, since a surface row may be padded beyond its width.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<ptrdiff_t>(y) * argb->pitch);
    uint8_t* dst = &out.rgba[static_cast<size_t>(y) * out.width * 4];
    for (int x = 0; x < out.width; ++x) {
      const uint32_t p = row[x];
      // Shifts read the packed 32-bit value, so the result does not depend on byte order:
      // 0x80FF0000 gives red 255, green 0, blue 0, alpha 128.
      dst[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
      dst[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
      dst[x * 4 + 2] = static_cast<uint8_t>(p);
      dst[x * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
  }
  SDL_UnlockSurface(argb);
  return out;
}

// Box-filter reduction (premultiplied, so transparent pixels carry no colour into edges).
Pixels Downscale(const Pixels& src, int width, int height) {
  Pixels out;
  out.width = std::max(1, width);
  out.height = std::max(1, height);
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  const double sx = static_cast<double>(src.width) / out.width;
  const double sy = static_cast<double>(src.height) / out.height;
  for (int y = 0; y < out.height; ++y) {
    const int y0 = static_cast<int>(y * sy);
    // The box runs from the rounded-down start to the rounded-up end, so neighbours can share a
    // source row. Going from 5 rows to 2, the step is 2.5: row 0 averages source rows 0 to 2 and
    // row 1 averages 2 to 4. The lower bound of y0 + 1 keeps the box from being empty, and with it
    // count above zero.
    const int y1 =
        std::max(y0 + 1, std::min(src.height, static_cast<int>(std::ceil((y + 1) * sy))));
    for (int x = 0; x < out.width; ++x) {
      const int x0 = static_cast<int>(x * sx);
      const int x1 =
          std::max(x0 + 1, std::min(src.width, static_cast<int>(std::ceil((x + 1) * sx))));
      double r = 0, g = 0, b = 0, a = 0;
      int count = 0;
      for (int yy = y0; yy < y1; ++yy) {
        for (int xx = x0; xx < x1; ++xx) {
          const uint8_t* p = &src.rgba[(static_cast<size_t>(yy) * src.width + xx) * 4];
          // Colours are weighted by alpha and later divided by the alpha sum. An opaque red pixel
          // averaged with a transparent black one stays full red at alpha 128, where a plain
          // average would darken it.
          const double alpha = p[3];
          r += p[0] * alpha;
          g += p[1] * alpha;
          b += p[2] * alpha;
          a += alpha;
          ++count;
        }
      }
      uint8_t* d = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      // A fully transparent box keeps the zeros from assign and avoids dividing by zero.
      if (a > 0) {
        d[0] = static_cast<uint8_t>(std::lround(r / a));
        d[1] = static_cast<uint8_t>(std::lround(g / a));
        d[2] = static_cast<uint8_t>(std::lround(b / a));
        d[3] = static_cast<uint8_t>(std::lround(a / count));
      }
    }
  }
  return out;
}

// Straight-alpha "over" of `src` onto the bitmap at (left, top), clipped.
void Composite(TextBitmap& dst, const Pixels& src, int left, int top) {
  for (int y = 0; y < src.height; ++y) {
    const int dy = top + y;
    if (dy < 0 || dy >= dst.height) continue;
    for (int x = 0; x < src.width; ++x) {
      const int dx = left + x;
      if (dx < 0 || dx >= dst.width) continue;
      const uint8_t* s = &src.rgba[(static_cast<size_t>(y) * src.width + x) * 4];
      if (s[3] == 0) continue;
      uint8_t* d = &dst.pixels[(static_cast<size_t>(dy) * dst.width + dx) * 4];
      // In both cases the formula below would give the source pixel anyway, as da comes out 0.
      if (d[3] == 0 || s[3] == 255) {  // runs rarely overlap: mostly a plain copy
        std::memcpy(d, s, 4);
        continue;
      }
      const int sa = s[3];
      // The part of the old pixel that still shows through. White at alpha 128 over opaque black
      // gives da = 255 * 127 / 255 = 127, oa = 255 and a colour of 255 * 128 / 255 = 128. oa
      // cannot be 0, because sa is at least 1 here.
      const int da = d[3] * (255 - sa) / 255;
      const int oa = sa + da;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * sa + d[c] * da) / oa);
      d[3] = static_cast<uint8_t>(oa);
    }
  }
}

// The same "over" straight from an ARGB8888 surface, for unscaled runs (the common case): no
// intermediate copy, clipping done once per row.
void CompositeSurface(TextBitmap& dst, SDL_Surface* surface, int left, int top) {
  SDL_LockSurface(surface);
  // Bounds are in surface coordinates. With left -3, a surface 20 wide and a bitmap 10 wide, x
  // runs from 3 up to 13, which lands on columns 0 to 9. A surface wholly outside gives an empty
  // range.
  const int x_begin = std::max(0, -left), x_end = std::min(surface->w, dst.width - left);
  const int y_begin = std::max(0, -top), y_end = std::min(surface->h, dst.height - top);
  for (int y = y_begin; y < y_end; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch);
    uint8_t* out = &dst.pixels[(static_cast<size_t>(top + y) * dst.width + left) * 4];
    for (int x = x_begin; x < x_end; ++x) {
      const uint32_t p = row[x];
      const int sa = static_cast<int>(p >> 24);
      if (sa == 0) continue;
      const uint8_t src[4] = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                              static_cast<uint8_t>(p), static_cast<uint8_t>(sa)};
      uint8_t* d = out + static_cast<ptrdiff_t>(x) * 4;
      if (d[3] == 0 || sa == 255) {
        std::memcpy(d, src, 4);
        continue;
      }
      const int da = d[3] * (255 - sa) / 255;
      const int oa = sa + da;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((src[c] * sa + d[c] * da) / oa);
      d[3] = static_cast<uint8_t>(oa);
    }
  }
  SDL_UnlockSurface(surface);
}

}  // namespace

TextBitmap TextRenderer::Render(const TextLayout& layout, Rgba color) {
  TextBitmap bitmap;
  bitmap.width = std::max(0, layout.width());
  bitmap.height = std::max(0, layout.height());
  bitmap.pixels.assign(static_cast<size_t>(bitmap.width) * bitmap.height * 4, 0);
  if (bitmap.width == 0 || bitmap.height == 0) return bitmap;

  const std::string& text = layout.text();
  for (const GlyphRun& run : layout.runs()) {
    if (run.blank) continue;
    TTF_Font* font = fonts_.Open(run.face, run.pixel_size);
    if (!font) continue;
    const std::string piece = text.substr(run.begin, run.end - run.begin);
    // The script is a setting of the font object, and runs of different scripts may use the same
    // face, so it is set again before each draw.
    TTF_SetFontScriptName(font, ScriptTag(run.script));
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, piece.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!surface) continue;
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // Frees the original whether or not the conversion worked; from here argb is the one surface
    // left to free.
    if (argb != surface) SDL_FreeSurface(surface);
    if (!argb) continue;

    // SDL_ttf grows the surface and shifts the pen when ink reaches above the ascent or left
    // of the origin, without telling by how much; estimate it from the glyph boxes.
    const int native_ascent = TTF_FontAscent(font);
    const int rise = fonts_.EstimateRise(font, piece, argb->h);
    int left_overhang = 0;
    if (!piece.empty()) {
      int minx = 0;
      // Only the first character can push ink left of the run's origin in this estimate. A minx of
      // -2 means the surface begins 2 pixels before the pen, so the run is moved left by 2.
      if (TTF_GlyphMetrics32(font, DecodeUtf8(piece, 0).code_point, &minx, nullptr, nullptr,
                             nullptr, nullptr) == 0) {
        left_overhang = std::max(0, -minx);
      }
    }

    const float scale = fonts_.Metrics(run.face, run.pixel_size).scale;
    const float left = run.x - static_cast<float>(left_overhang) * scale;
    // Ascent and rise are in surface pixels, the baseline in bitmap pixels, hence the scale. With
    // baseline 40, ascent 92, rise 8 and scale 0.25 the surface's top row goes to 40 - 25 = 15.
    const float top = run.baseline - static_cast<float>(native_ascent + rise) * scale;
    const int x = static_cast<int>(std::lround(left));
    const int y = static_cast<int>(std::lround(top));
    if (scale == 1.0f) {
      CompositeSurface(bitmap, argb, x, y);
    } else {
      Pixels pixels = FromSurface(argb);
      // A very small run may round to 0 here; Downscale raises each side to at least 1.
      pixels = Downscale(pixels, static_cast<int>(std::lround(pixels.width * scale)),
                         static_cast<int>(std::lround(pixels.height * scale)));
      Composite(bitmap, pixels, x, y);
    }
    SDL_FreeSurface(argb);
  }
  return bitmap;
}

}  // namespace pw::text
