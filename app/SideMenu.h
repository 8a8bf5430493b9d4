#pragma once
// The side menu of a work screen (avatar maker, scene, studio): a panel over the screen
// ("GO_MenuPanel", a tap on it closes the menu) and the list of entries ("GO_SubMenu"). The
// entries every screen has open the shell's windows: settings, the screen's tutorial and more
// apps. A screen's own entries (reset, save/load, leaving) close the menu first, then do their
// part. The menu is a part of its screen's controller, which hands it its layout nodes.

#include <functional>
#include <span>
#include <vector>

#include "platform/core/Node.h"

namespace pw {
class CallbackTable;
}

namespace pennywhim {

class SideMenu {
 public:
  // The controller's own node handles (filled from its layout fields), read when used.
  struct Nodes {
    const pw::NodeRef* panel;
    const pw::NodeRef* entries;
    const pw::NodeRef* settings_window;
    const pw::NodeRef* tutorial_window;
    const pw::NodeRef* more_apps_window;
  };

  // `captions` are the entries' text nodes and `caption_keys` their keys in the text tables, in
  // the same order: they show the current language each time the menu opens.
  SideMenu(Nodes nodes, std::vector<const pw::NodeRef*> captions,
           std::span<const char* const> caption_keys, std::function<void()> play_click);

  // Binds the common entries: OnClickMenu (opens or closes), OnClickSetting, OnClickTutorial,
  // OnClickMoreApps.
  void Publish(pw::CallbackTable& table);

  bool open() const { return open_; }
  // With a click; opening shows the captions in the language chosen now.
  void Toggle();
  void Close();
  // The back key: an open menu closes (with a click) and takes the key; false when closed.
  bool Back();

  void OpenSettings();
  // The tutorial window plays its own click as it opens.
  void OpenTutorial();
  void OpenMoreApps();

 private:
  void ShowCaptions();

  Nodes nodes_;
  std::vector<const pw::NodeRef*> captions_;
  std::span<const char* const> caption_keys_;
  std::function<void()> play_click_;
  bool open_ = false;
};

}  // namespace pennywhim
