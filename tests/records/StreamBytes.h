#pragma once
// Building blocks for hand-made record streams in tests: concatenation, little-endian integers
// and length-prefixed strings with the 7-bit length.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace pennywhim::test_bytes {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Le(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

inline Bytes Lps(std::string_view s) {
  Bytes out;
  std::size_t n = s.size();
  do {
    out.push_back(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
    n >>= 7;
  } while (n);
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

}  // namespace pennywhim::test_bytes
