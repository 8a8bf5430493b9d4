/*
 * Looks the input field up afresh on each call and turns off its interactable flag, reached
 * directly or through the published callback name.
 */
#include "scene/SpeechBubbleDisable.h"

#include "platform/core/Node.h"
#include "platform/screen/FieldReader.h"
#include "platform/widgets/InputField.h"

namespace pennywhim {

pw::InputField* SpeechBubbleDisable::field() const {
  // Falls back to this component's own node; null when that has no InputField, so callers must
  // test it.
  pw::Node* n = IF_SpeechBubble ? IF_SpeechBubble.get() : node();
  return n ? n->GetComponent<pw::InputField>() : nullptr;
}

void SpeechBubbleDisable::DisableSpeechBubble() {
  if (pw::InputField* f = field()) f->SetInteractable(false);
}

void SpeechBubbleDisable::PublishCallbacks(pw::CallbackTable& table) {
  table.Add("DisableSpeechBubble", [this] { DisableSpeechBubble(); });
}

pw::Status SpeechBubbleDisable::Configure(pw::FieldReader& r) {
  if (pw::Status st = r.OnlyKnown({"IF_SpeechBubble"}); !st) return st;
  return r.NodeReference("IF_SpeechBubble", IF_SpeechBubble);
}

}  // namespace pennywhim
