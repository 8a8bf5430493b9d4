#pragma once
// The undo and redo buttons of a work screen: nodes "GO_ButtonUndo" and "GO_ButtonRedo" of the
// screen's layout, bright while there is a step to take and quiet ("_Off") while there is none,
// shown and hidden with the screen's other side buttons. A layout without them changes nothing.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/core/Trackable.h"

namespace pw {
class Node;
class Resources;
}  // namespace pw

namespace pennywhim {

class StepButtons {
 public:
  static constexpr std::string_view kUndoNode = "GO_ButtonUndo";
  static constexpr std::string_view kRedoNode = "GO_ButtonRedo";

  // Finds the two buttons below `root`, and the screen's other buttons of the same row that show
  // and hide with them.
  void Bind(pw::Node& root, pw::Resources* resources,
            std::initializer_list<std::string_view> companions = {});
  // Shows which steps there are; the sprites change only when that does.
  void Show(bool can_undo, bool can_redo);
  void SetShown(bool shown);

  pw::Node* undo() const { return undo_.get(); }
  pw::Node* redo() const { return redo_.get(); }

 private:
  void SetSprite(pw::Node* node, std::string_view name);

  pw::NodeRef undo_, redo_;
  std::vector<pw::NodeRef> companions_;
  pw::Resources* resources_ = nullptr;
  int shown_state_ = -1;  // can_undo + 2 * can_redo as last drawn
};

}  // namespace pennywhim
