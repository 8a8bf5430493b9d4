/*
 * Decodes, checks, repairs and writes UTF-8. DecodeUtf8 is the base of the reading functions: it
 * reports a code point, the bytes it took and whether they were well formed, and its length is at
 * least 1 even on failure, so loops that advance by it always end. Checking stops at the first bad
 * sequence, while repairing and counting treat it as one character and go on.
 */
#include "platform/text/Utf8.h"

#include <cstdint>
#include <cstring>

namespace pw::text {

DecodedCodePoint DecodeUtf8(std::string_view text, size_t offset) {
  if (offset >= text.size()) return {kReplacementCharacter, 1, false};
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(offset);
  if (lead < 0x80) return {lead, 1, true};

  size_t needed = 0;
  char32_t value = 0;
  // The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  // C0 and C1 could only start overlong forms, so they fall through to the error below, as do
  // stray continuation bytes and F5 to FF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kReplacementCharacter, 1, false};
  }

  size_t length = 1;
  for (size_t i = 0; i < needed; ++i) {
    const size_t at = offset + length;
    if (at >= text.size()) return {kReplacementCharacter, length, false};
    const unsigned char next = byte(at);
    // The length leaves out the offending byte, so it is decoded afresh next time: E4 BD 41 gives
    // one replacement of length 2, then "A".
    if (next < low || next > high) return {kReplacementCharacter, length, false};
    // The narrowed range holds for the second byte only.
    low = 0x80;
    high = 0xBF;
    // Each continuation byte adds six bits: E0 B8 81 goes from 0 to 0x38 to 0xE01.
    value = (value << 6) | (next & 0x3F);
    ++length;
  }
  return {value, length, true};
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // Pictures in records are long Base64 runs: skip plain ASCII eight bytes at a time.
    while (text.size() - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      // The mask tests the top bit of all eight bytes at once, so byte order does not matter.
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    // The skip can end exactly at the end, where DecodeUtf8 would report an error for a valid
    // text.
    if (i == text.size()) break;
    const DecodedCodePoint d = DecodeUtf8(text, i);
    if (!d.valid) return false;
    i += d.length;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const DecodedCodePoint d = DecodeUtf8(text, i);
    if (d.valid) {
      out.append(text.substr(i, d.length));
    } else {
      // The replacement can differ in length from the bytes it stands for, so offsets into the
      // input may not hold for the result.
      AppendUtf8(out, kReplacementCharacter);
    }
    i += d.length;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // For U+1F600 the four bytes come out as F0 9F 98 80.
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

size_t CountCodePoints(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += DecodeUtf8(text, i).length) ++count;
  return count;
}

size_t PreviousCodePointStart(std::string_view text, size_t offset) {
  if (offset == 0) return 0;
  if (offset > text.size()) offset = text.size();
  // Step back over at most three continuation bytes, then check that the sequence found really
  // ends at `offset`; otherwise the byte just before is a lone byte of its own.
  size_t start = offset - 1;
  for (int i = 0; i < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80;
       ++i) {
    --start;
  }
  // For C3 A9 with offset 2 the start is 0 and the length 2, so 0 is returned. For 41 80 the "A"
  // found at 0 ends at 1, so the stray byte at 1 is the answer.
  if (start + DecodeUtf8(text, start).length == offset) return start;
  return offset - 1;
}

}  // namespace pw::text
