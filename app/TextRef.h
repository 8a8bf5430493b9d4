#pragma once
// Sets a text widget found through a node handle; a missing node or widget is left alone (the
// layout decides which texts a window has).

#include <string>

#include "platform/core/Node.h"
#include "platform/core/Text.h"

namespace pennywhim {

inline pw::Text* TextOf(const pw::NodeRef& node) {
  return node ? node->GetComponent<pw::Text>() : nullptr;
}

inline void SetText(const pw::NodeRef& node, const std::string& text) {
  if (pw::Text* t = TextOf(node)) t->text = text;
}

}  // namespace pennywhim
