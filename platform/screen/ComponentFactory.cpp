/*
 * Keeps component types in a map by name, starting with the engine's own; registering a name again
 * replaces the earlier entry.
 */
#include "platform/screen/ComponentFactory.h"

namespace pw {

ComponentFactory::ComponentFactory() { RegisterEngineComponents(*this); }

void ComponentFactory::Register(ComponentType type) {
  // Copied first, as the key must survive the move of `type` below.
  std::string name = type.name;
  types_[name] = std::move(type);
}

const ComponentType* ComponentFactory::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

}  // namespace pw
