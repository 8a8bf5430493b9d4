#pragma once
// A fingerprint of what a frame would show: every camera, and every graphic each one draws with
// its place, size, opacity, colour, picture and text. Two frames with the same fingerprint look
// the same, so the loop need not draw the second; anything that moves, fades, changes its picture
// or its text (an ambient animation too) changes the fingerprint.

#include <cstdint>

namespace pw {

class World;
struct DrawItem;

class FrameSignature {
 public:
  static std::uint64_t Of(const World& world, int output_width, int output_height);
  // The same for one graphic as a draw list places it: equal values draw equal pixels.
  static std::uint64_t OfItem(const DrawItem& item);
};

}  // namespace pw
