/*
 * Splits pointer input on a text field between scrolling the surrounding list and editing. Start
 * finds the scroll view and the field and switches the field off; a press on it sets isAvaliable,
 * and a release without a drag switches it on. Drag and scroll events go to the scroll view
 * whether or not the field is editable.
 */
#include "scene/AllowInputScroll.h"

#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/input/Input.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/ScrollView.h"

namespace pennywhim {

void AllowInputScroll::Start() {
  for (pw::Node* n = node()->parent(); n; n = n->parent()) {
    // The search ends at the first tagged node even if it has no ScrollView; main_scroll_ then
    // stays empty and drags move nothing.
    if (n->tag() == kScrollTag) {
      if (auto* scroll = n->GetComponent<pw::ScrollView>()) main_scroll_ = scroll;
      break;
    }
  }
  if (auto* field = node()->GetComponent<pw::InputField>()) {
    input_field_ = field;
    textField = field->text_component ? field->text_component.get() : nullptr;
    // Falls back to the first child; with no children, presses are still matched against the node
    // itself.
    if (!textField) {
      for (const auto& child : node()->children()) {
        textField = child.get();
        break;
      }
    }
    // Must be read before SwitchOff, which would make each field look uneditable.
    editable_ = field->interactable();
    SwitchOff();
  }
}

bool AllowInputScroll::Editable() const { return editable_ && input_field_; }

void AllowInputScroll::SwitchOff() {
  if (input_field_) input_field_->SetInteractable(false);
}

void AllowInputScroll::Update() {
  // A press elsewhere ends the edit.
  if (!Editable() || !input_field_->interactable() || isHover) return;
  const pw::Services* s = services();
  if (s && s->input && s->input->PointerPressed(0)) SwitchOff();
}

void AllowInputScroll::OnPointerDown(const pw::PointerEventData& e) {
  if (!Editable()) return;
  bool on_text = false;
  // The hit may lie deeper than the text, so its ancestors are tried too.
  for (pw::Node* n = e.hit; n; n = n->parent()) {
    if (n == textField.get() || n == node()) {
      on_text = true;
      break;
    }
  }
  if (on_text) isAvaliable = true;
}

void AllowInputScroll::OnPointerUp(const pw::PointerEventData& e) {
  if (!Editable() || !isAvaliable || e.dragging) return;
  // Interactable again before Activate, since the field rests switched off between edits.
  input_field_->SetInteractable(true);
  input_field_->Activate();
  input_field_->SelectAll();
}

void AllowInputScroll::OnDragBegin(const pw::PointerEventData& e) {
  // Forwarded before the Editable check, so a read-only field still scrolls the list.
  if (main_scroll_) main_scroll_->OnDragBegin(e);
  if (!Editable()) return;
  SwitchOff();
  isAvaliable = false;
}

void AllowInputScroll::OnDrag(const pw::PointerEventData& e) {
  if (main_scroll_) main_scroll_->OnDrag(e);
}

void AllowInputScroll::OnDragEnd(const pw::PointerEventData& e) {
  if (main_scroll_) main_scroll_->OnDragEnd(e);
  if (!Editable()) return;
  SwitchOff();
  isAvaliable = true;
}

void AllowInputScroll::OnScroll(const pw::PointerEventData& e) {
  if (main_scroll_) main_scroll_->OnScroll(e);
}

}  // namespace pennywhim
