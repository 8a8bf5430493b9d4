#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "app/Singleton.h"
#include "app/StoresListener.h"
#include "catalog/ScrollerController.h"
#include "library/SSaveLoadController.h"
#include "library/SceneThumbnail.h"
#include "library/StoreSceneSlots.h"
#include "library/StripSceneSlots.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/core/Texture.h"
#include "platform/engine/Engine.h"
#include "platform/harness/TempDirectory.h"
#include "platform/image/PngCodec.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/text/Grapheme.h"
#include "platform/widgets/InputField.h"
#include "records/Base64.h"
#include "records/RecordCodec.h"
#include "records/RecordStore.h"
#include "records/StagePictures.h"
#include "records/StoresHold.h"
#include "records/WorksBackup.h"
#include "records/WorksRestore.h"
#include "scene/SInfoController.h"
#include "scene/SceneControls.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoSpace = "There is no available storage space to save the background.";
constexpr const char* kListError = "There either is no background file or it is corrupted.";
constexpr const char* kCaptureError =
    "The picture of the background could not be made, so it was not saved.\n\nPlease try again.";
constexpr const char* kTitleError = "The new name could not be saved.\n\nPlease try again.";
constexpr const char* kReadOnly =
    "The background could not be saved.\n\nThe app's storage cannot be written to. Please check "
    "the device's storage and try again.";

// Makes a record without placed items. An empty title leaves the field unset, which is how an
// untitled scene is stored. The 8 x 8 picture can be told from a real thumbnail, which is 296
// wide.
SSaveData Titled(const std::string& title, pw::Rgba8 colour = {10, 20, 30, 255}) {
  SSaveData r;
  r.Init(20, 100);
  r.SSceneImage = AvatarPictureText(8, 8, colour);
  if (!title.empty()) r.sSceneTitle = title;
  return r;
}

class SaveLoadTest : public StageTest {
 protected:
  // Enters the scene screen with `scenes` saved already.
  void EnterWith(const std::vector<SSaveData>& scenes = {}) {
    // The files are written in the callback so that they are there when the screen builds its
    // list. The position in `scenes` becomes the file number.
    Enter([&](const fs::path& data) {
      pw::Storage storage(data);
      SceneStore store(storage);
      for (std::size_t i = 0; i < scenes.size(); ++i) {
        ASSERT_TRUE(store.Write(static_cast<int>(i), scenes[i]).ok());
      }
    });
    Bind();
  }
  // Looks the controllers up again from the current screen. The pointers belong to that screen, so
  // a test that enters or restarts by itself must call this before using sl(), lib() or info().
  void Bind() {
    pw::Node* root = h().engine().screens().current_root();
    sl_ = root->GetComponent<SSaveLoadController>();
    ASSERT_TRUE(sl_);
    ASSERT_TRUE(sl_->library());
    info_ = root->GetComponent<SceneControls>()->SIC_Controller();
    ASSERT_TRUE(info_);
  }
  SSaveLoadController& sl() { return *sl_; }
  SceneSaveLoad& lib() { return *sl_->library(); }
  SInfoController& info() { return *info_; }
  // A new object on the same folder, apart from the one the window uses, so a write hook set on
  // sl().storage() isn't set here.
  pw::Storage storage() { return pw::Storage(h().data_dir()); }
  // Reads record n from disk. A failed read fails the test but hands back an empty record, so the
  // checks after it can still run.
  SSaveData Stored(int n) {
    pw::Storage s = storage();
    auto r = SceneStore(s).Read(n);
    EXPECT_TRUE(r.ok()) << n;
    return r ? *r : SSaveData{};
  }
  // Gives -1 when counting fails, which no expected count equals.
  int Files() {
    pw::Storage s = storage();
    auto c = SceneStore(s).Count();
    return c ? *c : -1;
  }
  // Lets a shown message close again.
  void Dismiss() {
    info().OnClickWarning();
    h().RunFrames(40);
  }
  // Names and depths of every placed thing, kind by kind.
  std::vector<std::string> Layout() {
    std::vector<std::string> out;
    for (int kind = 0; kind < kKindCount; ++kind) {
      for (const auto& n : stage().Nodes(kind)) {
        const auto p = n->LocalPosition();
        // Positions are cut to whole units while the depth keeps its decimals. A negative x scale
        // means mirrored and adds "|m". Equal lists also mean the same order within each kind.
        out.push_back(n->name() + "@" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) +
                      "," + std::to_string(p.z) + "|" + SceneStage::CodeOf(*n) +
                      (n->scale().x < 0 ? "|m" : ""));
      }
    }
    return out;
  }

  SSaveLoadController* sl_ = nullptr;
  SInfoController* info_ = nullptr;
};

// Walks through the list as a user would: the strip is built before the window opens, then a title
// is typed and a scene loaded through the controls of their slots.
TEST_F(SaveLoadTest, TheListIsTheSlotStripBuiltAtEntryWithItsControlsBoundToTheirSlot) {
  EnterWith({Titled("A", {250, 0, 0, 255}), Titled("B", {0, 250, 0, 255}), Titled("")});
  auto* slots = dynamic_cast<StripSceneSlots*>(sl().slots());
  ASSERT_TRUE(slots) << "the window lists its scenes on the slot strip";
  SlotStrip& strip = slots->strip();
  ASSERT_FALSE(strip.scroll_view().node()->active_in_hierarchy()) << "built while hidden";
  // The strip needs frames to finish, so its buttons are looked at only once it reports being
  // settled.
  ASSERT_TRUE(h().RunUntil([&] { return strip.Settled(); }));
  // The controls are found by their place under the button: 2 is the title field, 3 loads and 4
  // overwrites. Reordering the button's children breaks these tests.
  auto field = [&](int n) { return strip.Button(n)->child(2)->GetComponent<pw::InputField>(); };
  // Scrolls the slot into view and steps two frames first, so the tap meets the control where it
  // is drawn.
  auto tap = [&](int n, int control) {
    strip.scroll_view().ScrollIntoView(*strip.Button(n));
    h().RunFrames(2);
    return run().Tap(strip.Button(n)->child(control));
  };
  const char* titles[] = {"A", "B", ""};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(strip.Button(n));
    EXPECT_EQ(strip.Button(n)->name(), "Button_" + std::to_string(n));
    EXPECT_EQ(field(n)->text(), titles[n]);
    EXPECT_TRUE(strip.Sprite(n)) << "its thumbnail";
  }

  // The field's own slot is written, whichever control was pressed last.
  sl().InitSaveLoad();
  h().RunFrames(40);
  // Slot 0 is pressed and its question closed before slot 2 is edited, so a title written to the
  // last pressed slot would show up in record 0.
  ASSERT_TRUE(tap(0, 4));  // overwrite asks
  info().OnClickClose();
  h().RunFrames(40);
  field(2)->Activate();
  field(2)->SetText("Meadow");
  field(2)->Deactivate();
  EXPECT_EQ(Stored(2).sSceneTitle, "Meadow");
  EXPECT_EQ(Stored(0).sSceneTitle, "A");
  EXPECT_EQ(slots->Title(2), "Meadow");

  // The slot's load control loads its own record and closes the window.
  ASSERT_TRUE(Pick(kKindPet, 0));
  // The pet picked just before is not in record B, so a count of zero shows that the load replaced
  // the stage.
  ASSERT_TRUE(tap(1, 3));
  h().RunFrames(40);
  EXPECT_EQ(lib().SSD_Data().sSceneTitle, "B");
  EXPECT_EQ(stage().Count(kKindPet), 0);
  EXPECT_FALSE(strip.scroll_view().node()->active_in_hierarchy());
}

// Checks both directions: what a stored preset or background index shows on the stage, and which
// indices a save writes back. An index of -1 means none.
TEST_F(SaveLoadTest, LoadShowsTheSavedPresetOrBackgroundAndSavesWhatIsShown) {
  auto with = [](int preset, int background) {
    SSaveData r = Titled("");
    r.iPresetIndex = preset;
    r.iBackgroundIndex = background;
    return r;
  };
  // The third record names a preset the catalogue doesn't have. Its own background 5 isn't used
  // either: background 0 is expected.
  EnterWith({with(2, 0), with(-1, 3), with(9999, 5)});
  struct Case {
    int record, preset, background;
  };
  // A preset shows no background of its own; one the catalogue no longer has falls back to
  // background 0.
  const Case cases[] = {{0, 2, -1}, {1, -1, 3}, {2, -1, 0}, {0, 2, -1}};
  // Record 0 comes round again at the end to check the way back from a background to a preset.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    ASSERT_TRUE(lib().Load(c.record));
    h().RunFrames(2);
    EXPECT_EQ(sc().GetPresetIndex(), c.preset);
    EXPECT_EQ(sc().GetBackgroundIndex(), c.background);
    EXPECT_EQ(static_cast<bool>(sc().Backdrop()->GO_Preset()), c.preset != -1);
  }
  // A save stores the backdrop the stage shows.
  ASSERT_TRUE(sc().ApplyBackground(4).ok());
  // The second argument tells the two saves apart: 0 writes a new scene, here the fourth, and 1
  // writes over an existing one.
  ASSERT_TRUE(lib().SaveData(3, 0));
  EXPECT_EQ(Stored(3).iPresetIndex, -1);
  EXPECT_EQ(Stored(3).iBackgroundIndex, 4);
  ASSERT_TRUE(lib().Load(0));
  ASSERT_TRUE(lib().SaveData(0, 1));
  EXPECT_EQ(Stored(0).iPresetIndex, 2);
  // The record went in with background 0 and comes back with -1, because the save takes what is
  // shown and not what was loaded.
  EXPECT_EQ(Stored(0).iBackgroundIndex, -1);
}

// Saves a bare stage and checks the record's shape: counts of zero, arrays at full length and a
// picture that decodes to the thumbnail size.
TEST_F(SaveLoadTest, EmptyStageSavesCountsZeroWithFullSizedArraysAndA296Thumbnail) {
  EnterWith();
  EXPECT_EQ(sl().GetSceneCount(), 0);
  sl().OnClickSceneAdd();
  EXPECT_EQ(sl().GetSceneCount(), 1);
  const SSaveData r = Stored(0);
  EXPECT_EQ(r.iCountAvatar + r.iCountEmoticon + r.iCountEtc + r.iCountPet + r.iCountSpeechBubble +
                r.iCountFont,
            0);
  EXPECT_FALSE(r.sSceneTitle.has_value());
  // Avatar arrays hold 20 entries and the other kinds 100, however few are used.
  for (std::size_t n :
       {r.SAvatarImage.size(), r.iAvatarX.size(), r.bAvatarNew.size(), r.bMAvatar.size()}) {
    EXPECT_EQ(n, 20u);
  }
  for (std::size_t n :
       {r.sEmoticon.size(), r.sEtc.size(), r.sPet.size(), r.sSpeechBubble.size(),
        r.sSpeechBubbleText.size(), r.sFont.size(), r.iFontY.size(), r.bMFont.size()}) {
    EXPECT_EQ(n, 100u);
  }
  EXPECT_FALSE(r.SAvatarImage[0].has_value());
  // The picture is stored as a PNG in Base64 text, so it is unpacked in two steps before its size
  // is read.
  auto png = Base64Decode(r.SSceneImage);
  ASSERT_TRUE(png.ok());
  auto picture = pw::PngCodec::Decode(*png);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture->width(), 296);
  EXPECT_EQ(picture->height(), 296);
  ASSERT_TRUE(sl().slots()->Sprite(0));
  EXPECT_EQ(sl().slots()->Sprite(0)->texture->width(), 296);
}

TEST_F(SaveLoadTest, ThumbnailShowsTheStageWithoutTheWindowOrTheControls) {
  EnterWith();
  Pick(kKindPet, 2);
  pw::Bitmap closed;
  ASSERT_TRUE(lib().MakeRecord(&closed).ok());
  sl().InitSaveLoad();
  h().RunFrames(30);
  ASSERT_TRUE(run().Node("SaveLoad/GO_Window")->active_self());
  pw::Node* window = run().Node("SaveLoad/GO_Window");
  const pw::Vec3 full = window->scale();
  pw::Bitmap open;
  ASSERT_TRUE(lib().MakeRecord(&open).ok());
  EXPECT_EQ(open.data(), closed.data()) << "the open window shows in the thumbnail";
  // The window stays as it was: no second grow-in, its dimming panel still on.
  h().RunFrames(1);
  EXPECT_EQ(window->scale(), full);
  EXPECT_TRUE(run().Node("SaveLoad/GO_Panel")->active_self());
  // The stage alone, as drawn with every control hidden, is what the thumbnail shows.
  pw::Node* root = h().engine().screens().current_root();
  for (std::size_t i = 0; i < root->child_count(); ++i) {
    pw::Node* c = root->child(i);
    if (c->name() != "Stage" && c->name() != "GO_CanvasBackground") c->SetActive(false);
  }
  h().RunFrames(1);
  auto seen = h().ReadPixels();
  ASSERT_TRUE(seen.ok());
  const StageFraming framing = sl().Framing();
  const PictureBox square =
      ThumbnailSquare(seen->width(), seen->height(), framing.stage, framing.things);
  EXPECT_EQ(ResampleAndCrop(*seen, 296, 296, square).data(), closed.data());
}

// A child tells scenes apart by their thumbnails: things placed low on the sand show, whatever
// the screen's shape, and two scenes that differ only there do not look alike.
TEST_F(SaveLoadTest, ThumbnailsShowWhereTheThingsAre) {
  EnterWith();
  // The share of pixels two thumbnails differ in by more than a little.
  auto differing = [](const pw::Bitmap& a, const pw::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const pw::Rgba8 p = a.Pixel(x, y), q = b.Pixel(x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 48) ++n;
      }
    return static_cast<double>(n) / (a.width() * a.height());
  };
  auto thumbnail = [&] {
    h().RunFrames(2);
    pw::Bitmap small;
    EXPECT_TRUE(lib().MakeRecord(&small).ok());
    return small;
  };
  // Portrait, square and landscape windows (the stage then letterboxed between bars).
  for (auto [w, hgt] : {std::pair{540, 960}, std::pair{800, 800}, std::pair{1280, 720}}) {
    ASSERT_TRUE(h().engine().renderer().ResizeHeadless(w, hgt).ok());
    sc().InitMultiItems();
    pw::Node* pet = Pick(kKindPet, 2);
    ASSERT_TRUE(pet);
    pet->set_position({-300, -700, 0});
    const pw::Bitmap left = thumbnail();
    pet->set_position({300, -700, 0});
    const pw::Bitmap right = thumbnail();
    EXPECT_GT(differing(left, right), 0.02) << w << " x " << hgt << ": the pet does not show";
    // Another place with the same pet: the backdrop shows too.
    ASSERT_TRUE(sc().ApplySavedBackdrop(-1, 3));
    const pw::Bitmap elsewhere = thumbnail();
    EXPECT_GT(differing(right, elsewhere), 0.2) << w << " x " << hgt;
    ASSERT_TRUE(sc().ApplySavedBackdrop(-1, 0));
    // Nothing of the bars beside a letterboxed stage: the side columns are the stage's.
    for (int y = 0; y < 296; y += 37) {
      for (int x : {0, 295}) {
        const pw::Rgba8 p = right.Pixel(x, y);
        EXPECT_GT(p.r + p.g + p.b, 60) << w << " x " << hgt << " at " << x << ", " << y;
      }
    }
  }
}

// Fills the stage with each kind, saves, clears and loads, and expects the same layout and record
// as before.
TEST_F(SaveLoadTest, LoadOfEveryKindRebuildsNamesDepthsCodesAndFlags) {
  EnterWith();
  ASSERT_TRUE(sc().LoadScene(RecordWithAvatars(3, 60, 80)).total_built() == 3);
  for (int kind = kKindEmoticon; kind <= kKindFont; ++kind) {
    ASSERT_TRUE(Pick(kind, 0)) << kind;
    ASSERT_TRUE(Pick(kind, 1)) << kind;
  }
  // Mirror is pressed before the third etc item is picked, and that item, index 2, is the one
  // whose mirror flag is checked below.
  sc().OnClickMirror();
  ASSERT_TRUE(Pick(kKindEtc, 3));
  // Moves one pet so that a place other than the one it was put at has to survive.
  DragBy(stage().Nodes(kKindPet)[0].get(), {120, -80});
  const std::vector<std::string> before = Layout();
  sl().OnClickSceneAdd();
  const SSaveData saved = Stored(0);
  EXPECT_EQ(saved.iCountAvatar, 3);
  EXPECT_EQ(saved.iCountEtc, 3);
  EXPECT_TRUE(saved.bMEtc[2]);
  EXPECT_EQ(saved.bAvatarNew[1], true);

  // Cleared and checked to be empty, so what Layout() finds after the load can only come from the
  // record.
  sc().InitMultiItems();
  ASSERT_TRUE(Layout().empty());
  ASSERT_TRUE(lib().Load(0));
  EXPECT_EQ(Layout(), before);
  EXPECT_EQ(lib().SSD_Data(), saved);
  // Saved again, the loaded stage gives the same record.
  sl().OnClickSceneAdd();
  SSaveData again = Stored(1);
  // The picture is copied across to leave it out of the comparison; the other fields must match by
  // themselves.
  again.SSceneImage = saved.SSceneImage;
  EXPECT_EQ(again, saved);
}

TEST_F(SaveLoadTest, TheFirstSaveWritesEachAvatarPictureAsTheTextItWasReadFrom) {
  // Pictures from the scene rebuilt outside the window (autosave, the story starter) and from
  // saved avatars placed from the strip; the texts are encoded unlike a save would encode them,
  // so a save that encodes the pixels again writes other bytes.
  const SSaveData placed = RecordWithAvatars(3, 60, 80);
  ASaveData from_strip;
  from_strip.SAvatarImage = AvatarPictureText(50, 70, {200, 60, 90, 255});
  Enter([&](const fs::path& data) {
    pw::Storage storage(data);
    ASSERT_TRUE(AvatarStore(storage).Write(0, from_strip).ok());
  });
  Bind();
  ASSERT_EQ(sc().LoadScene(placed).total_built(), 3);
  sc().OnClickAvatarSlot(0);
  h().RunFrames(1);
  ASSERT_EQ(stage().Count(kKindAvatar), 4);

  sl().OnClickSceneAdd();
  const SSaveData first = Stored(0);
  ASSERT_EQ(first.iCountAvatar, 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(first.SAvatarImage[i], placed.SAvatarImage[i]) << i;
  EXPECT_EQ(first.SAvatarImage[3], from_strip.SAvatarImage);
  // The rest of the record is the stage's, as a later save of the same stage writes it.
  sl().OnClickSceneAdd();
  EXPECT_EQ(EncodeRecord(Stored(1)), EncodeRecord(first));
}

TEST_F(SaveLoadTest, LoadChecksTheRecordBeforeTheStageIsCleared) {
  EnterWith({Titled("a"), Titled("b")});
  ASSERT_TRUE(Pick(kKindEmoticon, 1));
  const auto before = Layout();
  // Damaged after the list was built: the stage stays, the dialog says so.
  std::ofstream(h().data_dir() / "Scene" / "1", std::ios::trunc) << "broken";
  EXPECT_FALSE(lib().Load(1));
  EXPECT_EQ(info().text(), kListError);
  EXPECT_EQ(Layout(), before);
  Dismiss();
  // Sound, but its avatar pictures together would take more memory than a stage may: the
  // damaged-record message, and nothing of it is decoded.
  SSaveData heavy = RecordWithAvatars(5);
  heavy.SSceneImage = AvatarPictureText(8, 8, {1, 2, 3, 255});
  const std::string big =
      AvatarPictureText(kMaxAvatarPicture.width, kMaxAvatarPicture.height, {1, 2, 3, 255});
  for (auto& picture : heavy.SAvatarImage) {
    if (picture) picture = big;
  }
  ASSERT_TRUE(SceneStore(*sl().storage()).Write(1, heavy));
  EXPECT_FALSE(lib().Load(1));
  EXPECT_EQ(info().text(), kListError);
  EXPECT_EQ(Layout(), before);
  Dismiss();
  // Vanished: the same message, and its slot goes.
  fs::remove(h().data_dir() / "Scene" / "0");
  EXPECT_FALSE(lib().Load(0));
  EXPECT_EQ(info().text(), kListError);
  EXPECT_EQ(Layout(), before);
  EXPECT_EQ(sl().GetSceneCount(), 1);
}

// Checks the limit of 1000 scenes from both sides, for a new scene and for a copy.
TEST_F(SaveLoadTest, TheThousandthSceneIsSavedAndTheNextRefused) {
  Enter([](const fs::path& data) {
    fs::create_directories(data / "Scene");
    // The record is encoded once and the same bytes are written 999 times as files 0 to 998, which
    // leaves one place free.
    const auto bytes = EncodeRecord(Titled(""));
    for (int i = 0; i < 999; ++i) {
      std::ofstream(data / "Scene" / std::to_string(i), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
  });
  Bind();
  ASSERT_EQ(sl().GetSceneCount(), 999);
  sl().OnClickSceneAdd();
  EXPECT_EQ(sl().GetSceneCount(), 1000);
  EXPECT_EQ(Files(), 1000);
  EXPECT_NE(info().text(), kNoSpace);
  sl().OnClickSceneAdd();
  EXPECT_EQ(info().text(), kNoSpace);
  EXPECT_EQ(Files(), 1000);
  Dismiss();
  // A copy needs a free place as well, but reports the lack of it in its own words.
  sl().OnClickSceneCopy(0);
  EXPECT_EQ(info().text(), "There is no available storage space to save the copied file.");
  EXPECT_EQ(Files(), 1000);
}

// File numbers have to stay without gaps and in step with the slots, after an insert in the middle
// and after a removal at the front.
TEST_F(SaveLoadTest, CopyAndDeleteRenumberFilesAndSlots) {
  EnterWith({Titled("A"), Titled("B"), Titled("C")});
  sl().OnClickSceneCopy(1);
  EXPECT_EQ(info().text(), "The background was copied successfully.");
  Dismiss();
  std::vector<std::string> files, slots;
  for (int i = 0; i < 4; ++i) {
    // The "-" marks an untitled record, so a lost title shows up in the comparison.
    files.push_back(Stored(i).sSceneTitle.value_or("-"));
    slots.push_back(sl().slots()->Title(i));
  }
  // The copy goes in right behind its original: B from 1 appears again at 2, and C moves from 2 to
  // 3.
  EXPECT_EQ(files, (std::vector<std::string>{"A", "B", "B", "C"}));
  EXPECT_EQ(slots, files);

  // Delete asks first; the accept deletes once the dialog has closed.
  sl().OnClickSceneDelete(0);
  EXPECT_EQ(info().text(), "Are you sure you want to delete the data?");
  // Nothing has been removed yet, as the question is still open.
  EXPECT_EQ(Files(), 4);
  info().OnClickDeleteSaveData();
  h().RunFrames(40);
  EXPECT_EQ(Files(), 3);
  EXPECT_EQ(sl().GetSceneCount(), 3);
  // Removing A moves the others down by one, which leaves B, B, C as 0, 1, 2.
  EXPECT_EQ(Stored(0).sSceneTitle, "B");
  EXPECT_EQ(Stored(2).sSceneTitle, "C");
  EXPECT_EQ(sl().slots()->Title(2), "C");
}

// An overwrite replaces the items and the picture but takes the title from the record already
// there.
TEST_F(SaveLoadTest, OverwriteKeepsTheTitleAndShowsTheNewThumbnailAtOnce) {
  EnterWith({Titled("Castle", {250, 0, 0, 255}), Titled("")});
  const auto old_sprite = sl().slots()->Sprite(0);
  ASSERT_TRUE(Pick(kKindPet, 0));
  sl().OnClickSceneOverwrite(0);
  EXPECT_EQ(info().text(), "There is a saved data.\n\nDo you want to overwrite it?");
  info().OnClickOverwrite();
  h().RunFrames(40);
  const SSaveData r = Stored(0);
  EXPECT_EQ(r.iCountPet, 1);
  EXPECT_EQ(r.sSceneTitle, "Castle");
  EXPECT_EQ(sl().slots()->Title(0), "Castle");
  ASSERT_TRUE(sl().slots()->Sprite(0));
  // The slot must hold a new sprite, and its width of 296 shows that it was made from the new save
  // and not from the 8 x 8 picture.
  EXPECT_NE(sl().slots()->Sprite(0), old_sprite);
  EXPECT_EQ(sl().slots()->Sprite(0)->texture->width(), 296);
  // An untitled scene stays untitled.
  sl().SaveData(1, 1);
  EXPECT_FALSE(Stored(1).sSceneTitle.has_value());
}

// The length limit applies to typed titles only: a stored one of 200 letters is shown whole and
// stays untouched.
TEST_F(SaveLoadTest, TitlesAreWrittenWhenChangedCappedAndSurviveARestart) {
  const std::string long_title(200, 'x');
  EnterWith({Titled(long_title), Titled("")});
  EXPECT_EQ(sl().slots()->Title(0), long_title) << "stored titles read whole";
  int writes = 0;
  // The hook counts writes and returns true to let them through; returning false makes them fail,
  // as a later test does.
  sl().storage()->SetWriteHookForTesting([&](std::string_view, std::size_t) {
    ++writes;
    return true;
  });
  // The end of editing without a change writes nothing.
  sl().CallbackEnterTitle(0, long_title);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(sl().slots()->Title(0), long_title);

  const std::string typed = "わたしのおしろとおおきなもりのなかまたちのいえ";  // 23 letters
  sl().CallbackEnterTitle(1, typed);
  // The limit counts graphemes and not bytes: each of these letters takes three bytes in UTF-8, so
  // 23 letters are 69 bytes. The next line checks the limit against a plain 20.
  const std::string capped(pw::text::TruncateToGraphemes(typed, kSceneTitleMaxLetters));
  EXPECT_EQ(pw::text::CountGraphemes(capped), 20u);
  EXPECT_EQ(Stored(1).sSceneTitle, capped);
  EXPECT_GT(writes, 0);
  EXPECT_EQ(sl().slots()->Title(1), capped);
  EXPECT_EQ(Stored(0).sSceneTitle, long_title) << "only the field's own slot is written";

  // The old run is handed over and a new one comes back, so the scene screen is loaded and bound
  // again before the list is read.
  run_ = RestartApp(std::move(run_), "02.Main");
  ASSERT_TRUE(run_);
  ASSERT_TRUE(h().engine().screens().LoadNow("04.Scene").ok());
  h().RunFrames(2);
  Bind();
  EXPECT_EQ(sl().GetSceneCount(), 2);
  EXPECT_EQ(sl().slots()->Title(1), capped);
}

// The window takes its next number from its list, which can lag behind the folder. A save must
// then stop and not write over the file it finds.
TEST_F(SaveLoadTest, SaveAsNewNeverReplacesAFileTheListDidNotKnow) {
  EnterWith({Titled("A")});
  // Written behind the window's back: the list still says one scene.
  pw::Storage s = storage();
  ASSERT_TRUE(SceneStore(s).Write(1, Titled("intruder")).ok());
  // The list knows one scene, so the new one would become number 1, which is already taken.
  sl().OnClickSceneAdd();
  EXPECT_EQ(info().text(), kListError);
  EXPECT_EQ(Stored(1).sSceneTitle, "intruder");
  EXPECT_EQ(Files(), 2);
  EXPECT_EQ(sl().GetSceneCount(), 2) << "the list is built again from the store";
}

// A data folder that may not be written says so, not that the device is full: read-only (EROFS),
// immutable (EPERM) or without access (EACCES).
TEST_F(SaveLoadTest, AWriteTheFolderRefusesSaysSoAndKeepsTheList) {
  EnterWith({Titled("A")});
  for (int error : {EROFS, EPERM, EACCES}) {
    SCOPED_TRACE(error);
    sl().storage()->SetWriteHookForTesting([](std::string_view, std::size_t) { return false; },
                                           error);
    sl().OnClickSceneAdd();
    EXPECT_EQ(info().text(), kReadOnly);
    EXPECT_EQ(sl().GetSceneCount(), 1);
    EXPECT_EQ(Files(), 1);
    Dismiss();
    sl().SaveData(0, 1);
    EXPECT_EQ(info().text(), kReadOnly);
    Dismiss();
  }
}

TEST_F(SaveLoadTest, AFailedWriteShowsTheNoSpaceTextAndKeepsTheList) {
  EnterWith({Titled("A")});
  // The window's own storage fails every write from here on.
  sl().storage()->SetWriteHookForTesting([](std::string_view, std::size_t) { return false; });
  sl().OnClickSceneAdd();
  EXPECT_EQ(info().text(), kNoSpace);
  EXPECT_EQ(sl().GetSceneCount(), 1);
  EXPECT_EQ(Files(), 1);
  Dismiss();
  sl().SaveData(0, 1);
  EXPECT_EQ(info().text(), kNoSpace);
  Dismiss();
  sl().CallbackEnterTitle(0, "B");
  EXPECT_EQ(info().text(), kTitleError);
  EXPECT_EQ(sl().slots()->Title(0), "A");
  EXPECT_EQ(Stored(0).sSceneTitle, "A");
}

// Each load asks the background and preset lists to mark the loaded backdrop. Lists a child never
// opened are not built; the mark waits with the list, not as work stepped every frame.
TEST_F(SaveLoadTest, TwoThousandLoadsLeaveTheTaskCountAndTheHeapFlat) {
  auto with = [](int preset, int background) {
    SSaveData r = Titled("");
    r.iPresetIndex = preset;
    r.iBackgroundIndex = background;
    return r;
  };
  EnterWith({with(-1, 3), with(2, 0)});
  pw::TaskScheduler& tasks = h().engine().tasks();
  auto load = [&](int i) {
    ASSERT_TRUE(lib().Load(i % 2));
    if (i % 10 == 9) h().RunFrames(1);
  };
  // Warm: the first loads fill caches (backdrop textures, pools) that later loads reuse.
  for (int i = 0; i < 100; ++i) load(i);
  h().RunFrames(40);
  const std::size_t tasks_before = tasks.running();
  const std::size_t heap_before = mallinfo2().uordblks;
  for (int i = 0; i < 2000; ++i) load(i);
  h().RunFrames(40);
  EXPECT_LE(tasks.running(), tasks_before);
  // A task left per load would hold its frame and its request: about a megabyte for 2000.
  const std::size_t heap_after = mallinfo2().uordblks;
  EXPECT_LT(heap_after, heap_before + (256u << 10))
      << "the heap grew by " << (heap_after - heap_before) / 1024 << " KiB";
  // The marks still reach the lists once they are opened.
  sc().OnClickCategory(7);
  h().RunFrames(2);
  pw::Node* preset_list = h().Find("SR_SceneH");
  auto* presets = preset_list ? preset_list->GetComponent<ScrollerController>() : nullptr;
  ASSERT_TRUE(presets && presets->GetInit());
  std::vector<int> marked;
  for (const auto& cell : presets->list().data())
    if (cell.Selected()) marked.push_back(cell.iIndex);
  EXPECT_EQ(marked, std::vector<int>{2}) << "the last load's preset";
  // Whatever the screen left waiting ends with it.
  sc().OnClickCategory(6);
  ASSERT_TRUE(lib().Load(0));
  sc().Go(0);
  ASSERT_TRUE(run().RunUntilScreen("02.Main"));
  h().RunFrames(2);
  EXPECT_EQ(tasks.running(), 0u);
}

// Going to the avatar maker or the studio warns that the stage will be lost only when it holds
// something the store does not: not on the stage of the entry, nor just after a save or a load.
TEST_F(SaveLoadTest, TheLossWarningComesOnlyWithSomethingToLose) {
  EnterWith({Titled("A"), Titled("B")});
  constexpr const char* kWarning = "Current data you haven't saved will be deleted.";
  auto* controls = h().engine().screens().current_root()->GetComponent<SceneControls>();
  struct Way {
    const char* name;
    std::function<void()> ask;
  };
  const Way ways[] = {{"add", [&] { sc().OnClickAvatarAdd(); }},
                      {"studio", [&] { controls->OnClickStudio(); }}};
  auto warns = [&](const Way& way) {
    way.ask();
    h().RunFrames(40);
    const std::string text = info().text();
    EXPECT_FALSE(text.empty()) << way.name << ": asked";
    info().OnClickClose();
    h().RunFrames(40);
    return text.find(kWarning) != std::string::npos;
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    bool warned;
  };
  const Step steps[] = {
      {"the stage of the entry", [] {}, false},
      {"a sticker placed", [&] { ASSERT_TRUE(Pick(kKindPet, 2)); }, true},
      {"saved", [&] { sl().OnClickSceneAdd(); }, false},
      {"moved after the save",
       [&] {
         DragBy(stage().Nodes(kKindPet)[0].get(), {90, 60});
       },
       true},
      {"another scene loaded", [&] { ASSERT_TRUE(lib().Load(0)); }, false},
      {"the backdrop changed", [&] { ASSERT_TRUE(sc().ApplyBackground(3).ok()); }, true},
      {"undone back to the load", [&] { sc().OnClickUndo(); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    h().RunFrames(2);
    for (const Way& way : ways) EXPECT_EQ(warns(way), step.warned) << way.name;
  }
}

// The "Save as new" pill reads as well as the other buttons do: text against the drawn button at
// least 4.5 : 1, as the guidelines for readable text ask.
TEST_F(SaveLoadTest, SaveAsNewTextStandsOutFromItsButton) {
  EnterWith();
  sl().InitSaveLoad();
  h().RunFrames(30);
  pw::Node* button = run().Node("SaveLoad/GO_Window/SR_SaveLoad/GO_Content/Button_SceneAdd");
  ASSERT_TRUE(button);
  auto* text = button->FindChild<pw::Text>("Txt_SceneAdd");
  ASSERT_TRUE(text);
  auto seen = h().ReadPixels();
  ASSERT_TRUE(seen.ok());
  const pw::RectF at = pw::PointerDispatcher::WindowRectOf(
      h().world(), *button, h().engine().output_width(), h().engine().output_height());
  // Beside the words, on the button's face.
  const pw::Rgba8 face =
      seen->Pixel(static_cast<int>(at.x + at.w * 0.1f), static_cast<int>(at.y + at.h * 0.5f));
  auto luminance = [](float r, float g, float b) {
    auto lin = [](float c) {
      return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
  };
  const float l_face = luminance(face.r / 255.0f, face.g / 255.0f, face.b / 255.0f);
  const float l_text = luminance(text->color.r, text->color.g, text->color.b);
  const float contrast = (std::max(l_face, l_text) + 0.05f) / (std::min(l_face, l_text) + 0.05f);
  EXPECT_GE(contrast, 4.5f) << "face " << int(face.r) << "," << int(face.g) << "," << int(face.b);
}

// A thumbnail that cannot be taken (or encoded) is told as such, for a new save and an
// overwrite alike, and nothing is written.
TEST_F(SaveLoadTest, AFailedCaptureSaysThePictureCouldNotBeMade) {
  EnterWith({Titled("A")});
  lib().SetCaptureForTesting([]() -> pw::Result<pw::Bitmap> { return pw::MakeError("no frame"); });
  sl().OnClickSceneAdd();
  EXPECT_EQ(info().text(), kCaptureError);
  EXPECT_EQ(Files(), 1);
  EXPECT_EQ(sl().GetSceneCount(), 1);
  Dismiss();
  sl().SaveData(0, 1);
  EXPECT_EQ(info().text(), kCaptureError);
  EXPECT_EQ(Stored(0).sSceneTitle, "A");
}

// A restore holds the stores for its whole run: a copy the child asks for meanwhile is refused
// (it would renumber the store under the restore's planned moves), and once the restore is done
// the list shows every scene and a new save goes in after them.
TEST_F(SaveLoadTest, ACopyDuringARestoreChangesNothingAndTheListFollowsTheRestore) {
  EnterWith({Titled("A"), Titled("B")});
  const pw::TempDirectory gallery = pw::TempDirectory::Create("pw-restore-gallery").value();
  fs::path backup;
  {
    const pw::TempDirectory source = pw::TempDirectory::Create("pw-restore-source").value();
    pw::Storage works(source.path());
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(SceneStore(works).Write(i, Titled("R" + std::to_string(i))));
    auto written = WriteWorksBackup(works, gallery.path(), "20270104120000", "t");
    ASSERT_TRUE(written) << written.error().message;
    backup = written->path;
  }

  std::unique_ptr<StoresHold> hold = StoresHold::Take();
  ASSERT_TRUE(hold);
  EXPECT_FALSE(StoresHold::Take()) << "one restore at a time";
  std::promise<void> staging, tried;
  std::shared_future<void> go_on = tried.get_future().share();
  bool first = true;
  RestoreOutcome outcome;
  std::thread restore([&] {
    hold->Adopt();
    pw::Storage data(h().data_dir());
    outcome = RestoreWorksBackup(data, backup, [&](float) {
      // The restore has numbered its moves and staged a record: the child taps copy now.
      if (!std::exchange(first, false)) return;
      staging.set_value();
      go_on.wait();
    });
  });
  staging.get_future().wait();
  sl().OnClickSceneCopy(0);
  EXPECT_EQ(Files(), 2);
  EXPECT_EQ(sl().GetSceneCount(), 2);
  tried.set_value();
  restore.join();
  ASSERT_TRUE(outcome.ok()) << outcome.detail;
  hold.reset();
  Dismiss();

  EXPECT_EQ(Files(), 5);
  TellStoresRestored(*h().engine().screens().current_root());
  ASSERT_EQ(sl().GetSceneCount(), 5);
  std::vector<std::string> titles;
  for (int i = 0; i < 5; ++i) titles.push_back(Stored(i).sSceneTitle.value_or("-"));
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "B", "R0", "R1", "R2"}));
  sl().OnClickSceneAdd();
  EXPECT_NE(info().text(), kListError);
  EXPECT_EQ(Files(), 6);
  EXPECT_EQ(sl().GetSceneCount(), 6);
}

// The list kept without the window's strip decodes thumbnails with the strip's limits: a picture
// past kMaxPictureSide on a side is left without a thumbnail, a large one is kept small.
TEST(StoreSceneSlotsTest, ThumbnailsKeepTheStripsLimits) {
  auto dir = pw::TempDirectory::Create("pw-store-slots").value();
  pw::Storage storage(dir.path());
  SceneStore store(storage);
  const std::pair<int, int> sizes[] = {{296, 296}, {4097, 1}, {1, 8192}, {1200, 600}};
  for (int i = 0; i < 4; ++i) {
    SSaveData r = Titled("t" + std::to_string(i));
    r.SSceneImage = AvatarPictureText(sizes[i].first, sizes[i].second, {9, 9, 9, 255});
    ASSERT_TRUE(store.Write(i, r));
  }
  StoreSceneSlots slots;
  ASSERT_TRUE(slots.List(store).ok());
  ASSERT_EQ(slots.Count(), 4);
  ASSERT_NE(slots.Sprite(0), nullptr);
  EXPECT_EQ(slots.Sprite(0)->texture->width(), 296);
  EXPECT_EQ(slots.Sprite(1), nullptr);
  EXPECT_EQ(slots.Sprite(2), nullptr);
  ASSERT_NE(slots.Sprite(3), nullptr);
  EXPECT_EQ(slots.Sprite(3)->texture->width(), kSceneThumbnailSize);
  EXPECT_EQ(slots.Sprite(3)->texture->height(), kSceneThumbnailSize / 2);
  EXPECT_EQ(slots.Title(3), "t3");
}

}  // namespace
}  // namespace pennywhim::testing
