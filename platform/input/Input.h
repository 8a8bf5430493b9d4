#pragma once
// What happened this frame, for behaviours that poll: keys that went down or up, text typed,
// pointer positions. The loop calls BeginFrame, then Feed for each event.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"

namespace pw {

class Input {
 public:
  void BeginFrame();
  void Feed(const InputEvent& event);

  bool KeyDown(Key key) const { return went_down_.count(key) != 0; }
  bool KeyUp(Key key) const { return went_up_.count(key) != 0; }
  bool KeyHeld(Key key) const { return held_.count(key) != 0; }
  // The key's press this frame was handled: behaviours updated later do not see it go down.
  void ConsumeKey(Key key) { went_down_.erase(key); }
  const std::string& text_typed() const { return text_; }
  // The input method's text being composed now (empty when none), kept across frames.
  const std::string& composition() const { return composition_; }
  // Whether a text field wants typed text (and, on a phone, the keyboard shown); the loop turns
  // the platform's text input on and off to match at the end of the frame.
  void RequestTextInput(bool on) { text_input_wanted_ = on; }
  bool text_input_wanted() const { return text_input_wanted_; }
  bool quit_requested() const { return quit_; }
  // Whether pointer `id` is pressed, and where it last was.
  bool PointerPressed(int id) const { return pressed_.count(id) != 0; }
  Vec2 PointerPosition(int id) const;
  const std::vector<InputEvent>& events() const { return events_; }

 private:
  std::set<Key> went_down_, went_up_, held_;
  std::set<int> pressed_;
  std::map<int, Vec2> positions_;
  std::string text_;
  std::string composition_;
  bool text_input_wanted_ = false;
  std::vector<InputEvent> events_;
  bool quit_ = false;
};

}  // namespace pw
