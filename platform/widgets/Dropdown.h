#pragma once
// A drop-down list: shows the chosen option's caption; a tap opens the options as a list over the
// whole screen (below the control, or above it when there is no room), scrolled so the current
// entry is in view and marked; a tap on an entry chooses it and closes the list, a tap beside the
// list closes it unchanged. Choosing another entry reports its index.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Trackable.h"
#include "platform/input/PointerTarget.h"
#include "platform/widgets/ListScrollbarLook.h"

namespace pw {

class FieldReader;
class Sprite;
class Text;

class Dropdown : public Behaviour, public PointerTarget {
 public:
  std::vector<std::string> options;
  NodeRef caption;  // a node with a Text; default: the first Text below this node
  int max_visible_rows = 6;
  Color list_color{1, 1, 1, 1};
  Color current_color{0.80f, 0.90f, 1.0f, 1};
  Color text_color{0.1f, 0.1f, 0.1f, 1};
  // A list with more entries than it shows has a scroll bar at its right edge in this colour.
  Color scrollbar_color = kListScrollbarColor;
  // Optional art for the open list: its panel (sliced), a band under the current entry (sliced)
  // and a tick at the current entry's right end. Without them the list is plain colours.
  std::shared_ptr<const Sprite> list_sprite, current_sprite, check_sprite;
  bool interactable = true;
  std::function<void(int)> on_value_changed;

  int value() const { return value_; }
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void SetOptions(std::vector<std::string> captions);

  void Show();
  void Hide();
  bool shown() const { return static_cast<bool>(list_); }
  // The open list's node (named "Dropdown List"), its rows "Item <i>".
  Node* list() const { return list_.get(); }

  void OnPointerClick(const PointerEventData& e) override;
  bool AcceptsPointer() const override { return interactable && is_active_and_enabled(); }

  Status Configure(FieldReader& r);
  const char* TypeName() const override { return "Dropdown"; }

 protected:
  void Start() override { RefreshCaption(); }
  void OnDisable() override { Hide(); }
  // The back key closes an open list (and only the list).
  void Update() override;

 private:
  void RefreshCaption();
  Text* caption_text() const;

  int value_ = 0;
  NodeRef list_;
  std::function<void()> template_on_value_changed_;
};

}  // namespace pw
