/*
 * Holds a colour as four floats and converts it from and to bytes; the range is enforced only in
 * ToByte, so fields and products may lie outside 0..1 until then.
 */
#pragma once
// Linear 0..1 colour with straight alpha; tints multiply.

#include <algorithm>
#include <cstdint>

namespace pw {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color&) const = default;

  static std::uint8_t ToByte(float v) {
    // Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 127.5 + 0.5 = 128. Clamping
    // first keeps the result within 0 to 255.
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
  }
};

}  // namespace pw
