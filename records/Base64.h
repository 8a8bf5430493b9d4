#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), used for the pictures kept
// inside records.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace pennywhim {

std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Strict: the length must be a multiple of four, only the standard alphabet, "=" only as the
// last one or two characters, and the unused bits of the last symbol must be zero, so every
// text has exactly one meaning.
pw::Result<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

// The same checks as Base64Decode without producing the bytes.
bool IsValidBase64(std::string_view text);

}  // namespace pennywhim
