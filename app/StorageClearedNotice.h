#pragma once
// Said once, on the menu, when the browser cleared the works it kept between two visits
// (platform/storage/Keeping.h): the app starts on empty stores as on a first visit, and this
// window tells the child (and the grown-up) what happened and where a backup comes back in. Not
// part of any layout: Show builds it from "Prefab/Window_StorageCleared" under the screen's root.
// While up it is the screen's message window (the info flag), so the menu's back key closes it
// rather than quitting.

#include "app/WindowController.h"

namespace pennywhim {

class StorageClearedNotice : public WindowController {
 public:
  static constexpr const char* kTemplate = "Prefab/Window_StorageCleared";
  static constexpr const char* kRootName = "Window_StorageCleared";

  // Builds the window under `screen_root` and opens it. False when it could not be built.
  static bool Show(pw::Node& screen_root);

  const char* TypeName() const override { return "StorageClearedNotice"; }
  pw::Status Configure(pw::FieldReader& reader);

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  void OnShow() override;
};

}  // namespace pennywhim
