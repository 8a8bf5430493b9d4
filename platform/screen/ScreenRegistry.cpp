/*
 * Keeps screen definitions in a map ordered by name, so names() comes out sorted.
 */
#include "platform/screen/ScreenRegistry.h"

namespace pw {

// A second definition with the same name replaces the first, and pointers from Find then see the
// new one.
void ScreenRegistry::Register(ScreenDefinition definition) {
  std::string name = definition.name;
  screens_[name] = std::move(definition);
}

const ScreenDefinition* ScreenRegistry::Find(const std::string& name) const {
  auto it = screens_.find(name);
  return it == screens_.end() ? nullptr : &it->second;
}

std::vector<std::string> ScreenRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, def] : screens_) out.push_back(name);
  return out;
}

}  // namespace pw
