#pragma once
// Slot node names: "Button_" followed by the record index in decimal. Other code finds a slot's
// record by reading the number back, so reading is strict: digits only, no sign, no leading
// zero, and inside the list.

#include <optional>
#include <string>
#include <string_view>

namespace pennywhim {

inline constexpr std::string_view kSlotNamePrefix = "Button_";

std::string SlotName(int index);

// The index named by `name` when it is a well-formed slot name below `count`.
std::optional<int> ParseSlotName(std::string_view name, int count);

}  // namespace pennywhim
