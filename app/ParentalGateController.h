#pragma once
// The grown-up check in front of everything that leaves the app: store pages, the maker's pages,
// promoted apps, the privacy policy in a browser, the share sheet. A screen hands the action to
// Guard; the gate asks for three digits named in words in the current language ("seven, two,
// nine") on a keypad whose digits stay in one fixed order, so the layout gives nothing away and a
// child who cannot read yet cannot pass. Only a solved gate runs the action, once, after the window
// has shrunk away; closing it, the back key or three wrong answers drop the action. Every opening
// asks a new question and nothing is remembered between openings.
//
// The window is not part of any layout: Guard builds it from "Prefab/Window_ParentalGate" under the
// current screen's root the first time that screen needs it (it goes with the screen), with a
// canvas order above every other window. Builds for grown-ups (PW_PARENTAL_GATE=0) run the action
// at once.
//
// A share flow guards its hand-over with one line:
//   ParentalGateController::Guard([=] { share_sheet(picture); });
// Saving to the gallery stays on the device and is not guarded.

#include <array>
#include <functional>
#include <string>

#include "app/WindowController.h"

#ifndef PW_PARENTAL_GATE
#define PW_PARENTAL_GATE 1
#endif

namespace pennywhim {

class ParentalGateController : public WindowController {
 public:
  static constexpr bool kEnabled = PW_PARENTAL_GATE != 0;
  static constexpr int kDigits = 3;
  static constexpr int kMaxWrong = 3;
  static constexpr const char* kTemplate = "Prefab/Window_ParentalGate";
  static constexpr const char* kRootName = "Window_ParentalGate";

  // Returns a number in [0, bound); tests install a fixed sequence.
  using RandomSource = std::function<int(int bound)>;
  using Task = std::array<int, kDigits>;

  // Runs `action` once a grown-up has solved the gate on the current screen. False when nothing
  // was asked: no screen to show the gate on, or a gate already open (its own action stays).
  static bool Guard(std::function<void()> action);
  // Guard for handing `url` to the system.
  static bool GuardUrl(const std::string& url);
  // The gate of the current screen, or null before a screen has needed one.
  static ParentalGateController* Current();
  // An empty source restores the default (seeded from the system).
  static void SetRandomSource(RandomSource source);

  const char* TypeName() const override { return "ParentalGateController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  // Opens the gate for `action` with a new question; false while it is already open.
  bool Ask(std::function<void()> action);
  void OnClickDigit(int digit);

  const Task& task() const { return task_; }
  int entered() const { return entered_; }
  int wrong() const { return wrong_; }
  bool pending() const { return static_cast<bool>(pending_); }
  // The question as shown: the digits' words in `language`, joined by its separator.
  static std::string TaskText(const Task& task, int language);

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  bool YieldsToGate() const override { return false; }
  void OnShow() override;
  void OnHide() override;

 private:
  static ParentalGateController* Mount();
  void NewTask();
  void ShowProgress();

  pw::NodeRef Txt_Task, GO_Wrong;
  std::array<pw::NodeRef, kDigits> GO_Slot;
  std::function<void()> pending_;
  Task task_{};
  int entered_ = 0;
  int wrong_ = 0;
  bool solved_ = false;
};

}  // namespace pennywhim
