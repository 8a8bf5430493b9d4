#pragma once
// A drop-down list the app uses until the engine's Dropdown widget exists: a tap on the field
// opens the list of options (a grid of entries built in the "list" node), a tap on an entry
// selects it, closes the list and fires on_value_changed with the entry's position.

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"
#include "platform/input/PointerTarget.h"

namespace pw {
class FieldReader;
}

namespace pennywhim {

class SimpleDropdown : public pw::Behaviour, public pw::PointerTarget {
 public:
  const char* TypeName() const override { return "SimpleDropdown"; }
  pw::Status Configure(pw::FieldReader& reader);

  void SetOptions(std::vector<std::string> options);
  const std::vector<std::string>& options() const { return options_; }
  int value() const { return value_; }
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  std::function<void(int)> on_value_changed;

  bool expanded() const;
  void Show();
  void Hide();
  // The entry node of option `index` ("Item_<index>" under the list), once built.
  pw::Node* Entry(int index) const;

  void OnPointerClick(const pw::PointerEventData& e) override;
  bool AcceptsPointer() const override { return is_active_and_enabled(); }

 private:
  void Build();
  void RefreshCaption();

  pw::NodeRef caption_;
  pw::NodeRef list_;
  std::string item_sprite_;
  std::string check_sprite_;
  int columns_ = 2;
  pw::Vec2 item_size_{300, 80};
  float font_size_ = 36;
  std::vector<std::string> options_;
  int value_ = 0;
  bool built_ = false;
};

}  // namespace pennywhim
