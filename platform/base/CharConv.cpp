#include "platform/base/CharConv.h"

#include <cstdio>
#include <cstdlib>
#include <type_traits>

// libstdc++ and newer libc++ define this once the floating-point forms are there.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define PW_FLOAT_CHARCONV 1
#else
#define PW_FLOAT_CHARCONV 0
#endif

namespace pw {
namespace {

#if !PW_FLOAT_CHARCONV
// strtod reads the "C" notation only while LC_NUMERIC is "C", which the app never changes.
template <typename T>
T ReadBack(const char* text) {
  if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
  return std::strtod(text, nullptr);
}
#endif

template <typename T>
std::string Shortest(T value) {
  char text[40];
#if PW_FLOAT_CHARCONV
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error == std::errc()) return std::string(text, end);
  return std::to_string(value);
#else
  const int most = std::is_same_v<T, float> ? 9 : 17;
  for (int digits = 1; digits < most; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (ReadBack<T>(text) == value) return text;
  }
  std::snprintf(text, sizeof text, "%.*g", most, static_cast<double>(value));
  return text;
#endif
}

}  // namespace

std::string ShortestText(double value) { return Shortest(value); }
std::string ShortestText(float value) { return Shortest(value); }

std::optional<double> ParseDouble(std::string_view text) {
  if (text.empty()) return std::nullopt;
#if PW_FLOAT_CHARCONV
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
#else
  // strtod also takes leading blanks, hexadecimal and a leading "+", which from_chars refuses.
  const char c = text.front();
  if (!(c == '-' || c == '.' || (c >= '0' && c <= '9')) || text.find_first_of("xX") != text.npos) {
    return std::nullopt;
  }
  std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
#endif
}

}  // namespace pw
