/*
 * Turns a normalised time into an eased progress value, and turns text into a curve choice. The
 * basic shapes are written once in their "in" form. Out mirrors such a shape and InOut joins two
 * half-size copies of it, so the switch in Evaluate only picks a shape and a wrapper. Bounce is
 * the exception: its base form is the "out" one. Nothing here keeps changing state, so calls are
 * independent of each other.
 */
#include "platform/tasks/Easing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace pw {
namespace {

// Sets how far the back curves overshoot: with this value InBack dips to about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas with the same steepness, each shifted to its own centre. Because n equals d
// squared, every arc meets its neighbour at exactly 1: at t = 1 / d the first gives 7.5625 /
// 7.5625 = 1, and the second gives 0.25 + 0.75 = 1. Changing one constant alone opens a jump
// between arcs.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The first half runs the curve at double speed and half height, the second is its point
// reflection. With InQuad, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
// The halves meet at 0.5 because in(1) is 1.
float InOut(float t, float (*in)(float)) {
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return t * t * t * t; }
float InQuint(float t) { return t * t * t * t * t; }
float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
// The power alone would give 2^-10, about 0.001, at t = 0, so the start is pinned to exactly 0.
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10); }
float InCirc(float t) { return 1 - std::sqrt(std::max(0.f, 1 - t * t)); }
float InBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float InElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // The 10.75 offset puts the sine at -1 when t = 1, so the swing arrives at 1 without a jump.
  return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
// Plays the curve backwards and upside down: InQuad at t = 0.25 becomes 1 - 0.75 * 0.75 = 0.4375.
float Out(float t, float (*in)(float)) { return 1 - in(1 - t); }

}  // namespace

float Evaluate(Ease ease, float t) {
  // Times outside the range hold the end values, and the shapes below rely on t staying within
  // 0..1.
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return InQuad(t);
    case Ease::OutQuad:
      return Out(t, InQuad);
    case Ease::InOutQuad:
      return InOut(t, InQuad);
    case Ease::InCubic:
      return InCubic(t);
    case Ease::OutCubic:
      return Out(t, InCubic);
    case Ease::InOutCubic:
      return InOut(t, InCubic);
    case Ease::InQuart:
      return InQuart(t);
    case Ease::OutQuart:
      return Out(t, InQuart);
    case Ease::InOutQuart:
      return InOut(t, InQuart);
    case Ease::InQuint:
      return InQuint(t);
    case Ease::OutQuint:
      return Out(t, InQuint);
    case Ease::InOutQuint:
      return InOut(t, InQuint);
    case Ease::InSine:
      return InSine(t);
    case Ease::OutSine:
      return Out(t, InSine);
    case Ease::InOutSine:
      return InOut(t, InSine);
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return t >= 1 ? 1 : Out(t, InExpo);
    case Ease::InOutExpo:
      return t <= 0 ? 0 : t >= 1 ? 1 : InOut(t, InExpo);
    case Ease::InCirc:
      return InCirc(t);
    case Ease::OutCirc:
      return Out(t, InCirc);
    case Ease::InOutCirc:
      return InOut(t, InCirc);
    case Ease::InBack:
      return InBack(t);
    case Ease::OutBack:
      return Out(t, InBack);
    case Ease::InOutBack:
      return InOut(t, InBack);
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return Out(t, InElastic);
    case Ease::InOutElastic:
      return InOut(t, InElastic);
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOut(t, InBounce);
  }
  // Reached only for a value that is no enumerator; it then behaves as linear.
  return t;
}

std::optional<Ease> ParseEase(std::string_view name) {
  std::string key;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c))) key += static_cast<char>(std::tolower(c));
  // The prefix is cut after case and punctuation are gone, so "Ease-In-Back" and "inBack" both
  // become "inback". A bare "ease" leaves an empty key, which matches no entry.
  if (key.rfind("ease", 0) == 0) key.erase(0, 4);
  static const std::pair<const char*, Ease> kNames[] = {
      {"linear", Ease::Linear},           {"inquad", Ease::InQuad},
      {"outquad", Ease::OutQuad},         {"inoutquad", Ease::InOutQuad},
      {"incubic", Ease::InCubic},         {"outcubic", Ease::OutCubic},
      {"inoutcubic", Ease::InOutCubic},   {"inquart", Ease::InQuart},
      {"outquart", Ease::OutQuart},       {"inoutquart", Ease::InOutQuart},
      {"inquint", Ease::InQuint},         {"outquint", Ease::OutQuint},
      {"inoutquint", Ease::InOutQuint},   {"insine", Ease::InSine},
      {"outsine", Ease::OutSine},         {"inoutsine", Ease::InOutSine},
      {"inexpo", Ease::InExpo},           {"outexpo", Ease::OutExpo},
      {"inoutexpo", Ease::InOutExpo},     {"incirc", Ease::InCirc},
      {"outcirc", Ease::OutCirc},         {"inoutcirc", Ease::InOutCirc},
      {"inback", Ease::InBack},           {"outback", Ease::OutBack},
      {"inoutback", Ease::InOutBack},     {"inelastic", Ease::InElastic},
      {"outelastic", Ease::OutElastic},   {"inoutelastic", Ease::InOutElastic},
      {"inbounce", Ease::InBounce},       {"outbounce", Ease::OutBounce},
      {"inoutbounce", Ease::InOutBounce},
  };
  for (const auto& [n, e] : kNames)
    if (key == n) return e;
  return std::nullopt;
}

}  // namespace pw
