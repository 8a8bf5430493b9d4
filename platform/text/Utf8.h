#pragma once
// UTF-8 reading that never fails: text from the platform (typed, pasted, from files) may hold
// any bytes, and every byte sequence must decode to something printable and safe.

#include <cstddef>
#include <string>
#include <string_view>

namespace pw::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedCodePoint {
  char32_t code_point = kReplacementCharacter;
  size_t length = 1;  // bytes consumed, at least 1 while input remains
  bool valid = false;
};

// Decodes the code point starting at `offset` (< text.size(); past the end reads as one
// replacement character). An invalid sequence yields
// U+FFFD for its maximal ill-formed prefix, the way the Unicode standard recommends: a bad
// lead byte consumes one byte, a truncated sequence consumes the bytes that were valid so far.
DecodedCodePoint DecodeUtf8(std::string_view text, size_t offset);

bool IsValidUtf8(std::string_view text);

// Copy of `text` in which every ill-formed sequence is replaced by U+FFFD. Valid text comes
// back unchanged, so byte offsets into valid text stay meaningful.
std::string SanitizeUtf8(std::string_view text);

void AppendUtf8(std::string& out, char32_t code_point);

size_t CountCodePoints(std::string_view text);

// Offset of the start of the code point before `offset` (0 at the start).
size_t PreviousCodePointStart(std::string_view text, size_t offset);

}  // namespace pw::text
