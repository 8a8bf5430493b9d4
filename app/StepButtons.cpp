/*
 * Draws the undo and redo buttons from two booleans and remembers the last drawn pair, so callers
 * may call Show repeatedly at little cost. Bind must come first, since it supplies the nodes and
 * the resources that Show draws with.
 */
#include "app/StepButtons.h"

#include <string>

#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/resources/Resources.h"

namespace pennywhim {

void StepButtons::Bind(pw::Node& root, pw::Resources* resources,
                       std::initializer_list<std::string_view> companions) {
  resources_ = resources;
  companions_.clear();
  for (std::string_view name : companions) companions_.emplace_back(root.FindInSubtree(name));
  undo_ = pw::NodeRef(root.FindInSubtree(kUndoNode));
  redo_ = pw::NodeRef(root.FindInSubtree(kRedoNode));
  // Show yields states 0 to 3, so -1 matches none and the next call draws the newly bound buttons.
  shown_state_ = -1;
}

void StepButtons::Show(bool can_undo, bool can_redo) {
  // Undo without redo gives 1, redo alone 2, both 3.
  const int state = (can_undo ? 1 : 0) + (can_redo ? 2 : 0);
  if (state == shown_state_) return;
  shown_state_ = state;
  SetSprite(undo_.get(), can_undo ? "Button_Undo" : "Button_Undo_Off");
  SetSprite(redo_.get(), can_redo ? "Button_Redo" : "Button_Redo_Off");
}

void StepButtons::SetShown(bool shown) {
  for (pw::Node* n : {undo_.get(), redo_.get()}) {
    if (n) n->SetActive(shown);
  }
  for (const pw::NodeRef& n : companions_) {
    if (n) n->SetActive(shown);
  }
}

void StepButtons::SetSprite(pw::Node* node, std::string_view name) {
  auto* image = node ? node->GetComponent<pw::Image>() : nullptr;
  if (!image || !resources_) return;
  if (auto sprite = resources_->LoadSprite("UI/UI", name)) image->sprite = *sprite;
}

}  // namespace pennywhim
