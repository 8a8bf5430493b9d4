/*
 * Paints the bars beside the canvas from the canvas's own edge pixels. For each side, Draw reads a
 * narrow strip back from the target, EdgeColumn reduces it to one blurred colour per row, and
 * ShadedBar spreads that over a small bitmap which the renderer stretches across the bar. The
 * frame must already be drawn when Draw runs, because the strips come from the finished picture.
 * One texture per side is kept between calls and refilled.
 */
#include "platform/render/LetterboxFill.h"

#include <algorithm>
#include <vector>

#include "platform/core/Texture.h"
#include "platform/image/Bitmap.h"
#include "platform/render/Renderer.h"

namespace pw {
namespace {

// One colour a row: the strip's columns averaged, then a running box blur down the column, so
// edge details (a button's rim, a film strip's holes) become soft bands rather than streaks.
std::vector<float> EdgeColumn(const Bitmap& strip, int radius) {
  const int w = strip.width(), h = strip.height();
  std::vector<float> rows(static_cast<std::size_t>(h) * 3, 0.0f);
  for (int y = 0; y < h; ++y) {
    float sum[3] = {0, 0, 0};
    for (int x = 0; x < w; ++x) {
      const Rgba8 p = strip.Pixel(x, y);
      sum[0] += p.r;
      sum[1] += p.g;
      sum[2] += p.b;
    }
    for (int c = 0; c < 3; ++c) rows[static_cast<std::size_t>(y) * 3 + c] = sum[c] / w;
  }
  std::vector<float> blurred(rows.size(), 0.0f);
  for (int y = 0; y < h; ++y) {
    // The window shrinks at the top and bottom and the sum is divided by the rows really used:
    // with radius 2, row 0 averages rows 0 to 2 and divides by 3, so the ends do not darken.
    const int lo = std::max(0, y - radius), hi = std::min(h - 1, y + radius);
    for (int c = 0; c < 3; ++c) {
      float sum = 0;
      for (int k = lo; k <= hi; ++k) sum += rows[static_cast<std::size_t>(k) * 3 + c];
      blurred[static_cast<std::size_t>(y) * 3 + c] = sum / static_cast<float>(hi - lo + 1);
    }
  }
  return blurred;
}

// kShadeSteps columns, the first next to the canvas when `towards_right` (the right bar).
Bitmap ShadedBar(const std::vector<float>& column, int h, bool towards_right) {
  constexpr int steps = LetterboxFill::kShadeSteps;
  Bitmap out(steps, h, PixelFormat::Rgba8, RowOrder::TopFirst);
  for (int s = 0; s < steps; ++s) {
    const float t = static_cast<float>(s) / (steps - 1);
    const float k = LetterboxFill::kNearBrightness +
                    (LetterboxFill::kFarBrightness - LetterboxFill::kNearBrightness) * t;
    // Step 0 is the brightest and must touch the canvas, so the left bar is filled backwards: step
    // 0 lands in column 23 there and in column 0 on the right. A channel of 200 becomes 164 beside
    // the canvas and 124 at the window's edge.
    const int x = towards_right ? s : steps - 1 - s;
    for (int y = 0; y < h; ++y) {
      const float* c = &column[static_cast<std::size_t>(y) * 3];
      auto byte = [k](float v) {
        return static_cast<std::uint8_t>(std::clamp(v * k + 0.5f, 0.0f, 255.0f));
      };
      out.SetPixel(x, y, {byte(c[0]), byte(c[1]), byte(c[2]), 255});
    }
  }
  return out;
}

}  // namespace

void LetterboxFill::Draw(Renderer& renderer, const PixelViewport& canvas) {
  const int window_w = renderer.target_width();
  const int left = canvas.x, right = window_w - canvas.x - canvas.w;
  if ((left <= 0 && right <= 0) || canvas.w <= 0 || canvas.h <= 0) return;
  // A canvas 608 wide gives 38, cut to 12 columns; one 100 wide gives 6. The lower bound keeps at
  // least one column to average.
  const int columns = std::clamp(canvas.w / 16, 1, kStripColumns);
  // The canvas seldom begins on a whole pixel: its outermost column is half the bar's.
  const int inset = canvas.w > 2 * (columns + 1) ? 1 : 0;
  const int radius = std::max(2, canvas.h / 24);
  // With a window 1920 wide and a canvas of 608 at x 656, both bars are 656 wide. The left strip
  // starts at 657 and the right one at 1251, ending just short of the canvas's last column.
  const struct {
    int bar_x, bar_w, strip_x;
    bool right;
  } sides[2] = {{0, left, canvas.x + inset, false},
                {canvas.x + canvas.w, right, canvas.x + canvas.w - inset - columns, true}};
  for (int i = 0; i < 2; ++i) {
    const auto& side = sides[i];
    if (side.bar_w <= 0) continue;
    auto strip = renderer.ReadArea({side.strip_x, canvas.y, columns, canvas.h});
    // A strip that cannot be read leaves its bar as it was; the other side is still tried.
    if (!strip) continue;
    Bitmap bar = ShadedBar(EdgeColumn(*strip, radius), canvas.h, side.right);
    if (!sides_[i]) {
      sides_[i] = std::make_shared<Texture>(std::move(bar));
    } else {
      sides_[i]->Replace(std::move(bar));
    }
    // The bitmap is as tall as the canvas, so only its width of 24 is stretched. The bar lies
    // outside the canvas, so drawing the left one does not disturb the strip read for the right.
    renderer.Draw(sides_[i], {0, 0, kShadeSteps, canvas.h},
                  {static_cast<float>(side.bar_x), static_cast<float>(canvas.y),
                   static_cast<float>(side.bar_w), static_cast<float>(canvas.h)},
                  Color::White(), false, false);
  }
}

}  // namespace pw
