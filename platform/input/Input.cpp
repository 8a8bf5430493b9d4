/*
 * Folds the event stream into state that can be polled. BeginFrame clears what belongs to one
 * frame, while held keys, pressed pointers, last positions, composition and the quit request carry
 * over.
 */
#include "platform/input/Input.h"

namespace pw {

void Input::BeginFrame() {
  went_down_.clear();
  went_up_.clear();
  text_.clear();
  events_.clear();
}

void Input::Feed(const InputEvent& event) {
  events_.push_back(event);
  if (const auto* key = std::get_if<KeyEvent>(&event)) {
    if (key->down) {
      // Auto-repeat is no new press. A key tapped within one frame reads as down and up, but not
      // held.
      if (!key->repeat) went_down_.insert(key->key);
      held_.insert(key->key);
    } else {
      went_up_.insert(key->key);
      held_.erase(key->key);
    }
  } else if (const auto* text = std::get_if<TextInputEvent>(&event)) {
    text_ += text->utf8;
    // Committed text replaces what was being composed, so the composition ends here.
    composition_.clear();
  } else if (const auto* editing = std::get_if<TextEditingEvent>(&event)) {
    composition_ = editing->utf8;
  } else if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
    positions_[pointer->pointer_id] = pointer->position;
    if (pointer->phase == PointerPhase::Down) pressed_.insert(pointer->pointer_id);
    if (pointer->phase == PointerPhase::Up || pointer->phase == PointerPhase::Cancel) {
      pressed_.erase(pointer->pointer_id);
    }
  } else if (std::holds_alternative<QuitEvent>(event)) {
    quit_ = true;
  }
}

Vec2 Input::PointerPosition(int id) const {
  auto it = positions_.find(id);
  return it == positions_.end() ? Vec2{} : it->second;
}

}  // namespace pw
