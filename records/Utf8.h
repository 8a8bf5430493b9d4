#pragma once
// Strict UTF-8 checks for record files, which must hold well-formed text (the writer makes sure
// of it): the engine's one UTF-8 implementation under the names the record code uses.

#include <string>
#include <string_view>

#include "platform/text/Utf8.h"

namespace pennywhim {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
inline bool IsValidUtf8(std::string_view text) { return pw::text::IsValidUtf8(text); }

// `text` with every ill-formed sequence replaced by U+FFFD.
inline std::string RepairUtf8(std::string_view text) { return pw::text::SanitizeUtf8(text); }

}  // namespace pennywhim
