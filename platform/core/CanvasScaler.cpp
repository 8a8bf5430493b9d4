/*
 * Takes the smaller side ratio so the whole canvas fits, then halves the leftover pixels: a 1920 x
 * 1920 window gives scale 1, a viewport 1080 wide and x = 420.
 */
#include "platform/core/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace pw {

CanvasScaler::CanvasScaler(int window_width, int window_height) {
  scale_ = std::min(window_width / kReferenceWidth, window_height / kReferenceHeight);
  int w = static_cast<int>(std::lround(kReferenceWidth * scale_));
  int h = static_cast<int>(std::lround(kReferenceHeight * scale_));
  viewport_ = {(window_width - w) / 2, (window_height - h) / 2, w, h};
}

}  // namespace pw
