#include "app/TutorialBook.h"

#include <cctype>

#include "app/Singleton.h"

namespace pennywhim {
namespace {

constexpr Go2 S = Go2::kShown;
constexpr Go2 H = Go2::kHidden;
constexpr Go2 U = Go2::kUnchanged;

// An entry with U depends on the way the reader came: page 7 here leaves GO_2 hidden when reached
// from page 6.
constexpr TutorialPage kAvatarPages[] = {
    {S, true}, {H, false}, {H, true}, {S, true}, {S, true}, {H, false}, {U, true},
};
constexpr TutorialPage kScenePages[] = {
    {U, true}, {S, true},  {H, false}, {H, true}, {S, true}, {U, true},
    {S, true}, {H, false}, {S, true},  {S, true}, {H, true},
};
constexpr TutorialPage kStudioPages[] = {
    {H, true}, {S, true}, {U, true}, {S, true}, {H, true}, {H, false}, {S, true},
};

// Below this API level pictures and movies go into the app's own gallery folders; from it on the
// platform bridge puts them into the device's picture collection.
constexpr int kSharedCollectionsSdk = 29;
constexpr int kAppStore = 2;

}  // namespace

const TutorialBook kAvatarTutorial{"ATutorialController", 'A', kAvatarPages,
                                   &Singleton::GetATutorial, &Singleton::SetATutorial};
const TutorialBook kSceneTutorial{
    "STutorialController", 'B', kScenePages, &Singleton::GetSTutorial, &Singleton::SetSTutorial,
    /*store_page=*/10};
const TutorialBook kStudioTutorial{"MTutorialController", 'C', kStudioPages,
                                   &Singleton::GetMTutorial, &Singleton::SetMTutorial};

std::string TutorialBook::CapturePath(int page) const {
  return "Tutorial/" + std::string(1, letter) + std::to_string(page);
}

std::string TutorialBook::CapturePath(int page, const std::string& language_code) const {
  if (language_code.empty() || language_code == "en") return CapturePath(page);
  return "Tutorial/" + language_code + "/" + std::string(1, letter) + std::to_string(page);
}

// Page 3 of the book with letter 'B' gives "tutorial_b3".
std::string TutorialBook::Key(int page) const {
  return "tutorial_" +
         std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))) +
         std::to_string(page);
}

// The range check comes before the table access. For page 10 of the scene book, market 2 gives
// "tutorial_b10_2_album"; other markets give "_2_folders" at API level 28 and "_2_pictures" at 29.
std::string TutorialBook::SecondKey(int page, int market, int android_sdk) const {
  if (page < 1 || page > page_count() || !pages[page - 1].second_paragraph) return "";
  if (page != store_page) return Key(page) + "_2";
  if (market == kAppStore) return Key(page) + "_2_album";
  return Key(page) + (android_sdk < kSharedCollectionsSdk ? "_2_folders" : "_2_pictures");
}

}  // namespace pennywhim
