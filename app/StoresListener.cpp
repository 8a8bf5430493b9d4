#include "app/StoresListener.h"

#include <vector>

#include "platform/core/Node.h"

namespace pennywhim {

void TellStoresRestored(pw::Node& root) {
  // Gathered first: listing again may add and remove nodes below the root.
  std::vector<StoresListener*> listeners;
  std::vector<pw::Node*> pending{&root};
  while (!pending.empty()) {
    pw::Node* node = pending.back();
    pending.pop_back();
    for (const auto& component : node->components()) {
      if (auto* listener = dynamic_cast<StoresListener*>(component.get())) {
        listeners.push_back(listener);
      }
    }
    for (const auto& child : node->children()) pending.push_back(child.get());
  }
  for (StoresListener* listener : listeners) listener->OnStoresRestored();
}

}  // namespace pennywhim
