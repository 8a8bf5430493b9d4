#pragma once
// Floating-point numbers to and from their shortest exact decimal text, as std::to_chars and
// std::from_chars give them where the standard library has the floating-point forms; elsewhere
// (emscripten's libc++) the shortest "%.*g" text that reads back as the same number.
// Both use the "C" notation whatever the locale.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

// The shortest text that reads back as exactly `value`.
std::string ShortestText(double value);
std::string ShortestText(float value);
// The whole of `text` as a number, or nothing.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace pw
