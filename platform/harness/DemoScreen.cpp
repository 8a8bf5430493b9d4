/*
 * Flips two arrows and bounces the button on a click that arrives through the callback table, and
 * polls the back key every Update to show a running count in the caption.
 */
#include "platform/harness/DemoScreen.h"

#include "platform/core/Text.h"
#include "platform/engine/Engine.h"

namespace pw {

void DemoController::PublishCallbacks(CallbackTable& table) {
  table.Add("OnClickMirror", [this] { OnClickMirror(); });
}

void DemoController::OnClickMirror() {
  ++mirror_clicks_;
  for (const char* name : {"Sprite_Arrow", "Sprite_Arrow_Mirrored"}) {
    if (Node* arrow = node()->FindInSubtree(name)) {
      Vec3 s = arrow->scale();
      // Only x changes sign, so a second click undoes the first: 1 becomes -1, then 1 again.
      arrow->set_scale({-s.x, s.y, s.z});
    }
  }
  if (Node* button = node()->FindInSubtree("Button_Mirror"); button && services()->tweens) {
    // Cancelled first, or a tween left from a quick earlier click would compete with the new one
    // for the button's scale.
    services()->tweens->CancelAll(button);
    button->set_scale({0.9f, 0.9f, 1});
    services()->tweens->Scale(button, {1, 1, 1}, 0.25f).SetEase(Ease::OutBack).SetUnscaledTime();
  }
}

void DemoController::Update() {
  if (services()->input && services()->input->KeyDown(Key::Back)) {
    ++back_presses_;
    if (Text* caption = node()->FindChild<Text>("Txt_Caption")) {
      caption->text = "Back pressed " + std::to_string(back_presses_) + " time(s).";
    }
  }
}

void RegisterDemoScreen(Engine& engine) {
  engine.screen_registry().Register(
      {"Demo", "Demo/Screen", [] { return std::make_unique<DemoController>(); }});
}

}  // namespace pw
