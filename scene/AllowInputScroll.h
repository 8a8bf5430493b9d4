#pragma once
// A text field inside a scrolling list (the title of each saved scene's row): a drag that
// starts on the field scrolls the list, a tap on its text edits it, a press elsewhere ends the
// edit. Put it before the InputField on the field's node, so it takes the field's presses:
//   {"type": "AllowInputScroll"}, {"type": "InputField", ...}
// The list is the ScrollView of the nearest node above tagged "ScrollSceneSave".

#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"
#include "platform/input/PointerTarget.h"

namespace pw {
class InputField;
class ScrollView;
}  // namespace pw

namespace pennywhim {

class AllowInputScroll : public pw::Behaviour, public pw::PointerTarget {
 public:
  static constexpr const char* kScrollTag = "ScrollSceneSave";

  pw::ScrollView* MainScroll() const { return main_scroll_.get(); }
  pw::InputField* inputField() const { return input_field_.get(); }
  bool available() const { return isAvaliable; }
  bool hover() const { return isHover; }

  void OnPointerDown(const pw::PointerEventData& e) override;
  void OnPointerUp(const pw::PointerEventData& e) override;
  void OnPointerEnter(const pw::PointerEventData& e) override { isHover = true; }
  void OnPointerExit(const pw::PointerEventData& e) override { isHover = false; }
  bool HandlesDrag() const override { return true; }
  void OnDragBegin(const pw::PointerEventData& e) override;
  void OnDrag(const pw::PointerEventData& e) override;
  void OnDragEnd(const pw::PointerEventData& e) override;
  bool HandlesScroll() const override { return true; }
  void OnScroll(const pw::PointerEventData& e) override;
  bool AcceptsPointer() const override { return is_active_and_enabled(); }
  const char* TypeName() const override { return "AllowInputScroll"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  bool Editable() const;
  void SwitchOff();

  pw::Ref<pw::ScrollView> main_scroll_;
  pw::Ref<pw::InputField> input_field_;
  pw::NodeRef textField;
  // A press on the text may start editing on release; a drag takes that back.
  bool isAvaliable = false;
  bool isHover = false;
  // Whether the field was meant to take typing at all (it is switched off between edits).
  bool editable_ = false;
};

}  // namespace pennywhim
