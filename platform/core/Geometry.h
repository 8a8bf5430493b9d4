#pragma once
// Value types of the canvas: vectors, rectangles and the axis-aligned transform nodes compose.
// Nodes have position and scale but no rotation, so a world transform is a scale plus an offset.

#include <algorithm>
#include <cmath>

namespace pw {

struct Vec2 {
  float x = 0, y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec2 xy() const { return {x, y}; }
  bool operator==(const Vec3&) const = default;
};

inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// x, y is the bottom-left corner in a y-up space.
struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  float right() const { return x + w; }
  float top() const { return y + h; }
  Vec2 center() const { return {x + w / 2, y + h / 2}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  bool operator==(const RectF&) const = default;
};

// p' = scale * p + offset, per axis.
struct Affine2 {
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};

  Vec2 Apply(Vec2 p) const { return {scale.x * p.x + offset.x, scale.y * p.y + offset.y}; }
  Affine2 Then(const Affine2& outer) const {
    return {{outer.scale.x * scale.x, outer.scale.y * scale.y}, outer.Apply(offset)};
  }
  bool Invertible() const { return scale.x != 0 && scale.y != 0; }
  Affine2 Inverse() const {
    return {{1 / scale.x, 1 / scale.y}, {-offset.x / scale.x, -offset.y / scale.y}};
  }
  // The image of a rectangle; a negative scale flips it but the result is normalised.
  RectF ApplyRect(const RectF& r) const {
    Vec2 a = Apply({r.x, r.y});
    Vec2 b = Apply({r.right(), r.top()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  }
};

}  // namespace pw
