/*
 * Takes a popup from shown to hidden: Open activates the node, OnEnable grows it from nothing, and
 * a close request passes through StartClose to a shrink that ends in CallbackShowOff. The members
 * shown_, closing_ and raised_ track the stage, so repeated or late requests fall through. With no
 * tween service both changes happen at once.
 */
#include "app/WindowController.h"

#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/input/Input.h"
#include "platform/screen/FieldReader.h"
#include "platform/tasks/TweenRunner.h"
#include "platform/widgets/Dropdown.h"

namespace pennywhim {

void WindowController::PublishCallbacks(pw::CallbackTable& table) {
  table.Add("OnClickClose", [this] { OnClickClose(); });
}

pw::Status WindowController::ConfigureWindow(pw::FieldReader& reader) {
  return reader.NodeReference("GO_Panel", panel_);
}

Singleton* WindowController::S_Singleton() const { return Singleton::Get(); }

SoundsController* WindowController::SC_Sounds() const {
  if (!sounds_) sounds_ = SoundsController::OfScreen(node());
  return sounds_.get();
}

// Reads the laid-out scale before OnEnable sets it to zero, since that is the size to grow back
// to. A window laid out at zero would never become visible, so it gets 1 instead.
void WindowController::Awake() {
  full_scale_ = node()->scale();
  if (full_scale_.x == 0 && full_scale_.y == 0) full_scale_ = {1, 1, 1};
}

void WindowController::Open() {
  SetFlag(true);
  raised_ = true;
  node()->SetActive(true);
}

void WindowController::OnEnable() {
  shown_ = true;
  closing_ = false;
  if (services() && services()->tweens) {
    services()->tweens->CancelAll(node());
    node()->set_scale({0, 0, 0});
    services()
        ->tweens->Scale(node(), full_scale_, kGrowSeconds)
        .SetEase(pw::Ease::OutBack)
        .SetUnscaledTime();
  } else {
    node()->set_scale(full_scale_);
  }
  OnShow();
  if (pw::Node* panel = panel_.get()) panel->SetActive(true);
}

void WindowController::OnClickClose() {
  if (SoundsController* s = SC_Sounds()) s->PlayClick();
  StartClose();
}

void WindowController::StartClose() {
  if (!shown_ || closing_) return;  // one close per showing, however often it is asked for
  closing_ = true;
  if (services() && services()->tweens) {
    services()->tweens->CancelAll(node());
    services()
        ->tweens->Scale(node(), {0, 0, 0}, kCloseSeconds)
        .SetEase(pw::Ease::InBack)
        .SetUnscaledTime()
        .OnComplete([self = pw::Ref<WindowController>(this)] {
          // The window may be gone when the tween ends, so the callback tests its reference first.
          if (self) self->CallbackShowOff();
        });
  } else {
    CallbackShowOff();
  }
}

void WindowController::CallbackShowOff() {
  if (!shown_) return;
  // Cleared before the calls below, so a CallbackShowOff made from inside one of them returns at
  // the test above.
  shown_ = false;
  closing_ = false;
  SetFlag(false);
  raised_ = false;
  node()->SetActive(false);
  if (pw::Node* panel = panel_.get()) panel->SetActive(false);
  OnHide();
}

void WindowController::OnDestroy() {
  // raised_ covers a window opened but not yet shown, shown_ one whose opener raised the flag
  // without Open; otherwise the flag is not this window's to lower.
  if (!shown_ && !raised_) return;
  shown_ = closing_ = raised_ = false;
  SetFlag(false);
}

void WindowController::Update() {
  if (!shown_ || !services() || !services()->input) return;
  if (!services()->input->KeyDown(pw::Key::Back) || !GetFlag() || !BackKeyCloses()) return;
  if (YieldsToGate() && S_Singleton() && S_Singleton()->GetShowParentalGate()) return;
  // An open list over the window takes the key first; the window stays.
  if (HideOpenList(*node())) {
    services()->input->ConsumeKey(pw::Key::Back);
    return;
  }
  OnClickClose();
}

// Depth first, the node before its children, stopping at the first shown list, so one key press
// hides one list.
bool WindowController::HideOpenList(pw::Node& under) {
  if (auto* list = under.GetComponent<pw::Dropdown>(); list && list->shown()) {
    list->Hide();
    return true;
  }
  for (std::size_t i = 0; i < under.child_count(); ++i) {
    if (HideOpenList(*under.child(i))) return true;
  }
  return false;
}

}  // namespace pennywhim
