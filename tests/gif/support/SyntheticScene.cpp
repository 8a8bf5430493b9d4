/*
 * Builds a repeatable moving picture from a size, a frame count and a seed. The constructor does
 * the costly part once: it paints the backdrop and lays out the stickers. Render copies that
 * backdrop and draws the stickers over it in list order, so a frame depends only on its number and
 * not on frames drawn before. Shapes are signed distances in pixels, negative inside, which
 * Coverage turns into soft edges.
 */
#include "tests/gif/support/SyntheticScene.h"

#include <algorithm>
#include <cmath>

namespace pw::testing {
namespace {

constexpr float kPi = 3.14159265f;

// Scrambles the bits so that neighbouring inputs give unrelated outputs; unsigned overflow wraps
// by definition. Zero maps to zero, so next() adds a constant before each call.
unsigned Hash(unsigned x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  x ^= x >> 16;
  return x;
}

// Turns a distance into the covered share of a pixel: -0.5 or less gives 1, 0 gives a half, 0.5 or
// more gives 0.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.f, 1.f); }

// Mixes the colour in by alpha and leaves the fourth byte alone, so the picture stays opaque.
// Colours must lie in 0 to 255 and alpha in 0 to 1, as the casts don't clamp.
void Blend(std::uint8_t* p, float r, float g, float b, float alpha) {
  p[0] = static_cast<std::uint8_t>(std::lround(p[0] + (r - p[0]) * alpha));
  p[1] = static_cast<std::uint8_t>(std::lround(p[1] + (g - p[1]) * alpha));
  p[2] = static_cast<std::uint8_t>(std::lround(p[2] + (b - p[2]) * alpha));
}

// Signed distance to a box with half sizes hx, hy and rounded corners. With 10, 7 and radius 2,
// the point (12, 0) gives qx = 4, qy = -5 and a distance of 4 - 2 = 2; the centre gives -5 - 2 =
// -7.
float RoundedBox(float px, float py, float hx, float hy, float radius) {
  const float qx = std::fabs(px) - hx + radius, qy = std::fabs(py) - hy + radius;
  const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

}  // namespace

// Keeps at least one frame, since Render divides by the count and takes a remainder with it.
SyntheticScene::SyntheticScene(int width, int height, int frame_count, unsigned seed, Motion motion)
    : width_(width), height_(height), frame_count_(std::max(frame_count, 1)) {
  background_.resize(static_cast<std::size_t>(width) * height * 4);
  // Lengths are given for a picture 1080 wide and scaled by s, so other widths show the same
  // scene.
  const float s = width / 1080.f;
  const float sun_x = width * 0.78f, sun_y = height * 0.12f, sun_r = 110 * s;
  for (int y = 0; y < height; ++y) {
    const float v = static_cast<float>(y) / height;
    // Two hill lines; below them ground shades from green to olive.
    for (int x = 0; x < width; ++x) {
      const float u = static_cast<float>(x) / width;
      std::uint8_t* p = &background_[(static_cast<std::size_t>(y) * width + x) * 4];
      float r = 70 + 130 * v, g = 140 + 90 * v, b = 230 + 25 * v;
      const float dx = x - sun_x, dy = y - sun_y;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float glow = std::exp(-d / (sun_r * 1.6f));
      r += (255 - r) * glow;
      g += (240 - g) * glow * 0.9f;
      b += (180 - b) * glow * 0.6f;
      const float sun = Coverage(d - sun_r);
      r += (255 - r) * sun;
      g += (214 - g) * sun;
      b += (90 - b) * sun;
      const float hill1 = height * (0.55f + 0.05f * std::sin(u * 5.1f + 0.3f));
      const float hill2 = height * (0.66f + 0.04f * std::sin(u * 7.3f + 2.0f));
      const float outline = 3 * s;
      const float d1 = hill1 - y, d2 = hill2 - y;
      // d1 is positive above the hill line. From half a pixel above it coverage is zero, so the
      // sky is left alone and the outline falls on the hill's own side.
      if (d1 < 0.5f) {
        const float k = std::clamp((y - hill1) / (height * 0.4f), 0.f, 1.f);
        const float a = Coverage(d1);
        r += (90 - 40 * k - r) * a;
        g += (180 - 50 * k - g) * a;
        b += (80 - 30 * k - b) * a;
        const float line = Coverage(std::fabs(d1) - outline);
        r += (40 - r) * line;
        g += (70 - g) * line;
        b += (40 - b) * line;
      }
      // Drawn after the first hill, so it lies in front. Its line stays between 0.62 and 0.70 of
      // the height, below the first one's 0.50 to 0.60.
      if (d2 < 0.5f) {
        const float k = std::clamp((y - hill2) / (height * 0.34f), 0.f, 1.f);
        const float a = Coverage(d2);
        r += (120 + 40 * k - r) * a;
        g += (160 - 30 * k - g) * a;
        b += (60 - r * 0 - b) * a;
        const float line = Coverage(std::fabs(d2) - outline);
        r += (50 - r) * line;
        g += (60 - g) * line;
        b += (30 - b) * line;
      }
      p[0] = static_cast<std::uint8_t>(std::clamp(std::lround(r), 0l, 255l));
      p[1] = static_cast<std::uint8_t>(std::clamp(std::lround(g), 0l, 255l));
      p[2] = static_cast<std::uint8_t>(std::clamp(std::lround(b), 0l, 255l));
      p[3] = 255;
    }
  }
  static const std::uint8_t kColours[][3] = {{235, 80, 90},  {250, 190, 60},  {90, 200, 120},
                                             {80, 150, 240}, {180, 100, 220}, {250, 140, 180},
                                             {60, 200, 210}, {245, 120, 50}};
  unsigned h = seed;
  // Draws the next number between lo and hi. The state h carries over from call to call, so
  // adding, dropping or reordering a call changes the stickers that follow for the same seed. The
  // 24 bits kept fit a float exactly.
  auto next = [&h](float lo, float hi) {
    h = Hash(h + 0x9e3779b9u);
    return lo + (hi - lo) * static_cast<float>(h & 0xFFFFFF) / 16777215.f;
  };
  const bool busy = motion == Motion::kBusy;
  // On a calm stage i = 0, 4, ... 24 move, 7 of 28, taking motions 1, 2, 3 in turn. On a busy one
  // the motion follows the kind: circles slide, boxes bob, stars spin.
  for (int i = 0; i < (busy ? 120 : 28); ++i) {
    Sticker st{};
    st.kind = i % 3;
    st.x = next(0.08f, 0.92f) * width;
    st.y = (busy ? next(0.03f, 0.97f) : next(0.3f, 0.95f)) * height;
    st.size = next(45, 120) * s;
    const auto& c = kColours[i % 8];
    std::copy(c, c + 3, st.colour);
    // Most things stand still, as on a real stage; a few move. On a busy one all of them do.
    st.motion = busy ? 1 + i % 3 : i % 4 == 0 ? 1 + (i / 4) % 3 : 0;
    st.phase = next(0, 2 * kPi);
    st.amplitude = next(30, 90) * s;
    stickers_.push_back(st);
  }
  // The bubbles come last so that they cover the stickers. They take nothing from next(), so they
  // are the same for each seed.
  for (int i = 0; i < 2; ++i) {
    Sticker bubble{};
    bubble.kind = 3;
    bubble.x = width * (0.3f + 0.4f * i);
    bubble.y = height * (0.2f + 0.1f * i);
    bubble.size = 200 * s;
    bubble.colour[0] = bubble.colour[1] = bubble.colour[2] = 255;
    bubble.motion = i == 0 ? 2 : 0;
    bubble.phase = 0.7f;
    bubble.amplitude = 25 * s;
    bubble.glyph_seed = 100 + i;
    stickers_.push_back(bubble);
  }
}

void SyntheticScene::DrawSticker(const Sticker& st, float t,
                                 std::vector<std::uint8_t>& rgba) const {
  const float s = width_ / 1080.f;
  float cx = st.x, cy = st.y, angle = 0;
  // Over one loop t runs from 0 towards 1: a slide makes one swing, a bob two and a spin one full
  // turn. Whole cycles are what let the last frame lead into the first.
  const float w = 2 * kPi * t + st.phase;
  if (st.motion == 1) cx += 2.5f * st.amplitude * std::sin(w);
  if (st.motion == 2) cy += st.amplitude * std::sin(2 * w);
  if (st.motion == 3) angle = 2 * kPi * t;
  const float half_w = st.kind == 3 ? st.size * 1.6f : st.size;
  const float half_h = st.size;
  const float outline = 4 * s;
  // Limits the work to the sticker's box plus 4 pixels, cut to the picture. The box isn't enlarged
  // for turning; that is enough for stars, the one kind the constructor spins, as their tips reach
  // no further than size.
  const int x0 = std::max(0, static_cast<int>(cx - half_w - 4));
  const int x1 = std::min(width_ - 1, static_cast<int>(cx + half_w + 4));
  const int y0 = std::max(0, static_cast<int>(cy - half_h - 4));
  const int y1 = std::min(height_ - 1, static_cast<int>(cy + half_h + 4));
  const float ca = std::cos(angle), sa = std::sin(angle);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      // Turns the pixel back by the angle, so the shapes below can be measured upright.
      const float px = ca * dx + sa * dy, py = -sa * dx + ca * dy;
      float d;
      switch (st.kind) {
        case 0:
          d = std::sqrt(px * px + py * py) - st.size;
          break;
        case 1:
          d = RoundedBox(px, py, st.size, st.size * 0.7f, st.size * 0.25f);
          break;
        case 2: {
          const float a = std::atan2(py, px);
          // The radius swings five times round between the full size at the tips and 0.44 of it in
          // the notches.
          d = std::sqrt(px * px + py * py) - st.size * (0.72f + 0.28f * std::cos(5 * a));
          break;
        }
        default:
          d = RoundedBox(px, py, half_w, st.size * 0.6f, 40 * s);
      }
      if (d > 0.5f) continue;
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width_ + x) * 4];
      // Shaded fill: lighter towards the top, a soft highlight up and left.
      const float shade = 1.1f - 0.35f * (py / st.size + 1) * 0.5f;
      const float hx = px + st.size * 0.35f, hy = py + st.size * 0.35f;
      const float highlight = std::exp(-(hx * hx + hy * hy) / (st.size * st.size * 0.06f));
      // The shade runs from 1.1 at the top to 0.75 at the bottom, so a channel of 250 would reach
      // 275 without the limit.
      float r = std::min(255.f, st.colour[0] * shade), g = std::min(255.f, st.colour[1] * shade),
            b = std::min(255.f, st.colour[2] * shade);
      if (st.kind == 3) r = g = b = 252;
      r += (255 - r) * highlight * 0.7f;
      g += (255 - g) * highlight * 0.7f;
      b += (255 - b) * highlight * 0.7f;
      // Edge is 1 deeper inside than the outline width and 0 in the rim, where the dark ink takes
      // over.
      const float edge = Coverage(d + outline);
      const float ink = 1 - edge;
      r = r * edge + 35 * ink;
      g = g * edge + 30 * ink;
      b = b * edge + 45 * ink;
      if (st.kind == 3) {
        // Rows of glyph-like marks: a 5 x 7 pattern per glyph, one cell = 3 px at full size.
        const float cell = 3 * s, glyph_w = 6 * cell, line_h = 10 * cell;
        // Measures from the text's top left corner. A glyph takes 6 by 10 cells but fills 5 by 7,
        // which leaves the gaps. At width 1080 a cell is 3, so gx = 40 falls in column 2, cell 1.
        const float gx = px + half_w - 30 * s, gy = py + st.size * 0.6f - 30 * s;
        if (gx >= 0 && gy >= 0 && gx < 2 * half_w - 60 * s && gy < 1.2f * st.size - 60 * s) {
          const int column = static_cast<int>(gx / glyph_w), line = static_cast<int>(gy / line_h);
          const int cx_cell = static_cast<int>((gx - column * glyph_w) / cell);
          const int cy_cell = static_cast<int>((gy - line * line_h) / cell);
          const unsigned bits = Hash(st.glyph_seed * 977 + line * 131 + column);
          // Each seventh column stays blank, like a space between words. The 35 cells share 32
          // bits, so the last three repeat the first three.
          if (column % 7 != 6 && cx_cell < 5 && cy_cell < 7 &&
              ((bits >> ((cy_cell * 5 + cx_cell) % 32)) & 1)) {
            r = 40;
            g = 40;
            b = 60;
          }
        }
      }
      Blend(p, r, g, b, Coverage(d));
    }
  }
}

// The buffer may hold anything beforehand, as the copy sets both its size and its contents. Frame
// numbers past the end wrap: with 24 frames, 24 looks like 0.
void SyntheticScene::Render(int frame, std::vector<std::uint8_t>& rgba) const {
  rgba = background_;
  const float t = static_cast<float>(frame % frame_count_) / frame_count_;
  for (const Sticker& st : stickers_) DrawSticker(st, t, rgba);
}

}  // namespace pw::testing
