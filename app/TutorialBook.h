#pragma once
// The pages of the three tutorials, one table per tutorial: how many pages, what each page does
// to the window's GO_2 node, whether it has a second paragraph, and where its screenshot and
// texts live. The window (TutorialController) reads nothing else, so a tutorial is its table.
//
// Resource and text names, for page n of the tutorial with letter L (A avatar, B scene, C studio):
//   screenshot "Tutorial/<code>/<L><n>" in the language whose text tables carry that code ("ja",
//   "th", ...), "Tutorial/<L><n>" in English and wherever a language's own is missing
//   texts "tutorial_<l><n>_title", "_1", "_2"
// The scene tutorial's page 10 names where pictures and movies go, which depends on the store
// edition and the Android API level; its second paragraph has three texts ("_2_album",
// "_2_folders", "_2_pictures") instead of one.

#include <span>
#include <string>

namespace pennywhim {

class Singleton;

// What a page does to GO_2; kUnchanged keeps what the page drawn before it left.
enum class Go2 { kShown, kHidden, kUnchanged };

struct TutorialPage {
  Go2 go2;
  bool second_paragraph;
};

struct TutorialBook {
  const char* controller;  // the component type the layouts name
  char letter;
  std::span<const TutorialPage> pages;
  // The first-visit flag in the global state; its setter stores and flushes at once.
  bool (Singleton::*first_visit)() const;
  void (Singleton::*set_first_visit)(bool);
  int store_page = 0;  // the page whose second paragraph depends on where files are saved (0: none)

  int page_count() const { return static_cast<int>(pages.size()); }
  // The English screenshot, which every language falls back to.
  std::string CapturePath(int page) const;
  // The screenshot taken in the language of that code ("ja"); English's is CapturePath(page).
  std::string CapturePath(int page, const std::string& language_code) const;
  std::string TitleKey(int page) const { return Key(page) + "_title"; }
  std::string FirstKey(int page) const { return Key(page) + "_1"; }
  // The second paragraph's text key, or "" where the page has none.
  std::string SecondKey(int page, int market, int android_sdk) const;

 private:
  std::string Key(int page) const;
};

extern const TutorialBook kAvatarTutorial;  // ATutorialController, 7 pages
extern const TutorialBook kSceneTutorial;   // STutorialController, 11 pages
extern const TutorialBook kStudioTutorial;  // MTutorialController, 7 pages

}  // namespace pennywhim
