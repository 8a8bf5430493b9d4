/*
 * Converts HTML colour text into four 8-bit channels, reading two hex digits for each; "#FF8000"
 * gives 255, 128, 0 and alpha 255.
 */
#include "catalog/HtmlColor.h"

namespace pennywhim {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Rgba8> TryParseHtmlColor(std::string_view text) {
  if (!text.starts_with('#')) return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts at 255, so the six-digit form, which never writes the fourth channel, comes out
  // opaque.
  std::uint8_t channels[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    // The length is 6 or 8 here, so a second digit always exists.
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return Rgba8{channels[0], channels[1], channels[2], channels[3]};
}

Rgba8 ParseHtmlColor(std::string_view text) { return TryParseHtmlColor(text).value_or(Rgba8{}); }

}  // namespace pennywhim
