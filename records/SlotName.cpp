/*
 * Turns a record index into a node name and reads it back, accepting just the text SlotName would
 * write for an index from 0 below the count.
 */
#include "records/SlotName.h"

namespace pennywhim {

std::string SlotName(int index) { return std::string(kSlotNamePrefix) + std::to_string(index); }

std::optional<int> ParseSlotName(std::string_view name, int count) {
  if (!name.starts_with(kSlotNamePrefix)) return std::nullopt;
  std::string_view digits = name.substr(kSlotNamePrefix.size());
  // Ten digits hold the largest int and cannot overflow value.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value >= count) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace pennywhim
