#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Singleton.h"
#include "library/SSaveLoadController.h"
#include "library/SceneThumbnail.h"
#include "library/StripSceneSlots.h"
#include "platform/core/Image.h"
#include "platform/core/Texture.h"
#include "platform/image/PngCodec.h"
#include "platform/text/Grapheme.h"
#include "platform/widgets/InputField.h"
#include "records/Base64.h"
#include "records/RecordCodec.h"
#include "records/RecordStore.h"
#include "scene/SInfoController.h"
#include "scene/SceneControls.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoSpace = "There is no available storage space to save the background.";
constexpr const char* kListError = "There either is no background file or it is corrupted.";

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
    Enter([&](const fs::path& data) {
      pw::Storage storage(data);
      SceneStore store(storage);
      for (std::size_t i = 0; i < scenes.size(); ++i) {
        ASSERT_TRUE(store.Write(static_cast<int>(i), scenes[i]).ok());
      }
    });
    Bind();
  }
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
  pw::Storage storage() { return pw::Storage(h().data_dir()); }
  SSaveData Stored(int n) {
    pw::Storage s = storage();
    auto r = SceneStore(s).Read(n);
    EXPECT_TRUE(r.ok()) << n;
    return r ? *r : SSaveData{};
  }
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

TEST_F(SaveLoadTest, TheListIsTheSlotStripBuiltAtEntryWithItsControlsBoundToTheirSlot) {
  EnterWith({Titled("A", {250, 0, 0, 255}), Titled("B", {0, 250, 0, 255}), Titled("")});
  auto* slots = dynamic_cast<StripSceneSlots*>(sl().slots());
  ASSERT_TRUE(slots) << "the window lists its scenes on the slot strip";
  SlotStrip& strip = slots->strip();
  ASSERT_FALSE(strip.scroll_view().node()->active_in_hierarchy()) << "built while hidden";
  ASSERT_TRUE(h().RunUntil([&] { return strip.Settled(); }));
  auto field = [&](int n) { return strip.Button(n)->child(2)->GetComponent<pw::InputField>(); };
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
  ASSERT_TRUE(tap(1, 3));
  h().RunFrames(40);
  EXPECT_EQ(lib().SSD_Data().sSceneTitle, "B");
  EXPECT_EQ(stage().Count(kKindPet), 0);
  EXPECT_FALSE(strip.scroll_view().node()->active_in_hierarchy());
}

TEST_F(SaveLoadTest, LoadShowsTheSavedPresetOrBackgroundAndSavesWhatIsShown) {
  auto with = [](int preset, int background) {
    SSaveData r = Titled("");
    r.iPresetIndex = preset;
    r.iBackgroundIndex = background;
    return r;
  };
  EnterWith({with(2, 0), with(-1, 3), with(9999, 5)});
  struct Case {
    int record, preset, background;
  };
  // A preset shows no background of its own; one the catalogue no longer has falls back to
  // background 0.
  const Case cases[] = {{0, 2, -1}, {1, -1, 3}, {2, -1, 0}, {0, 2, -1}};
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
  ASSERT_TRUE(lib().SaveData(3, 0));
  EXPECT_EQ(Stored(3).iPresetIndex, -1);
  EXPECT_EQ(Stored(3).iBackgroundIndex, 4);
  ASSERT_TRUE(lib().Load(0));
  ASSERT_TRUE(lib().SaveData(0, 1));
  EXPECT_EQ(Stored(0).iPresetIndex, 2);
  EXPECT_EQ(Stored(0).iBackgroundIndex, -1);
}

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
  EXPECT_EQ(ResampleAndCrop(*seen, 296, 296).data(), closed.data());
}

TEST_F(SaveLoadTest, LoadOfEveryKindRebuildsNamesDepthsCodesAndFlags) {
  EnterWith();
  ASSERT_TRUE(sc().LoadScene(RecordWithAvatars(3, 60, 80)).total_built() == 3);
  for (int kind = kKindEmoticon; kind <= kKindFont; ++kind) {
    ASSERT_TRUE(Pick(kind, 0)) << kind;
    ASSERT_TRUE(Pick(kind, 1)) << kind;
  }
  sc().OnClickMirror();
  ASSERT_TRUE(Pick(kKindEtc, 3));
  DragBy(stage().Nodes(kKindPet)[0].get(), {120, -80});
  const std::vector<std::string> before = Layout();
  sl().OnClickSceneAdd();
  const SSaveData saved = Stored(0);
  EXPECT_EQ(saved.iCountAvatar, 3);
  EXPECT_EQ(saved.iCountEtc, 3);
  EXPECT_TRUE(saved.bMEtc[2]);
  EXPECT_EQ(saved.bAvatarNew[1], true);

  sc().InitMultiItems();
  ASSERT_TRUE(Layout().empty());
  ASSERT_TRUE(lib().Load(0));
  EXPECT_EQ(Layout(), before);
  EXPECT_EQ(lib().SSD_Data(), saved);
  // Saved again, the loaded stage gives the same record.
  sl().OnClickSceneAdd();
  SSaveData again = Stored(1);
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
  // Vanished: the same message, and its slot goes.
  fs::remove(h().data_dir() / "Scene" / "0");
  EXPECT_FALSE(lib().Load(0));
  EXPECT_EQ(info().text(), kListError);
  EXPECT_EQ(Layout(), before);
  EXPECT_EQ(sl().GetSceneCount(), 1);
}

TEST_F(SaveLoadTest, TheThousandthSceneIsSavedAndTheNextRefused) {
  Enter([](const fs::path& data) {
    fs::create_directories(data / "Scene");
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
  sl().OnClickSceneCopy(0);
  EXPECT_EQ(info().text(), "There is no available storage space to save the copied file.");
  EXPECT_EQ(Files(), 1000);
}

TEST_F(SaveLoadTest, CopyAndDeleteRenumberFilesAndSlots) {
  EnterWith({Titled("A"), Titled("B"), Titled("C")});
  sl().OnClickSceneCopy(1);
  EXPECT_EQ(info().text(), "The background was copied successfully.");
  Dismiss();
  std::vector<std::string> files, slots;
  for (int i = 0; i < 4; ++i) {
    files.push_back(Stored(i).sSceneTitle.value_or("-"));
    slots.push_back(sl().slots()->Title(i));
  }
  EXPECT_EQ(files, (std::vector<std::string>{"A", "B", "B", "C"}));
  EXPECT_EQ(slots, files);

  // Delete asks first; the accept deletes once the dialog has closed.
  sl().OnClickSceneDelete(0);
  EXPECT_EQ(info().text(), "Are you sure you want to delete the data?");
  EXPECT_EQ(Files(), 4);
  info().OnClickDeleteSaveData();
  h().RunFrames(40);
  EXPECT_EQ(Files(), 3);
  EXPECT_EQ(sl().GetSceneCount(), 3);
  EXPECT_EQ(Stored(0).sSceneTitle, "B");
  EXPECT_EQ(Stored(2).sSceneTitle, "C");
  EXPECT_EQ(sl().slots()->Title(2), "C");
}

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
  EXPECT_NE(sl().slots()->Sprite(0), old_sprite);
  EXPECT_EQ(sl().slots()->Sprite(0)->texture->width(), 296);
  // An untitled scene stays untitled.
  sl().SaveData(1, 1);
  EXPECT_FALSE(Stored(1).sSceneTitle.has_value());
}

TEST_F(SaveLoadTest, TitlesAreWrittenWhenChangedCappedAndSurviveARestart) {
  const std::string long_title(200, 'x');
  EnterWith({Titled(long_title), Titled("")});
  EXPECT_EQ(sl().slots()->Title(0), long_title) << "stored titles read whole";
  int writes = 0;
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
  const std::string capped(pw::text::TruncateToGraphemes(typed, kSceneTitleMaxLetters));
  EXPECT_EQ(pw::text::CountGraphemes(capped), 20u);
  EXPECT_EQ(Stored(1).sSceneTitle, capped);
  EXPECT_GT(writes, 0);
  EXPECT_EQ(sl().slots()->Title(1), capped);
  EXPECT_EQ(Stored(0).sSceneTitle, long_title) << "only the field's own slot is written";

  run_ = RestartApp(std::move(run_), "02.Main");
  ASSERT_TRUE(run_);
  ASSERT_TRUE(h().engine().screens().LoadNow("04.Scene").ok());
  h().RunFrames(2);
  Bind();
  EXPECT_EQ(sl().GetSceneCount(), 2);
  EXPECT_EQ(sl().slots()->Title(1), capped);
}

TEST_F(SaveLoadTest, SaveAsNewNeverReplacesAFileTheListDidNotKnow) {
  EnterWith({Titled("A")});
  // Written behind the window's back: the list still says one scene.
  pw::Storage s = storage();
  ASSERT_TRUE(SceneStore(s).Write(1, Titled("intruder")).ok());
  sl().OnClickSceneAdd();
  EXPECT_EQ(info().text(), kListError);
  EXPECT_EQ(Stored(1).sSceneTitle, "intruder");
  EXPECT_EQ(Files(), 2);
  EXPECT_EQ(sl().GetSceneCount(), 2) << "the list is built again from the store";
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
  EXPECT_EQ(info().text(), kNoSpace);
  EXPECT_EQ(sl().slots()->Title(0), "A");
  EXPECT_EQ(Stored(0).sSceneTitle, "A");
}

}  // namespace
}  // namespace pennywhim::testing
