#pragma once
// A fingerprint of what a frame would show: every camera, and every graphic each one draws with
// its place, size, opacity, colour, picture and text. Two frames with the same fingerprint look
// the same, so the loop need not draw the second; anything that moves, fades, changes its picture
// or its text (an ambient animation too) changes the fingerprint.

#include <cstdint>

namespace pw {

class World;

class FrameSignature {
 public:
  static std::uint64_t Of(const World& world, int output_width, int output_height);
};

}  // namespace pw
