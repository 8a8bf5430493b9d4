#pragma once
// Decodes a GIF with giflib and plays it out into full RGB frames, honouring each frame's
// rectangle, transparent index and disposal, as a viewer shows it.

#include <cstdint>
#include <string>
#include <vector>

namespace pw::testing {

struct DecodedGif {
  int width = 0, height = 0;
  bool loops = false;                             // NETSCAPE2.0 block present
  int loop_count = -1;                            // its count (0 = forever)
  std::vector<int> delays;                        // hundredths of a second per frame
  std::vector<std::vector<std::uint8_t>> frames;  // RGB, width * height * 3 each
  std::string error;
};

DecodedGif DecodeGif(const std::string& path);

// PSNR of an RGB frame against an RGBA source (alpha ignored), over all three channels.
double Psnr(const std::vector<std::uint8_t>& rgb, const std::vector<std::uint8_t>& rgba);

}  // namespace pw::testing
