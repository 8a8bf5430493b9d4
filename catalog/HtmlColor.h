#pragma once
// Colours in the tables are HTML colour text: "#RRGGBB" (opaque) or "#RRGGBBAA".

#include <cstdint>
#include <optional>
#include <string_view>

namespace pennywhim {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

// Nothing when the text is not "#" + 6 or 8 hex digits.
std::optional<Rgba8> TryParseHtmlColor(std::string_view text);

// As the catalogues need it: a text that does not parse gives transparent black.
Rgba8 ParseHtmlColor(std::string_view text);

}  // namespace pennywhim
