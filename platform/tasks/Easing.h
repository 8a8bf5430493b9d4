#pragma once
// Easing curves over t in 0..1. Back curves overshoot (InBack dips below 0 before rising to 1),
// elastic ones ring; all start at 0 and end at 1.

#include <optional>
#include <string_view>

namespace pw {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

float Evaluate(Ease ease, float t);
// "linear", "InBack", "easeInBack", "inBack", "out-circ" and similar spellings.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace pw
