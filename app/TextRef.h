#pragma once
// Sets a text widget found through a node handle; a missing node or widget is left alone (the
// layout decides which texts a window has).

#include <string>

#include "app/Localization.h"
#include "platform/core/Node.h"
#include "platform/core/Text.h"

namespace pennywhim {

inline pw::Text* TextOf(const pw::NodeRef& node) {
  return node ? node->GetComponent<pw::Text>() : nullptr;
}

inline void SetText(const pw::NodeRef& node, const std::string& text) {
  if (pw::Text* t = TextOf(node)) t->text = text;
}

// Fills every label of the subtree (shown or not) that names a text of the tables ("textKey" in
// the layout) with that text in `language`; the layout says once which text goes where.
inline void ShowTexts(pw::Node& root, const Localization& texts, int language) {
  if (pw::Text* t = root.GetComponent<pw::Text>(); t && !t->key.empty()) {
    t->text = texts.Get(language, t->key);
  }
  for (std::size_t i = 0; i < root.child_count(); ++i) ShowTexts(*root.child(i), texts, language);
}

}  // namespace pennywhim
