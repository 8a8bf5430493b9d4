/*
 * Converts bytes to Base64 text and back. One routine, Decode, does both the checking and the
 * decoding: Base64Decode runs it first without output to validate, then again into a buffer of the
 * exact size, while IsValidBase64 needs just the first pass.
 */
#include "records/Base64.h"

#include <array>

namespace pennywhim {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Inverts the alphabet at compile time; characters outside it, "=" included, map to kInvalid.
constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& v : table) v = kInvalid;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr auto kDecode = MakeDecodeTable();

// Checks the text and, when `out` is given, decodes into it.
bool Decode(std::string_view text, std::uint8_t* out) {
  if (text.size() % 4 != 0) return false;
  if (text.empty()) return true;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t quads = text.size() / 4;
  // Stops before the last group, the one place where padding is allowed; a "=" any earlier is
  // refused as an invalid symbol.
  for (std::size_t q = 0; q + 1 < quads; ++q, p += 4) {
    std::uint8_t a = kDecode[p[0]], b = kDecode[p[1]], c = kDecode[p[2]], d = kDecode[p[3]];
    if ((a | b | c | d) & 0xC0) return false;  // kInvalid has those bits set
    if (out) {
      *out++ = static_cast<std::uint8_t>(a << 2 | b >> 4);
      *out++ = static_cast<std::uint8_t>(b << 4 | c >> 2);
      *out++ = static_cast<std::uint8_t>(c << 6 | d);
    }
  }
  std::uint8_t a = kDecode[p[0]], b = kDecode[p[1]];
  if (a == kInvalid || b == kInvalid) return false;
  if (p[2] == '=') {
    // One byte uses the top two bits of b. "TQ==" gives 19 and 16, so 19 << 2 | 16 >> 4 = 77;
    // "TR==" has b = 17 and is refused for its leftover bit.
    if (p[3] != '=' || (b & 0x0F)) return false;
    if (out) *out = static_cast<std::uint8_t>(a << 2 | b >> 4);
    return true;
  }
  std::uint8_t c = kDecode[p[2]];
  if (c == kInvalid) return false;
  if (p[3] == '=') {
    // Two bytes use the top four bits of c, so its low two must be zero.
    if (c & 0x03) return false;
    if (out) {
      *out++ = static_cast<std::uint8_t>(a << 2 | b >> 4);
      *out = static_cast<std::uint8_t>(b << 4 | c >> 2);
    }
    return true;
  }
  std::uint8_t d = kDecode[p[3]];
  if (d == kInvalid) return false;
  if (out) {
    *out++ = static_cast<std::uint8_t>(a << 2 | b >> 4);
    *out++ = static_cast<std::uint8_t>(b << 4 | c >> 2);
    *out = static_cast<std::uint8_t>(c << 6 | d);
  }
  return true;
}

std::size_t DecodedSize(std::string_view text) {
  // Right just for text that passed Decode: "TQ==" gives 3 - 2 = 1.
  std::size_t size = text.size() / 4 * 3;
  if (!text.empty() && text.back() == '=') --size;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
  return size;
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  // Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 = 8 characters.
  std::string out((bytes.size() + 2) / 3 * 4, '\0');
  char* o = out.data();
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = kAlphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // A missing second byte counts as zero, which makes the unused bits zero as Decode demands.
    std::uint32_t v = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    *o++ = '=';
  }
  return out;
}

pw::Result<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  if (!Decode(text, nullptr)) return pw::MakeError("not valid Base64 text");
  std::vector<std::uint8_t> out(DecodedSize(text));
  Decode(text, out.data());
  return out;
}

bool IsValidBase64(std::string_view text) { return Decode(text, nullptr); }

}  // namespace pennywhim
