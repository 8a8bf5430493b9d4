#pragma once
// Finds a window of the current screen that the shell or a screen builds under its own root node
// (the grown-up check, the recovery question): the component on "<root>/GO_Window".

#include <string_view>

#include "app/Singleton.h"
#include "platform/core/Node.h"
#include "platform/engine/Engine.h"
#include "platform/screen/ScreenManager.h"

namespace pennywhim {

template <typename Controller>
Controller* FindScreenWindow(std::string_view root_name) {
  Singleton* s = Singleton::Get();
  pw::Engine* engine = s ? s->services_of_app().engine : nullptr;
  pw::Node* root = engine ? engine->screens().current_root() : nullptr;
  if (!root) return nullptr;
  for (std::size_t i = 0; i < root->child_count(); ++i) {
    pw::Node* child = root->child(i);
    if (child->name() != root_name) continue;
    if (auto* window = child->FindChild<Controller>("GO_Window")) return window;
  }
  return nullptr;
}

}  // namespace pennywhim
