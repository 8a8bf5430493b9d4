#include "platform/render/DrawRecording.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pw {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr Wrap(const std::uint8_t* pixels, int width, int height, int pitch, bool bgra = false) {
  // SDL only reads a blit's source.
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(pixels), width, height, 32, pitch,
      bgra ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32));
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

// A tinted, opaque-modulated blend between two surfaces of one format has no blitter of its own in
// SDL: its generic one does it, a pixel at a time through the formats' masks and shifts. This is
// that arithmetic on RGBA bytes (tint, premultiply below full alpha, then over the target, every
// division truncating), so it gives the same bytes many times faster. Premultiplying by full
// alpha changes nothing and no alpha leaves the target as it was, so neither needs a branch.
inline unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }  // exact below 65536

// Over `targets` targets at once: the source's share is worked out once for them all.
void BlendTintedScalar(const std::uint8_t* s, std::uint8_t* const* d, int targets, int n,
                       unsigned tr, unsigned tg, unsigned tb) {
  for (int i = 0; i < n; ++i, s += 4) {
    const unsigned sa = s[3];
    if (sa == 0) continue;
    const unsigned k = 255 - sa;
    const unsigned r = Div255(Div255(s[0] * tr) * sa), g = Div255(Div255(s[1] * tg) * sa),
                   b = Div255(Div255(s[2] * tb) * sa);
    for (int t = 0; t < targets; ++t) {
      std::uint8_t* p = d[t] + static_cast<std::size_t>(i) * 4;
      p[0] = static_cast<std::uint8_t>(r + Div255(k * p[0]));
      p[1] = static_cast<std::uint8_t>(g + Div255(k * p[1]));
      p[2] = static_cast<std::uint8_t>(b + Div255(k * p[2]));
      p[3] = static_cast<std::uint8_t>(sa + Div255(k * p[3]));
    }
  }
}

#if defined(__SSE2__)
// floor(x / 255) in eight 16-bit lanes (exact for every 16-bit x).
inline __m128i Div255x8(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two pixels as eight 16-bit lanes: the tinted source premultiplied by its alpha (the alpha
// lanes keep the source alpha: tint 255, times 255), and what is kept of the target.
struct Share {
  __m128i source, keep;
};

inline Share ShareOfTwo(__m128i s, __m128i tint) {
  __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
  a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i ff = _mm_set1_epi16(255);
  const __m128i times =
      _mm_or_si128(_mm_andnot_si128(alpha_lanes, a), _mm_and_si128(alpha_lanes, ff));
  return {Div255x8(_mm_mullo_epi16(Div255x8(_mm_mullo_epi16(s, tint)), times)),
          _mm_sub_epi16(ff, a)};
}

inline __m128i Over(const Share& share, __m128i d) {
  return _mm_add_epi16(share.source, Div255x8(_mm_mullo_epi16(share.keep, d)));
}
#endif

void BlendTinted(const std::uint8_t* s, std::uint8_t* const* d, int targets, int n, unsigned tr,
                 unsigned tg, unsigned tb) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i tint =
      _mm_set_epi16(255, static_cast<short>(tb), static_cast<short>(tg), static_cast<short>(tr),
                    255, static_cast<short>(tb), static_cast<short>(tg), static_cast<short>(tr));
  for (; i + 4 <= n; i += 4) {
    const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
    // Four pixels with no alpha leave the targets as they were.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s4, 24), zero)) == 0xffff) continue;
    const Share lo = ShareOfTwo(_mm_unpacklo_epi8(s4, zero), tint);
    const Share hi = ShareOfTwo(_mm_unpackhi_epi8(s4, zero), tint);
    for (int t = 0; t < targets; ++t) {
      auto* at = reinterpret_cast<__m128i*>(d[t] + i * 4);
      const __m128i d4 = _mm_loadu_si128(at);
      _mm_storeu_si128(at, _mm_packus_epi16(Over(lo, _mm_unpacklo_epi8(d4, zero)),
                                            Over(hi, _mm_unpackhi_epi8(d4, zero))));
    }
  }
#endif
  std::uint8_t* rest[2] = {nullptr, nullptr};
  for (int t = 0; t < targets && t < 2; ++t) rest[t] = d[t] + i * 4;
  BlendTintedScalar(s + i * 4, rest, std::min(targets, 2), n - i, tr, tg, tb);
}

// Whether BlendTinted gives what this SDL gives, found once on samples of every source alpha over
// dark, light and half-covered targets under a few tints; if not, SDL blends every tinted draw.
bool TintedBlendMatchesSdl() {
  static const bool matches = [] {
    constexpr int kPixels = 256 * 4;
    std::vector<std::uint8_t> source(kPixels * 4), target(kPixels * 4);
    const std::uint8_t targets[4][4] = {
        {0, 0, 0, 255}, {255, 255, 255, 255}, {37, 140, 201, 128}, {0, 0, 0, 0}};
    for (int i = 0; i < kPixels; ++i) {
      const int alpha = i % 256;
      source[i * 4 + 0] = static_cast<std::uint8_t>(255 - alpha);
      source[i * 4 + 1] = static_cast<std::uint8_t>((alpha * 7 + 13) % 256);
      source[i * 4 + 2] = static_cast<std::uint8_t>((alpha * 29 + 101) % 256);
      source[i * 4 + 3] = static_cast<std::uint8_t>(alpha);
      for (int c = 0; c < 4; ++c) target[i * 4 + c] = targets[i / 256][c];
    }
    const std::uint8_t tints[][3] = {{138, 90, 58}, {252, 228, 214}, {1, 254, 127}, {0, 0, 0}};
    for (const auto& tint : tints) {
      std::vector<std::uint8_t> by_sdl = target, ours = target;
      SurfacePtr from = Wrap(source.data(), kPixels, 1, kPixels * 4);
      SurfacePtr to = Wrap(by_sdl.data(), kPixels, 1, kPixels * 4);
      if (!from || !to) return false;
      SDL_SetSurfaceColorMod(from.get(), tint[0], tint[1], tint[2]);
      SDL_SetSurfaceAlphaMod(from.get(), 255);
      SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_BLEND);
      if (SDL_BlitSurface(from.get(), nullptr, to.get(), nullptr) != 0) return false;
      // In two calls, so that the pixels left over after whole groups are seen too, over two
      // targets at once as the replay blends them.
      std::vector<std::uint8_t> twice = target;
      std::uint8_t* both[2] = {ours.data(), twice.data()};
      BlendTinted(source.data(), both, 2, kPixels - 3, tint[0], tint[1], tint[2]);
      std::uint8_t* rest[2] = {ours.data() + (kPixels - 3) * 4, twice.data() + (kPixels - 3) * 4};
      BlendTinted(source.data() + (kPixels - 3) * 4, rest, 2, 3, tint[0], tint[1], tint[2]);
      if (twice != by_sdl) return false;
      if (ours != by_sdl) return false;
    }
    return true;
  }();
  return matches;
}

// `blit` limited to the band's rows, its clip and the band: false when nothing is left.
bool Clipped(const RecordedBlit& blit, int width, int row_begin, int row_end, SDL_Rect& src,
             SDL_Rect& dst) {
  const int x0 = std::max({blit.dst_x, blit.clip_x, 0});
  const int x1 = std::min({blit.dst_x + blit.w, blit.clip_x + blit.clip_w, width});
  const int y0 = std::max({blit.dst_y, blit.clip_y, row_begin});
  const int y1 = std::min({blit.dst_y + blit.h, blit.clip_y + blit.clip_h, row_end});
  if (x1 <= x0 || y1 <= y0) return false;
  src = {blit.src_x + (x0 - blit.dst_x), blit.src_y + (y0 - blit.dst_y), x1 - x0, y1 - y0};
  dst = {x0, y0 - row_begin, x1 - x0, y1 - y0};
  return true;
}

}  // namespace

bool MakeMirroredCopies(DrawRecording& recording) {
  for (RecordedBlit& blit : recording.blits) {
    if (!blit.flip_x && !blit.flip_y) continue;
    const int w = blit.w, h = blit.h;
    const bool whole =
        blit.src_x == 0 && blit.src_y == 0 && w == blit.texture_width && h == blit.texture_height;
    // The part first, in the texture's order when it is the whole texture, else converted by a
    // plain copy (as the software renderer cuts a part out before turning it).
    std::vector<std::uint8_t> part(static_cast<std::size_t>(w) * h * 4);
    if (whole) {
      for (int j = 0; j < h; ++j) {
        std::memcpy(part.data() + static_cast<std::size_t>(j) * w * 4,
                    blit.pixels + static_cast<std::size_t>(j) * blit.pitch,
                    static_cast<std::size_t>(w) * 4);
      }
    } else {
      SurfacePtr from = Wrap(blit.pixels, blit.texture_width, blit.texture_height, blit.pitch);
      SurfacePtr to = Wrap(part.data(), w, h, w * 4, true);
      if (!from || !to) return false;
      SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_NONE);
      SDL_Rect src{blit.src_x, blit.src_y, w, h}, dst{0, 0, w, h};
      if (SDL_BlitSurface(from.get(), &src, to.get(), &dst) != 0) return false;
    }
    std::vector<std::uint8_t> turned(part.size());
    const auto* from = reinterpret_cast<const std::uint32_t*>(part.data());
    auto* to = reinterpret_cast<std::uint32_t*>(turned.data());
    for (int j = 0; j < h; ++j) {
      const int sj = blit.flip_y ? h - 1 - j : j;
      for (int i = 0; i < w; ++i) {
        const int si = blit.flip_x ? w - 1 - i : i;
        std::memcpy(to + static_cast<std::size_t>(j) * w + i,
                    from + static_cast<std::size_t>(sj) * w + si, 4);
      }
    }
    recording.mirrored.push_back(std::move(turned));
    blit.pixels = recording.mirrored.back().data();
    blit.pitch = w * 4;
    blit.texture_width = w;
    blit.texture_height = h;
    blit.src_x = blit.src_y = 0;
    blit.bgra = !whole;
    blit.flip_x = blit.flip_y = false;
  }
  return true;
}

bool ReplayBlendsTintsItself() { return TintedBlendMatchesSdl(); }

Status ReplayRows(const DrawRecording& recording, std::span<std::uint8_t* const> targets,
                  int stride, int row_begin, int row_end) {
  row_begin = std::max(0, row_begin);
  row_end = std::min(recording.height, row_end);
  if (!recording.replayable) return MakeError("the recording cannot be replayed");
  if (targets.empty() || targets.size() > 2) return MakeError("one or two targets");
  for (const RecordedBlit& blit : recording.blits) {
    if (blit.flip_x || blit.flip_y) return MakeError("mirrored draws not made into copies");
  }
  if (row_end <= row_begin || recording.width <= 0) return Status::Ok();
  FindBlitters();
  const int count = static_cast<int>(targets.size());
  SurfacePtr bands[2];
  for (int t = 0; t < count; ++t) {
    bands[t] = Wrap(targets[t], recording.width, row_end - row_begin, stride);
    if (!bands[t]) return MakeError(std::string("cannot wrap a target: ") + SDL_GetError());
  }
  const bool own_tinted_blend = TintedBlendMatchesSdl();
  // Each thread blits from surfaces of its own: SDL keeps a blit's mapping in its source.
  std::unordered_map<const std::uint8_t*, SurfacePtr> sources[2];
  for (const RecordedBlit& blit : recording.blits) {
    SDL_Rect from{}, to{};
    if (!Clipped(blit, recording.width, row_begin, row_end, from, to)) continue;
    const bool tinted = (blit.r & blit.g & blit.b) != 255;
    if (own_tinted_blend && tinted && blit.a == 255 && !blit.bgra) {
      for (int j = 0; j < from.h; ++j) {
        const std::size_t at = static_cast<std::size_t>(to.y + j) * stride + to.x * 4;
        std::uint8_t* rows[2] = {targets[0] + at, count > 1 ? targets[1] + at : nullptr};
        BlendTinted(blit.pixels + static_cast<std::size_t>(from.y + j) * blit.pitch + from.x * 4,
                    rows, count, from.w, blit.r, blit.g, blit.b);
      }
      continue;
    }
    const int top = std::max(blit.clip_y, row_begin);
    const int bottom = std::min(blit.clip_y + blit.clip_h, row_end);
    const SDL_Rect clip{blit.clip_x, top - row_begin, blit.clip_w, bottom - top};
    for (int t = 0; t < count; ++t) {
      // A source of its own for each target: SDL maps a source to the last target it blitted to.
      SurfacePtr& source = sources[t][blit.pixels];
      if (!source) {
        source = Wrap(blit.pixels, blit.texture_width, blit.texture_height, blit.pitch, blit.bgra);
        if (!source) return MakeError(std::string("cannot wrap a texture: ") + SDL_GetError());
      }
      // As the software renderer prepares a texture for a copy.
      SDL_SetSurfaceColorMod(source.get(), blit.r, blit.g, blit.b);
      SDL_SetSurfaceAlphaMod(source.get(), blit.a);
      SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
      SDL_SetClipRect(bands[t].get(), &clip);
      SDL_Rect src{blit.src_x, blit.src_y, blit.w, blit.h};
      SDL_Rect dst{blit.dst_x, blit.dst_y - row_begin, blit.w, blit.h};
      if (SDL_BlitSurface(source.get(), &src, bands[t].get(), &dst) != 0) {
        return MakeError(std::string("blit failed: ") + SDL_GetError());
      }
    }
  }
  return Status::Ok();
}

}  // namespace pw
