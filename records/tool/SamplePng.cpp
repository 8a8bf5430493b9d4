/*
 * Builds a complete PNG in memory: MakeSamplePng fills scanlines, wraps them in a zlib stream of
 * stored blocks, then frames that as IHDR, IDAT and IEND. Bytes are appended in file order, so the
 * steps can't be swapped. Chunk relies on Be32 for big-endian numbers and on Crc for its checksum.
 */
#include "records/tool/SamplePng.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pennywhim::tool {
namespace {

// Returns the register before the final inversion, which Chunk applies. The mask 0u - (crc & 1u)
// is all ones when the low bit is set, else zero, so the xor needs no branch.
std::uint32_t Crc(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}

void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, std::string_view type,
           const std::vector<std::uint8_t>& data) {
  Be32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the CRC covers type and data but not the length.
  std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  Be32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<std::uint8_t> MakeSamplePng(int width, int height, bool alpha) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      // Width 5 gives 0, 63, 127, 191, 255; max keeps a one-pixel width from dividing by zero.
      raw.push_back(static_cast<std::uint8_t>(255 * x / std::max(1, width - 1)));
      raw.push_back(static_cast<std::uint8_t>(255 * y / std::max(1, height - 1)));
      raw.push_back(160);
      if (alpha) raw.push_back(static_cast<std::uint8_t>((x + y) % 2 ? 255 : 128));
    }
  }
  std::vector<std::uint8_t> z = {0x78, 0x01};
  std::size_t pos = 0;
  // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465. Empty
  // input still gets its one final block.
  do {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    // Stored blocks repeat the length complemented: 5 is written 05 00 FA FF.
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed bytes, as zlib's trailer requires.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Be32(z, b << 16 | a);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Be32(header, width);
  Be32(header, height);
  header.insert(header.end(), {8, static_cast<std::uint8_t>(alpha ? 6 : 2), 0, 0, 0});
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace pennywhim::tool
