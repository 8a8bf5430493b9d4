#pragma once
// LZW for GIF image data with 8-bit indices (minimum code size 8).
//
// An image may be compressed as several independent chunks so that threads can share one large
// frame: every chunk starts with an empty code table and ends with a clear code (the last chunk
// with the end code), so decoders see one ordinary stream in which the table is reset at each
// chunk boundary. The code-width rules follow the classic encoder exactly, which every decoder
// expects.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pw {

// The bits of one compressed chunk: whole bytes, the last one holding `bit_count % 8` bits when
// that is not zero (low bits first, as GIF packs them).
struct LzwBits {
  std::vector<std::uint8_t> bytes;
  std::size_t bit_count = 0;
};

class GifLzw {
 public:
  // Compresses `count` indices. `first` marks the chunk that opens the image (it starts with a
  // clear code), `last` the one that closes it (it ends with the end code instead of a clear).
  static void EncodeChunk(const std::uint8_t* indices, std::size_t count, bool first, bool last,
                          LzwBits& out);

  // Appends `chunk` to `stream` at bit precision.
  static void Append(LzwBits& stream, const LzwBits& chunk);
};

}  // namespace pw
