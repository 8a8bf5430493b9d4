/*
 * Draws test pictures in software from a short list of ellipses and rounded boxes. A seed picks
 * the colours of a doll, its shapes are painted back to front into a float buffer with
 * premultiplied alpha, and the buffer is then turned into an 8-bit bitmap. The doll picture starts
 * from a transparent buffer and keeps its alpha, while the scene fills every pixel with opaque sky
 * or grass first and drops the alpha at the end. The same size and seed give the same picture, as
 * nothing here is random.
 */
#include "tests/records/DollPicture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pennywhim::testing {
namespace {

struct Colour {
  float r, g, b;
};

// `t` is not clamped: 0 gives `a`, 1 gives `b`, and callers keep it within that range.
Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A rounded box (rx, ry half sizes, corner radius) or an ellipse (radius < 0), in picture units
// of a 600 x 1200 doll; signed distance, negative inside.
struct Shape {
  float cx, cy, rx, ry, radius;
  Colour fill;
  float line = 7;
  // The ellipse value is an approximation that is exact in sign and zero on the outline: at the
  // centre of the 230 x 250 back hair k is 0, giving -230. For a box, the centre of the 150 x 120
  // shirt with radius 60 gives qx = -90 and qy = -60, so -60 - 60 = -120, the distance to the
  // nearest edge.
  float Distance(float x, float y) const {
    const float dx = x - cx, dy = y - cy;
    if (radius < 0) {
      const float k = std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry));
      return (k - 1) * std::min(rx, ry);
    }
    const float qx = std::fabs(dx) - rx + radius, qy = std::fabs(dy) - ry + radius;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
  }
};

const Colour kPalette[] = {{1.0f, 0.55f, 0.25f}, {0.35f, 0.25f, 0.2f}, {0.95f, 0.8f, 0.3f},
                           {0.2f, 0.2f, 0.25f},  {0.85f, 0.3f, 0.5f},  {0.3f, 0.55f, 0.95f},
                           {0.4f, 0.8f, 0.45f},  {0.6f, 0.4f, 0.85f}};
const Colour kSkins[] = {{1.0f, 0.86f, 0.74f}, {0.87f, 0.66f, 0.5f}, {0.55f, 0.37f, 0.25f}};

std::vector<Shape> Doll(int seed) {
  // The seed must not be negative, since % would then give a negative index. Seed 9 takes hair 1,
  // shirt (1 + 5) % 8 = 6, skirt (3 + 4) % 8 = 7, skin 0 and eyes 14 % 8 = 6.
  const Colour hair = kPalette[seed % 8], shirt = kPalette[(seed / 8 + 5) % 8];
  const Colour skirt = kPalette[(seed / 3 + 4) % 8], skin = kSkins[seed % 3];
  const Colour shoe = {0.8f, 0.15f, 0.2f}, white = {1, 1, 1}, eye = kPalette[(seed + 5) % 8];
  // The order is the depth: later shapes cover earlier ones, so the back hair must come before the
  // face and the bangs after it.
  return {
      {300, 330, 230, 250, -1, hair},  // back hair
      {230, 1050, 40, 110, 30, skin},
      {370, 1050, 40, 110, 30, skin},  // legs
      {225, 1150, 60, 34, 30, shoe},
      {375, 1150, 60, 34, 30, shoe},  // shoes
      {140, 720, 38, 130, 36, skin},
      {460, 720, 38, 130, 36, skin},    // arms
      {300, 860, 170, 120, 50, skirt},  // skirt
      {300, 680, 150, 120, 60, shirt},  // shirt
      {300, 330, 200, 190, -1, skin},   // face
      {300, 210, 210, 100, -1, hair},   // bangs
      {230, 370, 34, 46, -1, eye},
      {370, 370, 34, 46, -1, eye},  // eyes
      {240, 355, 11, 13, -1, white, 0},
      {380, 355, 11, 13, -1, white, 0},
      {300, 450, 30, 14, -1, {0.75f, 0.25f, 0.3f}, 4},  // mouth
  };
}

// Paints the shapes over `pixels` (premultiplied RGBA floats) scaled by `k` and offset.
void Paint(std::vector<float>& px, int w, int h, const std::vector<Shape>& shapes, float k,
           float ox, float oy) {
  for (const Shape& s : shapes) {
    const Colour line = Mix(s.fill, {0.15f, 0.08f, 0.2f}, 0.65f);
    const Colour shade = Mix(s.fill, {0.3f, 0.1f, 0.4f}, 0.25f);
    const float reach = s.line + 2;
    // Only the shape's box, widened by its outline and a small margin, is visited. Clipping it to
    // the picture keeps the pixel index in range when a shape hangs over an edge.
    const int x0 = std::max(0, static_cast<int>((s.cx - s.rx - reach) * k + ox));
    const int x1 = std::min(w, static_cast<int>((s.cx + s.rx + reach) * k + ox) + 1);
    const int y0 = std::max(0, static_cast<int>((s.cy - s.ry - reach) * k + oy));
    const int y1 = std::min(h, static_cast<int>((s.cy + s.ry + reach) * k + oy) + 1);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        // The pixel centre is mapped back to picture units, the inverse of the scale and offset
        // used for the box.
        const float u = (static_cast<float>(x) + 0.5f - ox) / k;
        const float v = (static_cast<float>(y) + 0.5f - oy) / k;
        // Scaling the distance to pixels keeps the soft edge one pixel wide at any picture size.
        const float d = s.Distance(u, v) * k;
        // Coverage of fill and outline together: 0.5 where d equals the line width, full half a
        // pixel further in. The outline thus grows outwards from the shape.
        const float outer = std::clamp(0.5f - (d - s.line * k), 0.0f, 1.0f);
        if (outer <= 0) continue;
        const float inner = std::clamp(0.5f - d, 0.0f, 1.0f);
        // Light from the top left: what a copy shifted that way does not cover is in shade.
        const bool shaded = s.line > 0 && s.Distance(u - 18, v - 18) > 0;
        // `inner` is the coverage of the fill alone, so the ring between the two edges shows the
        // line colour. The eye highlights have a line of 0 and are left unshaded.
        Colour c = Mix(line, shaded ? shade : s.fill, inner);
        float* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        for (int i = 0; i < 3; ++i) {
          const float ci = i == 0 ? c.r : i == 1 ? c.g : c.b;
          // Source-over blending on premultiplied values, so the colour and the alpha below use
          // the same formula.
          p[i] = ci * outer + p[i] * (1 - outer);
        }
        p[3] = outer + p[3] * (1 - outer);
      }
    }
  }
}

pw::Bitmap ToBitmap(const std::vector<float>& px, int w, int h, bool alpha) {
  pw::Bitmap b(w, h, alpha ? pw::PixelFormat::Rgba8 : pw::PixelFormat::Rgb8);
  const int n = alpha ? 4 : 3;
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    const float a = px[i * 4 + 3];
    for (int c = 0; c < 3; ++c) {
      // Alpha is divided out for the RGBA bitmap: a stored 0.4 at alpha 0.5 becomes 0.8. The test
      // on `a` avoids dividing by zero in untouched pixels. Without alpha the stored colour is
      // used as it is.
      const float straight = alpha ? (a > 0 ? px[i * 4 + c] / a : 0) : px[i * 4 + c];
      b.data()[i * n + c] =
          static_cast<std::uint8_t>(std::clamp(straight, 0.0f, 1.0f) * 255 + 0.5f);
    }
    if (alpha)
      b.data()[i * 4 + 3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f);
  }
  return b;
}

}  // namespace

pw::Bitmap DrawDoll(int width, int height, int seed) {
  std::vector<float> px(static_cast<std::size_t>(width) * height * 4, 0.0f);
  // The smaller scale makes the whole doll fit, and the offsets centre it: at 600 x 600, k is 0.5
  // and the doll is 300 wide, so it starts at x = 150 and y = 0.
  const float k = std::min(width / 600.0f, height / 1200.0f);
  Paint(px, width, height, Doll(seed), k, (width - 600 * k) / 2, (height - 1200 * k) / 2);
  return ToBitmap(px, width, height, true);
}

pw::Bitmap DrawSceneThumbnail(int width, int height, int seed) {
  std::vector<float> px(static_cast<std::size_t>(width) * height * 4);
  const Colour sky_top{0.45f, 0.72f, 0.98f}, sky_low{0.82f, 0.93f, 1.0f};
  const Colour grass{0.45f, 0.78f, 0.35f};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float fy = static_cast<float>(y) / height, fx = static_cast<float>(x) / width;
      // The horizon swings between 0.56 and 0.68 of the height in about one wave across the width;
      // the seed shifts the wave sideways.
      const float hill = 0.62f + 0.06f * std::sin(fx * 6.3f + static_cast<float>(seed));
      Colour c =
          fy < hill ? Mix(sky_top, sky_low, fy / hill) : Mix(grass, {0.3f, 0.6f, 0.25f}, fy - hill);
      float* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1;
    }
  }
  // Sizes follow the width alone, with the sun placed in units of a picture 1080 wide; the dolls'
  // offsets are fractions of the real width and height.
  const float k = width / 1080.0f;
  Paint(px, width, height, {{880, 220, 110, 110, -1, {1.0f, 0.85f, 0.25f}}}, k, 0, 0);
  Paint(px, width, height, Doll(seed), k * 0.55f, width * 0.15f, height * 0.3f);
  // Painted last, so this doll covers the first where they meet. Adding 3 changes the hair but
  // keeps the skin, which depends on seed % 3.
  Paint(px, width, height, Doll(seed + 3), k * 0.5f, width * 0.55f, height * 0.35f);
  return ToBitmap(px, width, height, false);
}

}  // namespace pennywhim::testing
