#pragma once
// Strict UTF-8 checks: record files must hold well-formed text, and the writer makes sure of it.

#include <string>
#include <string_view>

namespace pennywhim {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD.
std::string RepairUtf8(std::string_view text);

}  // namespace pennywhim
