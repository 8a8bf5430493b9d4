#pragma once
// Room beside the colour window. Open, the window covers more of the screen than the item list it
// lies over: the avatar's legs and the undo, redo and dice buttons would sit under it. While it is
// open the avatar and the undo and redo buttons rise clear of its top, and the dice, whose corner
// the window takes, waits just above the redo button; all go back when it closes.

#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/Trackable.h"

namespace pw {
class Node;
}

namespace pennywhim {

class PaletteRoom {
 public:
  static constexpr float kMargin = 12;  // canvas units between the window and what rises

  void Bind(pw::Node* window, pw::Node* avatar, pw::Node* undo, pw::Node* redo, pw::Node* dice);
  // Moves the avatar and the buttons for the open window; nothing when already open.
  void Open();
  // Puts them back where they were before Open.
  void Close();
  bool open() const { return open_; }

 private:
  struct Home {
    pw::NodeRef node;
    pw::Vec3 at;
  };

  pw::NodeRef window_, avatar_, undo_, redo_, dice_;
  std::vector<Home> homes_;
  bool open_ = false;
};

}  // namespace pennywhim
