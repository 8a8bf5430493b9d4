#pragma once
// What fills the sides of a window wider than the portrait canvas: the screen's own edges carried
// out to the window's edges, softened and dimmed a little, as a tablet held sideways shows an
// app's background beyond its content, instead of plain black bars. Each drawn frame, the strip
// along each side of the canvas is read back (a few columns, so it stays cheap on any renderer),
// averaged across, blurred along its length and stretched over the bar, darkening slowly away from
// the canvas so the app itself stands out.

#include <memory>

#include "platform/core/CanvasScaler.h"

namespace pw {

class Renderer;
class Texture;

class LetterboxFill {
 public:
  // Columns of the canvas read on each side (fewer on a very narrow canvas).
  static constexpr int kStripColumns = 12;
  // Steps of the darkening across a bar, and the brightness next to the canvas and at the
  // window's edge.
  static constexpr int kShadeSteps = 24;
  static constexpr float kNearBrightness = 0.82f;
  static constexpr float kFarBrightness = 0.62f;

  // Over the bars left and right of `canvas` in the renderer's current target (the window), which
  // already shows the frame inside `canvas`. Nothing happens without side bars.
  void Draw(Renderer& renderer, const PixelViewport& canvas);

 private:
  std::shared_ptr<Texture> sides_[2];
};

}  // namespace pw
