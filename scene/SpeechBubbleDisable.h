#pragma once
// Switches a speech bubble's text field off again once editing ends, so later touches on the
// bubble grab and drag it instead of editing. The bubble's template binds the field's end of
// editing to DisableSpeechBubble:
//   {"type": "InputField", "onEndEdit": "DisableSpeechBubble"},
//   {"type": "SpeechBubbleDisable", "IF_SpeechBubble": {"node": "InputField"}}

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"

namespace pw {
class FieldReader;
class InputField;
}  // namespace pw

namespace pennywhim {

class SpeechBubbleDisable : public pw::Behaviour {
 public:
  void DisableSpeechBubble();
  pw::InputField* field() const;

  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& r);
  const char* TypeName() const override { return "SpeechBubbleDisable"; }

 private:
  pw::NodeRef IF_SpeechBubble;  // the node of the field; this node when not given
};

}  // namespace pennywhim
