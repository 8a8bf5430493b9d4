/*
 * Maps layer names to indices in one static table, seeded on first use and shared without a lock.
 */
#include "platform/core/Layers.h"

#include <map>

namespace pw {
namespace {

std::map<std::string, int, std::less<>>& Names() {
  static std::map<std::string, int, std::less<>> names{{"Default", 0}, {"UI", 5}};
  return names;
}

}  // namespace

std::optional<int> Layers::Find(std::string_view name) {
  auto& names = Names();
  auto it = names.find(name);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

bool Layers::Register(std::string name, int index) {
  if (index < 0 || index > 31) return false;
  auto& names = Names();
  auto it = names.find(name);
  // Repeating a binding succeeds: "UI" with 5 gives true, with 6 false.
  if (it != names.end()) return it->second == index;
  names.emplace(std::move(name), index);
  return true;
}

}  // namespace pw
