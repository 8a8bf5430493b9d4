// The scene screen's controls and its message dialog, on the real screen headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Singleton.h"
#include "app/TextRef.h"
#include "platform/core/Image.h"
#include "platform/image/PngCodec.h"
#include "platform/widgets/ScrollView.h"
#include "records/RecordStore.h"
#include "scene/SInfoController.h"
#include "scene/SceneControls.h"
#include "tests/gif/support/GifComposite.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

namespace fs = std::filesystem;

// Gives an empty string for a missing node, a node without an image and an image without a sprite,
// so a wrong path shows up as a failed comparison of names and not as a crash.
std::string SpriteOf(pw::Node* n) {
  auto* image = n ? n->GetComponent<pw::Image>() : nullptr;
  return image && image->sprite ? image->sprite->name : "";
}

// Each test calls EnterScreen first: ctl() and info() dereference pointers that stay null until it
// has run.
class SceneScreenTest : public StageTest {
 protected:
  void EnterScreen(int saved_scenes = 0) {
    // The process id and the test's name keep tests that run at the same time in separate folders.
    gallery_ = fs::temp_directory_path() /
               ("pw_scene_gallery_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, since the picture and
    // movie tests expect exactly one file in their folder.
    fs::remove_all(gallery_);
    // Set before the screen is entered, so the app finds the test's folder in place of the real
    // gallery from its first moment.
    setenv("PENNYWHIM_GALLERY_DIR", gallery_.c_str(), 1);
    Enter([saved_scenes](const fs::path& data) {
      // Readable scenes: the list built on entry sets unreadable files aside.
      pw::Storage storage(data);
      SceneStore store(storage);
      SSaveData scene;
      scene.SSceneImage = AvatarPictureText(8, 8, {10, 20, 30, 255});
      // Fills slots 0 up to saved_scenes - 1 with the same scene; with the default of 0 nothing is
      // written.
      for (int i = 0; i < saved_scenes; ++i) ASSERT_TRUE(store.Write(i, scene).ok());
    });
    // Both pointers are borrowed from the current screen's root, so they are of use only while
    // that screen is up.
    controls_ = h().engine().screens().current_root()->GetComponent<SceneControls>();
    ASSERT_TRUE(controls_);
    info_ = controls_->SIC_Controller();
    ASSERT_TRUE(info_);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the variable would otherwise reach the
    // tests that run after this one.
    unsetenv("PENNYWHIM_GALLERY_DIR");
    fs::remove_all(gallery_);
  }
  SceneControls& ctl() { return *controls_; }
  SInfoController& info() { return *info_; }
  pw::Node* N(const char* path) { return run().Node(path); }
  // False for a missing node as well as for one that is hidden itself or through a parent.
  bool Shown(const char* path) {
    pw::Node* n = N(path);
    return n && n->active_in_hierarchy();
  }
  // The dialog's actions, counted.
  std::map<std::string, int> CountActions() {
    std::map<std::string, int> counts;
    // A reference, so the assignments replace the dialog's real actions: from here on an accepted
    // question is counted, and nothing is reset, deleted or left. Tests that need the real effect
    // don't call this.
    SInfoActions& a = info().actions();
    a.Exit = [this] { ++calls_["Exit"]; };
    a.Init = [this] { ++calls_["Init"]; };
    a.DeleteAllItems = [this] { ++calls_["DeleteAllItems"]; };
    a.AvatarAddEdit = [this] { ++calls_["AvatarAddEdit"]; };
    a.AvatarDelete = [this] { ++calls_["AvatarDelete"]; };
    a.GoStudio = [this] { ++calls_["GoStudio"]; };
    // The arguments become part of the key, so a wrong slot fails the comparison too: SaveData(4,
    // 1) is counted under "SaveData4,1".
    a.SceneDelete = [this](int i) { ++calls_["SceneDelete" + std::to_string(i)]; };
    a.SaveData = [this](int i, int f) {
      ++calls_["SaveData" + std::to_string(i) + "," + std::to_string(f)];
    };
    a.StopMusic = [this] { ++calls_["StopMusic"]; };
    return counts;
  }

  fs::path gallery_;
  SceneControls* controls_ = nullptr;
  SInfoController* info_ = nullptr;
  // Holds a key only once its action has run. Reading with [] adds the key with 0, which matters
  // wherever the whole map is compared or checked for being empty.
  std::map<std::string, int> calls_;
};

// Each question, accepted: its action exactly once, and only after the dialog has shrunk away.
TEST_F(SceneScreenTest, EachAcceptedQuestionRunsItsActionOnceAfterClosing) {
  EnterScreen();
  // ask opens the question, accept is the button it must show, answer presses that button, and
  // expected is the complete set of calls afterwards.
  struct Case {
    const char* name;
    std::function<void(SInfoController&)> ask;
    SInfoController::Button accept;
    std::function<void(SInfoController&)> answer;
    std::map<std::string, int> expected;
  };
  using S = SInfoController;
  // Slots 7 and 4 are remembered by the dialog from the question to the answer, and come out in
  // the keys "SceneDelete7" and "SaveData4,1".
  const Case cases[] = {
      {"reset",
       [](S& s) { s.Warning(0); },
       S::kAccept,
       [](S& s) { s.OnClickWarning(); },
       {{"Init", 1}}},
      {"leave",
       [](S& s) { s.Warning(1); },
       S::kAccept,
       [](S& s) { s.OnClickWarning(); },
       {{"Exit", 1}}},
      {"delete all",
       [](S& s) { s.DeleteAllItems(3); },
       S::kDeleteAllItems,
       [](S& s) { s.OnClickDeleteAllItems(); },
       {{"DeleteAllItems", 1}}},
      {"avatar add",
       [](S& s) { s.AvatarAdd(true); },
       S::kAvatarAdd,
       [](S& s) { s.OnClickAvatarAdd(); },
       {{"StopMusic", 1}, {"AvatarAddEdit", 1}}},
      {"avatar edit",
       [](S& s) { s.AvatarEdit(true); },
       S::kAvatarEdit,
       [](S& s) { s.OnClickAvatarEdit(); },
       {{"StopMusic", 1}, {"AvatarAddEdit", 1}}},
      {"avatar delete",
       [](S& s) { s.AvatarDelete(); },
       S::kAvatarDelete,
       [](S& s) { s.OnClickAvatarDelete(); },
       {{"AvatarDelete", 1}}},
      {"scene delete",
       [](S& s) { s.SceneDelete(7); },
       S::kDeleteSave,
       [](S& s) { s.OnClickDeleteSaveData(); },
       {{"SceneDelete7", 1}}},
      {"overwrite",
       [](S& s) { s.SaveOverwrite(4); },
       S::kOverwrite,
       [](S& s) { s.OnClickOverwrite(); },
       {{"SaveData4,1", 1}}},
      {"studio",
       [](S& s) { s.GoStudio(true); },
       S::kStudio,
       [](S& s) { s.OnClickStudio(); },
       {{"StopMusic", 1}, {"GoStudio", 1}}},
  };
  // All cases share one screen, so each has to end with the dialog closed and no calls counted, or
  // the next one starts from a false state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountActions();
    // Cancelled first: nothing runs.
    c.ask(info());
    // Six frames are 0.1 s, so 20 give the dialog a third of a second to open.
    h().RunFrames(20);
    EXPECT_TRUE(run().state().GetShowInfoPopup());
    EXPECT_TRUE(info().ButtonShown(c.accept));
    EXPECT_TRUE(info().ButtonShown(S::kCancel));
    // A question offers its own button and cancel; the OK button belongs to plain messages.
    EXPECT_FALSE(info().ButtonShown(S::kOkay));
    info().OnClickClose();
    h().RunFrames(40);
    EXPECT_TRUE(calls_.empty());
    EXPECT_FALSE(run().state().GetShowInfoPopup());
    // Accepted, answered twice and the back key on top while it shrinks.
    c.ask(info());
    h().RunFrames(20);
    c.answer(info());
    // The second answer must not run the action again, and the back key after it must not turn the
    // accepted answer into a cancel.
    c.answer(info());
    h().PressBack();
    // Few enough frames that the dialog is still shrinking when the calls are compared.
    h().RunFrames(5);
    std::map<std::string, int> music_only;
    // Stopping the music is the one call that doesn't wait for the dialog to close. It comes with
    // the questions that lead to the avatar editor or the studio.
    if (c.expected.count("StopMusic")) music_only["StopMusic"] = 1;
    EXPECT_EQ(calls_, music_only) << "nothing before the dialog has closed";
    h().RunFrames(40);
    // Comparing whole maps catches a missing call, a repeated one and an action that belongs to
    // another question.
    EXPECT_EQ(calls_, c.expected);
    EXPECT_FALSE(info().ButtonShown(c.accept));
    // Without this the counts would add up, and the next case's check after cancelling would fail.
    calls_.clear();
  }
}

TEST_F(SceneScreenTest, AMessageAskedWhileTheDialogClosesIsShownAfterIt) {
  EnterScreen();
  CountActions();
  info().Warning(0);
  h().RunFrames(20);
  info().OnClickWarning();
  // Two frames leave the dialog in the middle of closing, which is the moment this test is about.
  h().RunFrames(2);
  info().LimitItemMaxcount(100);  // while shrinking
  // The new message is queued and doesn't replace the one that is closing.
  EXPECT_EQ(info().waiting(), 1u);
  // Long enough for the rest of the closing, the accepted reset and the opening of the queued
  // message.
  h().RunFrames(40);
  EXPECT_EQ(calls_["Init"], 1) << "the accepted reset was not cancelled by the new message";
  EXPECT_TRUE(run().state().GetShowInfoPopup());
  EXPECT_EQ(info().text(), "Item max limit reached. : 100");
  EXPECT_TRUE(info().ButtonShown(SInfoController::kOkay));
  EXPECT_FALSE(info().ButtonShown(SInfoController::kAccept));
  h().PressBack();
  h().RunFrames(40);
  EXPECT_FALSE(run().state().GetShowInfoPopup()) << "the back key closes it like OK";
  // Still 1: closing the message with the back key doesn't repeat the reset accepted before it.
  EXPECT_EQ(calls_["Init"], 1);
}

TEST_F(SceneScreenTest, TextsFollowTheLanguageAndTheCompletionLineThePlatform) {
  EnterScreen();
  struct Case {
    int language;
    int sdk;
    std::function<void(SInfoController&)> ask;
    std::string text;
  };
  // The SDK number changes the folder line: 28 names the app's own folder in front of "Pictures",
  // 33 names "Pictures" alone. Language 42 gets the English text, which pins the fallback for a
  // number without texts of its own.
  const Case cases[] = {
      {0, 28, [](SInfoController& s) { s.CompletePicture(); },
       "The captured image is saved in the following folder.\n\nPennywhim/Pictures"},
      {0, 33, [](SInfoController& s) { s.CompletePicture(); },
       "The captured image is saved in the following folder.\n\nPictures"},
      {0, 28, [](SInfoController& s) { s.CompleteMovie(); },
       "The video file is saved in the following folder.\n\nPennywhim/Movies"},
      {10, 0, [](SInfoController& s) { s.AvatarCopy(true); }, "คัดลอกอวตารสำเร็จ"},
      {4, 0, [](SInfoController& s) { s.AvatarCopy(true); }, "套裝已復製。"},
      {42, 0, [](SInfoController& s) { s.FailStudio(); },
       "You need two or more background files to use Studio Mode."},
      {0, 0, [](SInfoController& s) { s.FailPermission(); },
       "Failed to create the image.\n\nPlease check permissions of the app and try again."},
  };
  for (const Case& c : cases) {
    // Language and SDK are set before asking, because the text is put together when the message is
    // asked for.
    run().state().SetLanguage(c.language);
    run().state().SetAndroidSDK(c.sdk);
    c.ask(info());
    // Read without running a frame, so the text must be in place as soon as the message is asked
    // for.
    EXPECT_EQ(info().text(), c.text);
    info().OnClickClose();
    // Lets the dialog close completely; a message asked for while it shrinks would wait, and the
    // next case would read the old text.
    h().RunFrames(40);
  }
  // With these first two arguments the line ends at the app's folder, and the flag makes no
  // difference.
  EXPECT_EQ(SInfoController::LocationLine(2, 0, false), "\n\nPennywhim");
  EXPECT_EQ(SInfoController::LocationLine(2, 0, true), "\n\nPennywhim");
  run().state().SetLanguage(0);
}

TEST_F(SceneScreenTest, TabsTakeTheirImagesAndTheChosenTabScrollsBack) {
  EnterScreen();
  for (int c = 0; c < 8; ++c) {
    sc().OnClickCategory(c);
    for (int k = 0; k < 8; ++k) {
      char want[8];
      // Each tab owns two neighbouring sprites, the even number for idle and the next one for
      // chosen. With tab 3 chosen, tab 3 shows 42 + 6 + 1 = "049", while tab 0 keeps "042" and tab
      // 7 "056".
      std::snprintf(want, sizeof want, "%03d", 42 + 2 * k + (k == c ? 1 : 0));
      EXPECT_EQ(SpriteOf(N(("GO_MenuCategory/Img_Category" + std::to_string(k)).c_str())), want)
          << c << " " << k;
      EXPECT_EQ(Shown(("GO_Category_Items/GO_Category" + std::to_string(k)).c_str()), k == c);
    }
    // Tabs 6 and 7 give the delete button a different image from the other six.
    EXPECT_EQ(SpriteOf(N("GO_ButtonDelete")), c >= 6 ? "060" : "061");
  }
  sc().OnClickCategory(2);
  pw::ScrollView* scroll = sc().PanelScroll(2);
  ASSERT_TRUE(scroll);
  h().RunFrames(30);
  // Scrolled near the end of the list (y 0 is its bottom), the tab glides it back to its first
  // row at the top.
  scroll->SetNormalizedPosition({0, 0.2f});
  // Tab 2 is already chosen, so this second click is the one that asks for the glide.
  sc().OnClickCategory(2);
  h().RunFrames(6);  // 0.1 s
  // Partway between the start at 0.2 and the end at 1: the two bounds rule out both a list that
  // hasn't moved and one that has jumped.
  EXPECT_GT(scroll->normalized_position().y, 0.3f);
  EXPECT_LT(scroll->normalized_position().y, 0.9f);
  h().RunFrames(12);
  // After 18 frames, 0.3 s in all, the position is compared exactly, so the glide has to land on 1
  // and not just near it.
  EXPECT_EQ(scroll->normalized_position().y, 1.0f);
  EXPECT_EQ(sc().current_category(), 2) << "the selection is kept";
}

// Undo and redo sit where nothing else of the screen is: not over the avatar strip, an item
// list or the category bar, so every slot and cell stays reachable.
TEST_F(SceneScreenTest, UndoAndRedoCoverNoListAndNoBar) {
  EnterScreen();
  // Rectangles are taken in world space, so nodes under different parents can be compared. Whether
  // a node is active plays no part, so the lists of tabs that aren't chosen are measured too.
  const auto rect = [&](const std::string& path) {
    pw::Node* n = N(path.c_str());
    EXPECT_TRUE(n) << path;
    return n ? n->WorldTransform().ApplyRect(n->LocalRect()) : pw::RectF{};
  };
  // Strict comparisons, so rectangles that merely touch don't overlap: one spanning x 0 to 10 and
  // one starting at 10 give 10 < 10, which is false.
  const auto overlap = [](const pw::RectF& a, const pw::RectF& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.top() && b.y < a.top();
  };
  std::vector<std::string> others{"GO_MenuCategory"};
  for (int c = 0; c < 8; ++c) others.push_back("GO_Category_Items/GO_Category" + std::to_string(c));
  for (const char* button : {"GO_ButtonUndo", "GO_ButtonRedo"}) {
    for (const std::string& other : others) {
      EXPECT_FALSE(overlap(rect(button), rect(other))) << button << " over " << other;
    }
  }
}

TEST_F(SceneScreenTest, BarSlidesDownAndUpIgnoringTapsOnTheWayAndResetBringsItBack) {
  EnterScreen();
  pw::Node* bar = N("GO_MenuCategory");
  // Taken before the first move, as the reference for both the lowered and the restored position.
  const float y0 = bar->position().y;
  ctl().OnClickToggleMenu();
  EXPECT_EQ(ctl().iMenuClothes(), SceneControls::kMovingDown);
  h().RunFrames(5);
  // Had this tap turned the bar round, it would not end up hidden and exactly 300 lower.
  ctl().OnClickToggleMenu();  // ignored
  h().RunFrames(40);
  EXPECT_EQ(ctl().iMenuClothes(), SceneControls::kHidden);
  EXPECT_FLOAT_EQ(bar->position().y, y0 - 300);
  EXPECT_EQ(SpriteOf(N("GO_ButtonToggle")), "067");
  // Reset through the dialog: the bar comes back up, the toggle shows "066", tab 0 again.
  sc().OnClickCategory(4);
  // Puts an item on the stage, so the count of 0 at the end shows that the reset really cleared
  // it.
  ASSERT_TRUE(Pick(4, 1));
  // Opens the reset question. The real actions are in place here, so accepting it resets the
  // scene.
  ctl().OnClickInit();
  h().RunFrames(20);
  info().OnClickWarning();
  // A second and a half, to cover the closing dialog, the reset that follows it and the bar's way
  // back up.
  h().RunFrames(90);
  EXPECT_EQ(ctl().iMenuClothes(), SceneControls::kShown);
  EXPECT_FLOAT_EQ(bar->position().y, y0);
  EXPECT_EQ(SpriteOf(N("GO_ButtonToggle")), "066");
  EXPECT_EQ(sc().current_category(), 0);
  EXPECT_EQ(stage().Count(4), 0);
  EXPECT_EQ(SpriteOf(N("GO_ButtonDelete")), "061");
}

TEST_F(SceneScreenTest, DeleteAllAsksForTheKindAndDoesNothingOnBackgroundsAndPresets) {
  EnterScreen();
  // Items of two kinds, so that deleting one kind can be told apart from clearing the whole stage.
  ASSERT_TRUE(Pick(1, 0));
  ASSERT_TRUE(Pick(3, 0));
  sc().OnClickCategory(6);
  ctl().OnClickDelete();
  EXPECT_FALSE(run().state().GetShowInfoPopup());
  sc().OnClickCategory(3);
  ctl().OnClickDelete();
  // The question names the kind of the chosen tab, here tab 3.
  EXPECT_EQ(info().text(), "Are you sure you want to delete all animals?");
  h().RunFrames(20);
  info().OnClickDeleteAllItems();
  h().RunFrames(40);
  EXPECT_EQ(stage().Count(3), 0);
  EXPECT_EQ(stage().Count(1), 1);
}

TEST_F(SceneScreenTest, BackKeyActsOnlyWhenNoWindowIsInTheWay) {
  EnterScreen();
  ctl().OnClickFullScreen();
  h().RunFrames(2);
  EXPECT_TRUE(Shown("GO_ButtonPicture"));
  EXPECT_TRUE(Shown("GO_ButtonFullScreenCancel"));
  EXPECT_FALSE(Shown("GO_MenuCategory"));
  EXPECT_FALSE(Shown("GO_ButtonMenu"));
  EXPECT_FALSE(Shown("GO_ButtonStudio")) << "only the stage and the three buttons remain";
  // A dialog on the full-screen view: one press closes the dialog only.
  info().FailStudio();
  h().RunFrames(20);
  h().PressBack();
  h().RunFrames(40);
  EXPECT_FALSE(run().state().GetShowInfoPopup());
  // The dialog used up the back press, so the view underneath stays.
  EXPECT_TRUE(ctl().bFullScreen());
  // While a picture is being made the view cannot be left.
  ctl().OnClickPicture();
  EXPECT_TRUE(ctl().bPicture());
  h().PressBack();
  // Both ways out of the view, the back key and its own button, are tried while the picture is in
  // the making.
  ctl().OnClickFullScreenCancel();
  EXPECT_TRUE(ctl().bFullScreen());
  ASSERT_TRUE(h().RunUntil([&] { return !ctl().bPicture(); }, 200));
  // The finished picture brings up a message. It has to go first, or the back press below would
  // close it and not the full-screen view.
  info().OnClickClose();
  h().RunFrames(40);
  h().PressBack();
  h().RunFrames(2);
  EXPECT_FALSE(ctl().bFullScreen());
  EXPECT_TRUE(Shown("GO_MenuCategory"));
  EXPECT_TRUE(Shown("GO_ButtonMenu"));
  EXPECT_TRUE(Shown("GO_ButtonStudio"));
  EXPECT_FALSE(Shown("GO_ButtonPicture"));
  // The side menu closes on back, and the screen stays.
  ctl().side_menu().Toggle();
  h().PressBack();
  h().RunFrames(2);
  EXPECT_FALSE(ctl().side_menu().open());
  EXPECT_EQ(run().screen(), "04.Scene");
}

TEST_F(SceneScreenTest, PictureKeepsTheStageWithoutTheViewsControls) {
  EnterScreen();
  ASSERT_TRUE(Pick(3, 2));
  ctl().OnClickFullScreen();
  h().RunFrames(2);
  ctl().OnClickPicture();
  ASSERT_TRUE(h().RunUntil([&] { return !ctl().bPicture(); }, 200));
  EXPECT_EQ(info().text(),
            "The captured image is saved in the following folder.\n\nPennywhim/Pictures");
  const fs::path folder = gallery_ / "Pennywhim" / "Pictures";
  // Checked first because iterating over a missing folder throws.
  ASSERT_TRUE(fs::exists(folder));
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  // Fourteen digits of date and time plus the four characters of ".png" make 18.
  EXPECT_EQ(files[0].filename().string().size(), 18u) << "yyyyMMddHHmmss.png";
  auto picture = pw::PngCodec::DecodeFile(files[0]);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), h().engine().output_width());
  EXPECT_EQ(picture->height(), h().engine().output_height());
  // The screen as drawn with the dialog and the view's controls out of the way.
  info().OnClickClose();
  h().RunFrames(40);
  for (const char* n :
       {"GO_ButtonFullScreenCancel", "GO_ButtonPicture", "GO_ButtonShare", "GO_ButtonMovie"}) {
    // Hidden by hand, so the screen shows what the picture is meant to hold: the stage without
    // these buttons.
    N(n)->SetActive(false);
  }
  auto seen = h().ReadPixels();
  ASSERT_TRUE(seen);
  // PNG loses nothing, so the bytes can be compared for equality; the movie test needs a
  // tolerance.
  EXPECT_EQ(picture->data(), seen->data());
}

// Pixels further apart than dithering ever moves them, in any channel.
int FarPixels(const std::vector<std::uint8_t>& rgb, const std::vector<std::uint8_t>& rgba) {
  int far = 0;
  // Steps three bytes through one buffer and four through the other, so alpha is ignored. The loop
  // ends with the shorter buffer, and an empty one gives 0.
  for (std::size_t i = 0, j = 0; i + 2 < rgb.size() && j + 3 < rgba.size(); i += 3, j += 4) {
    for (int c = 0; c < 3; ++c) {
      // A difference of exactly 40 still passes: 200 against 240 is near, 200 against 241 is far.
      if (std::abs(int(rgb[i + c]) - int(rgba[j + c])) > 40) {
        ++far;
        // One channel is enough; going on would count the same pixel up to three times.
        break;
      }
    }
  }
  return far;
}

// The movie's frames are read back from the drawn frames; the recording notice is on the screen
// meanwhile and in none of them.
TEST_F(SceneScreenTest, MovieKeepsTheStageWithoutTheNoticeOrTheViewsControls) {
  EnterScreen();
  ASSERT_TRUE(Pick(3, 2));
  ctl().OnClickFullScreen();
  h().RunFrames(2);
  ctl().OnClickMovie();
  // Half a second into the recording, while its notice is still up.
  h().RunFrames(30);
  ASSERT_TRUE(Shown("GO_Recording"));
  auto during = h().ReadPixels();
  ASSERT_TRUE(during);
  // The encoder works on its own thread by the clock, several times slower on a loaded runner:
  // a minute of real time, which the app's own limit on the save ends first if it hangs.
  ASSERT_TRUE(h().RunUntil([&] { return !ctl().bMovie(); }, 1200, 60));
  EXPECT_EQ(info().text(), "The video file is saved in the following folder.\n\nPennywhim/Movies");
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(gallery_ / "Pennywhim" / "Movies"))
    files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  const pw::testing::DecodedGif gif = pw::testing::DecodeGif(files[0].string());
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.frames.size(), 40u);
  EXPECT_TRUE(gif.loops);
  EXPECT_EQ(gif.width, h().engine().output_width());
  EXPECT_EQ(gif.height, h().engine().output_height());

  info().OnClickClose();
  h().RunFrames(40);
  for (const char* n :
       {"GO_ButtonFullScreenCancel", "GO_ButtonPicture", "GO_ButtonShare", "GO_ButtonMovie"}) {
    N(n)->SetActive(false);
  }
  auto stage = h().ReadPixels();
  ASSERT_TRUE(stage);
  // Shows that the comparison can see the notice at all; without this, the zero counts below would
  // prove little.
  ASSERT_GT(FarPixels(gif.frames[0], during->data()), 1000) << "the notice was on the screen";
  // Steps of 13 check frames 0, 13, 26 and 39, which include the first and the last of the 40.
  for (std::size_t f = 0; f < gif.frames.size(); f += 13) {
    EXPECT_EQ(FarPixels(gif.frames[f], stage->data()), 0) << "frame " << f;
    // Complements the pixel count: many small errors, each within the tolerance, would still pull
    // the overall quality below 30 dB.
    EXPECT_GT(pw::testing::Psnr(gif.frames[f], stage->data()), 30) << "frame " << f;
  }
}

// The parameter is the number of scenes saved before the screen is entered.
class StudioGate : public SceneScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(StudioGate, StudioNeedsTwoSavedScenes) {
  const int scenes = GetParam();
  EnterScreen(scenes);
  ctl().OnClickStudio();
  // Too few scenes bring a plain message with OK in place of the question, so there is nothing to
  // accept and the test ends here.
  if (scenes < 2) {
    EXPECT_EQ(info().text(), "You need two or more background files to use Studio Mode.");
    EXPECT_TRUE(info().ButtonShown(SInfoController::kOkay));
    EXPECT_FALSE(info().ButtonShown(SInfoController::kStudio));
    return;
  }
  EXPECT_TRUE(info().ButtonShown(SInfoController::kStudio));
  h().RunFrames(20);
  info().OnClickStudio();
  EXPECT_FALSE(run().state().IsPlayMusic()) << "the music stops before the screen changes";
  // The answer alone doesn't change the screen; that waits until the dialog has closed.
  EXPECT_EQ(run().screen(), "04.Scene");
  ASSERT_TRUE(run().RunUntilScreen("03.Loading", 60));
  EXPECT_EQ(run().state().GetLoadState(), 3);
}

// None, one short of the limit, and exactly the limit.
INSTANTIATE_TEST_SUITE_P(SavedScenes, StudioGate, ::testing::Values(0, 1, 2));

TEST_F(SceneScreenTest, SideMenuCaptionsFollowTheLanguageEachTimeItOpens) {
  EnterScreen();
  ctl().side_menu().Toggle();
  EXPECT_TRUE(Shown("GO_SubMenu"));
  EXPECT_EQ(TextOf(pw::NodeRef(run().Node("GO_SubMenu/Button_Exit/Txt_Exit")))->text, "Leave Game");
  ctl().side_menu().Toggle();
  // Changed while the menu is closed, so the captions below must have been set again by the
  // opening that follows.
  run().state().SetLanguage(10);
  ctl().side_menu().Toggle();
  EXPECT_EQ(TextOf(pw::NodeRef(run().Node("GO_SubMenu/Button_Init/Txt_Init")))->text, "รีเซ็ต");
  EXPECT_EQ(TextOf(pw::NodeRef(run().Node("GO_SubMenu/Button_Tutorial/Txt_Tutorial")))->text,
            "สาธิตการเล่น");
  // Each entry closes the menu first.
  ctl().side_menu().OpenSettings();
  EXPECT_FALSE(ctl().side_menu().open());
  EXPECT_FALSE(Shown("GO_SubMenu"));
  EXPECT_TRUE(run().state().GetShowSettingPopup());
  run().state().SetLanguage(0);
}

}  // namespace
}  // namespace pennywhim::testing
