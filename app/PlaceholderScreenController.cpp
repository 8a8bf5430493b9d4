/*
 * Runs a screen that has little of its own: it sets up the device and music on starting, then
 * waits for the back key or a button. Moves to another screen go through Go, which stores the
 * target in the singleton and loads the loading screen. The settings and promotion windows are
 * reached through node references and opened in place.
 */
#include "app/PlaceholderScreenController.h"

#include "app/MoreAppsController.h"
#include "app/SettingController.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/ScreenManager.h"

namespace pennywhim {

pw::Status PlaceholderScreenController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"GO_Settings", "GO_MoreApps"}); !st) return st;
  if (pw::Status st = reader.NodeReference("GO_Settings", GO_Settings); !st) return st;
  return reader.NodeReference("GO_MoreApps", GO_MoreApps);
}

void PlaceholderScreenController::PublishCallbacks(pw::CallbackTable& table) {
  table.AddInt("Go", [this](int state) { Go(state); });
  table.Add("OnClickSettings", [this] { OnClickSettings(); });
  table.Add("OnClickMoreApps", [this] { OnClickMoreApps(); });
}

void PlaceholderScreenController::Start() {
  Singleton* s = Singleton::Get();
  if (!s) return;
  if (pw::Device* device = s->services_of_app().device) {
    device->SetKeepAwake(true);
    device->SetMultiTouch(false);
  }
  s->PlayMusic();
}

void PlaceholderScreenController::Update() {
  if (!services() || !services()->input || !services()->input->KeyDown(pw::Key::Back)) return;
  Singleton* s = Singleton::Get();
  // Blocked touch also holds back the key: without this check one press could close a window and
  // leave the screen too.
  if (s && s->GetTouchBlocked()) return;
  Exit();
}

void PlaceholderScreenController::Go(int load_state) {
  if (SoundsController* sounds = SoundsController::OfScreen(node())) sounds->PlayClick();
  // Stored before Load, so the target is in place by the time the loading screen starts.
  if (Singleton* s = Singleton::Get()) s->SetLoadState(load_state);
  if (services() && services()->screens) services()->screens->Load("03.Loading");
}

void PlaceholderScreenController::OnClickSettings() {
  if (SoundsController* sounds = SoundsController::OfScreen(node())) sounds->PlayClick();
  // A missing node, or a node without the window's component, leaves a click that sounds but opens
  // nothing.
  if (auto* window = GO_Settings ? GO_Settings->GetComponent<SettingController>() : nullptr) {
    window->Open();
  }
}

void PlaceholderScreenController::OnClickMoreApps() {
  if (SoundsController* sounds = SoundsController::OfScreen(node())) sounds->PlayClick();
  if (auto* window = GO_MoreApps ? GO_MoreApps->GetComponent<MoreAppsController>() : nullptr) {
    window->Open();
  }
}

}  // namespace pennywhim
