/*
 * Checks and repairs UTF-8 by walking the text one sequence at a time. Both functions share
 * SequenceLength, which answers 0 for an ill-formed start: the check then gives up with false,
 * while the repair writes a replacement and steps on. The check also skips ASCII in blocks, which
 * changes its speed but not its answer.
 */
#include "records/Utf8.h"

#include <cstdint>
#include <cstring>

namespace pennywhim {
namespace {

// Length of the well-formed sequence at `p` (at most `left` bytes available), or 0.
std::size_t SequenceLength(const unsigned char* p, std::size_t left) {
  // Read before `left` is looked at, so callers must have at least one byte.
  unsigned char c = p[0];
  if (c < 0x80) return 1;
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (left < n) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    // Pictures are long Base64 runs: skip plain ASCII 32, then eight bytes at a time.
    while (left >= 32) {
      std::uint64_t w[4];
      std::memcpy(w, p, 32);
      // A set top bit in any of the 32 bytes means non-ASCII; the machine's byte order does not
      // matter.
      if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) break;
      p += 32;
      left -= 32;
    }
    while (left >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) break;
      p += 8;
      left -= 8;
    }
    if (left == 0) break;
    std::size_t n = SequenceLength(p, left);
    if (n == 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    std::size_t n = SequenceLength(p, left);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is given up, so the next gets its own chance: E2 82 41 becomes two
      // replacements, then "A".
      n = 1;
    } else {
      out.append(reinterpret_cast<const char*>(p), n);
    }
    p += n;
    left -= n;
  }
  return out;
}

}  // namespace pennywhim
