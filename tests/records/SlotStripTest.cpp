// The slot strip on the engine's scroll view over the cooked slot templates: the thumbnail
// window as the list scrolls, removal and copy keeping names, files and thumbnails in step, and
// controls that always name their own slot.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <numeric>

#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/harness/ScriptParser.h"
#include "platform/harness/ScriptRunner.h"
#include "platform/harness/TempDirectory.h"
#include "platform/widgets/InputField.h"
#include "records/Base64.h"
#include "records/SlotName.h"
#include "tests/records/StripFixture.h"

namespace pennywhim::testing {
namespace {

using Kind = StripFixture::Kind;

// The thumbnail shows `sprite`'s pixels (drawn from a copy of its own while shown).
bool ShowsPicture(const SlotStrip& strip, int index,
                  const std::shared_ptr<const pw::Sprite>& sprite) {
  const auto& shown = strip.Thumbnail(index)->sprite;
  if (!shown || !sprite) return false;
  const pw::Bitmap& a = shown->texture->pixels();
  const pw::Bitmap& b = sprite->texture->pixels();
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!(a.Pixel(x, y) == b.Pixel(x, y))) return false;
  return true;
}

std::vector<int> Range(int lo, int hi) {
  std::vector<int> r;
  for (int i = lo; i <= hi; ++i) r.push_back(i);
  return r;
}

struct WindowCase {
  int records;
  int steps;  // slots scrolled toward older records
  std::vector<int> shown;
};

class ThumbnailWindow : public ::testing::TestWithParam<Kind> {};

TEST_P(ThumbnailWindow, FollowsTheScrollStep) {
  const std::vector<WindowCase> cases = {
      {5, 0, Range(0, 4)},  {5, 1, Range(0, 4)},  // fewer than six: all, whatever the scroll
      {6, 0, Range(0, 5)},  {6, 2, Range(0, 5)},  {7, 0, Range(1, 6)},  {7, 2, Range(0, 6)},
      {10, 0, Range(4, 9)}, {10, 2, Range(2, 8)}, {10, 7, Range(0, 6)},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.records << " records, scrolled " << c.steps);
    StripFixture f(GetParam());
    f.WriteRecords(c.records);
    f.ListAndSettle();
    ASSERT_EQ(f.strip().Count(), c.records);
    EXPECT_EQ(f.Shown(), Range(std::max(0, c.records - 6), c.records - 1));
    // A scroll event at step 0 changes nothing; then the step asked for.
    f.ScrollTo(0, 20);
    EXPECT_EQ(f.Shown(), Range(std::max(0, c.records - 6), c.records - 1));
    f.ScrollTo(c.steps);
    EXPECT_EQ(f.strip().scroll_current(), GetParam() == Kind::kSceneList ? c.steps : -c.steps);
    EXPECT_EQ(f.Shown(), c.shown);
    for (int i : c.shown) EXPECT_TRUE(ShowsPicture(f.strip(), i, f.strip().Sprite(i)));
  }
}

INSTANTIATE_TEST_SUITE_P(Strips, ThumbnailWindow,
                         ::testing::Values(Kind::kSceneList, Kind::kAvatarStrip),
                         [](const auto& info) {
                           return std::string(StripFixture::NameOf(info.param));
                         });

// Newest first behind the fixed first child, one spacing apart, names matching the records.
TEST(SlotStrip, OrdersSlotsNewestFirstBehindTheFixedChild) {
  StripFixture f(Kind::kSceneList);
  f.WriteRecords(4);
  f.ListAndSettle();
  pw::Node& content = f.content();
  EXPECT_EQ(content.child(0)->name(), "GO_Add");
  for (int i = 0; i < 4; ++i) {
    pw::Node* slot = f.strip().Button(i);
    EXPECT_EQ(slot->name(), SlotName(i));
    EXPECT_EQ(slot->sibling_index(), 4 - i);
    EXPECT_FLOAT_EQ(slot->LocalPosition().y, -(4 - i + 0.5f) * 350);
    auto* title = slot->child(2)->GetComponent<pw::InputField>();
    EXPECT_EQ(title->text(), "Scene " + std::to_string(i));
  }
  EXPECT_FLOAT_EQ(content.size().y, 5 * 350);
}

TEST(SlotStrip, DeleteThenScrollLessThanASlotKeepsTheWindowRight) {
  StripFixture f(Kind::kSceneList);
  f.WriteRecords(10);
  f.ListAndSettle();
  f.ScrollTo(3);
  ASSERT_EQ(f.Shown(), Range(1, 7));
  ASSERT_TRUE(f.strip().DeleteRecord(5).ok());
  EXPECT_EQ(*f.store().Count(), 9);
  // Placed afresh for nine records at once, and after a move of less than a slot.
  EXPECT_EQ(f.Shown(), Range(0, 6));
  f.ScrollTo(3, 200);
  EXPECT_EQ(f.Shown(), Range(0, 6));
  // Scrolling to the step below the old one refreshes too (a lowered remembered step did not).
  f.ScrollTo(2);
  EXPECT_EQ(f.Shown(), Range(1, 7));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f.strip().Button(i)->name(), SlotName(i));
  EXPECT_EQ(f.strip().Info(5).title, "Scene 6");
}

TEST(SlotStrip, DeletingBelowTheWindowSizeShowsEverySlot) {
  StripFixture f(Kind::kAvatarStrip);
  f.WriteRecords(7);
  f.ListAndSettle();
  ASSERT_EQ(f.Shown(), Range(1, 6));  // record 0 is outside the window
  ASSERT_TRUE(f.strip().DeleteRecord(6).ok());
  ASSERT_TRUE(f.strip().DeleteRecord(3).ok());
  EXPECT_EQ(f.Shown(), Range(0, 4));
  f.ScrollTo(1);
  EXPECT_EQ(f.Shown(), Range(0, 4));
}

// The reads under way when a slot goes name files by their old numbers: they are dropped and
// asked again, so every slot of the window still ends up with its own record's picture.
TEST(SlotStrip, DeletingSlotZeroBeforeThePicturesSettleStillShowsEveryWindowSlotsPicture) {
  for (Kind kind : {Kind::kSceneList, Kind::kAvatarStrip}) {
    SCOPED_TRACE(static_cast<int>(kind));
    StripFixture f(kind);
    f.WriteRecords(10);
    f.List();
    ASSERT_FALSE(f.strip().Settled()) << "the pictures are still being read";
    ASSERT_TRUE(f.strip().DeleteRecord(0).ok());
    ASSERT_TRUE(f.Settle());
    ASSERT_EQ(f.strip().Count(), 9);
    EXPECT_EQ(f.Shown(), Range(3, 8));
    for (int i = 3; i <= 8; ++i) {
      SCOPED_TRACE(i);
      const auto& sprite = f.strip().Sprite(i);
      ASSERT_TRUE(sprite);
      EXPECT_TRUE(ShowsPicture(f.strip(), i, sprite));
      // Slot i holds what was record i + 1, whose picture is filled with its own red.
      const pw::Bitmap& pixels = sprite->texture->pixels();
      EXPECT_EQ(pixels.Pixel(pixels.width() / 2, pixels.height() / 2).r, 20 + (i + 1) * 37 % 200);
    }
  }
}

TEST(SlotStrip, CopyOfThreeInFiveSitsBelowItsSourceWithItsPictureAndTitle) {
  StripFixture f(Kind::kSceneList);
  f.WriteRecords(5);
  f.ListAndSettle();
  auto* field = f.strip().Button(3)->child(2)->GetComponent<pw::InputField>();
  field->SetText("Typed");
  const auto sprite = f.strip().Sprite(3);
  const float y = f.content().LocalPosition().y;
  ASSERT_TRUE(f.strip().CopyRecord(3).ok());
  ASSERT_EQ(f.strip().Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.strip().Button(i)->name(), SlotName(i));
  EXPECT_EQ(f.strip().Button(3)->sibling_index(), f.strip().Button(4)->sibling_index() + 1);
  EXPECT_EQ(f.strip().Sprite(3), sprite);
  EXPECT_TRUE(ShowsPicture(f.strip(), 3, sprite));
  EXPECT_EQ(f.strip().Button(3)->child(2)->GetComponent<pw::InputField>()->text(), "Typed");
  EXPECT_EQ(*f.store().ReadBytes(3), *f.store().ReadBytes(4));
  // The strip moves on by one slot in 0.2 s.
  f.harness().RunFrames(20);
  EXPECT_FLOAT_EQ(f.content().LocalPosition().y, y + 350);
}

TEST(SlotStrip, CopyOutsideTheWindowTakesTheRecordsOwnPicture) {
  StripFixture f(Kind::kAvatarStrip);
  f.WriteRecords(10);
  f.ListAndSettle();
  ASSERT_FALSE(f.strip().ShowsThumbnail(1));
  const auto sprite = f.strip().Sprite(1);
  ASSERT_TRUE(sprite);
  ASSERT_TRUE(f.strip().CopyRecord(1).ok());
  EXPECT_EQ(f.strip().Sprite(1), sprite);
  EXPECT_EQ(f.strip().Sprite(2), sprite);
  f.harness().RunFrames(20);
  f.ScrollTo(9);  // 11 records: the window now covers 0 to 6
  EXPECT_EQ(f.Shown(), Range(0, 6));
  EXPECT_TRUE(ShowsPicture(f.strip(), 1, sprite));
}

// A read that fails on a worker is judged again: a passing failure leaves the record in the
// store and its slot gets its picture; a record that keeps failing to decode goes aside.
TEST(SlotStrip, OnlyARecordThatIsNoRecordLeavesTheStore) {
  for (const int failures : {1, 1000}) {
    SCOPED_TRACE(::testing::Message() << failures << " failed reads of the record of width 62");
    auto left = std::make_shared<std::atomic<int>>(failures);
    SlotStripOptions options{.decode_threads = 2};
    // The record is told apart by its picture's width, whatever number it has by then.
    options.fetch = [left](const RecordStore& store, int index) -> pw::Result<SlotRecord> {
      auto bytes = store.ReadBytes(index);
      if (!bytes) return bytes.error();
      auto record = ReadAvatarSlot(*bytes);
      auto size =
          record ? ReadPictureSize(record->picture) : pw::Result<PictureSize>(PictureSize{});
      if (size && size->width == 62 && left->fetch_sub(1) > 0) return pw::MakeError("read error");
      return record;
    };
    StripFixture f(Kind::kAvatarStrip, options);
    for (int i = 0; i < 4; ++i) {
      ASaveData a;
      a.SAvatarImage = PictureText(60 + i, 120, i, true);
      ASSERT_TRUE(static_cast<AvatarStore&>(f.store()).Write(i, a).ok());
    }
    f.ListAndSettle();
    const bool kept = failures == 1;
    EXPECT_EQ(f.strip().Count(), kept ? 4 : 3);
    EXPECT_EQ(*f.store().Count(), kept ? 4 : 3);
    if (kept) EXPECT_TRUE(f.strip().Sprite(2));
    EXPECT_EQ(std::filesystem::exists(f.harness().data_dir() / "Avatar.unreadable"), !kept);
  }
}

TEST(SlotStrip, ATitleEndingAfterFocusMovedOnNamesItsOwnSlot) {
  StripFixture f(Kind::kSceneList);
  f.WriteRecords(4);
  f.ListAndSettle();
  pw::Node* title = f.strip().Button(3)->child(2);
  ASSERT_TRUE(f.Tap(*title).ok());
  auto* field = title->GetComponent<pw::InputField>();
  ASSERT_TRUE(field->focused());
  field->Type(" new");
  // Pressing another slot's load button ends the edit; the control pressed last is that button.
  ASSERT_TRUE(f.Tap(*f.strip().Button(2)->child(3)).ok());
  std::vector<Call> want = {{"CallbackEnterTitle", 3, "Scene 3 new"}, {"OnClickSceneLoad", 2, ""}};
  EXPECT_EQ(f.calls, want);
  EXPECT_EQ(f.strip().SelectedIndex(), 2);
}

TEST(SlotStrip, ControlsFollowTheirSlotThroughRenumbering) {
  StripFixture f(Kind::kAvatarStrip);
  f.WriteRecords(4);
  f.ListAndSettle();
  pw::Node* copy_of_three = f.strip().Button(3)->child(2);
  ASSERT_TRUE(f.strip().DeleteRecord(1).ok());
  f.harness().RunFrames(1);
  ASSERT_TRUE(f.Tap(*copy_of_three).ok());
  ASSERT_TRUE(f.Tap(*f.strip().Button(1)).ok());
  std::vector<Call> want = {{"OnClickAvatarCopy", 2, ""}, {"OnClickAvatarSlot", 1, ""}};
  EXPECT_EQ(f.calls, want);
}

TEST(SlotStrip, ANodeNamedLikeASlotIsNotOne) {
  StripFixture f(Kind::kSceneList);
  f.WriteRecords(3);
  f.ListAndSettle();
  // A stranger in the content node, and a slot renamed out of step.
  pw::Node* stranger = f.content().CreateChild("Button_1");
  EXPECT_EQ(f.strip().IndexOf(stranger), std::nullopt);
  EXPECT_EQ(f.strip().IndexOf(f.strip().Button(2)->child(4)), 2);
  f.strip().Button(2)->set_name("Button_1");
  EXPECT_EQ(f.strip().IndexOf(f.strip().Button(2)->child(4)), std::nullopt);
  EXPECT_EQ(f.strip().IndexOf(nullptr), std::nullopt);
}

TEST(SlotName, ReadsOnlyWellFormedNamesInRange) {
  struct Case {
    const char* name;
    std::optional<int> index;
  } cases[] = {{"Button_0", 0},
               {"Button_9", 9},
               {"Button_10", std::nullopt},
               {"Button_03", std::nullopt},
               {"Button_-1", std::nullopt},
               {"Button_+3", std::nullopt},
               {"Button_3x", std::nullopt},
               {"Button_", std::nullopt},
               {"button_3", std::nullopt},
               {"Button_99999999999", std::nullopt},
               {"Button_ 3", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseSlotName(c.name, 10), c.index) << c.name;
}

// Pictures that do not decode leave the record listed and usable with an empty slot; a record
// that does not read is moved aside as listing does.
TEST(SlotStrip, BadPicturesGiveEmptySlotsAndBadRecordsLeave) {
  StripFixture f(Kind::kSceneList);
  auto& scenes = static_cast<SceneStore&>(f.store());
  // A PNG header claiming 5000 x 10, with nothing behind it.
  std::vector<std::uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0,
                                    13,   'I', 'H', 'D', 'R',  0,    0,    0x13, 0x88, 0, 0,
                                    0,    10,  8,   6,   0,    0,    0,    0,    0,    0, 0};
  std::string good = PictureText(296, 296, 1);
  std::string truncated = good.substr(0, good.size() / 2);
  truncated.resize(truncated.size() / 4 * 4);
  const std::vector<std::string> pictures = {good,
                                             "not base64 at all!",
                                             Base64Encode(std::vector<std::uint8_t>{1, 2, 3}),
                                             Base64Encode(huge),
                                             truncated,
                                             ""};
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    ASSERT_TRUE(
        scenes.Write(static_cast<int>(i), SceneWithPicture(pictures[i], "S" + std::to_string(i)))
            .ok());
  }
  ASSERT_TRUE(f.storage().WriteFile("Scene/6", std::string("garbage")).ok());
  f.ListAndSettle();
  ASSERT_EQ(f.strip().Count(), 6);
  EXPECT_EQ(*f.store().Count(), 6);
  EXPECT_EQ(f.storage().ListFiles(f.store().aside_directory())->size(), 1u);
  EXPECT_EQ(f.Shown(), std::vector<int>{0});
  for (int i = 1; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(f.strip().Info(i).checked);
    EXPECT_TRUE(f.strip().Info(i).picture_failed);
    EXPECT_EQ(f.strip().Info(i).title, "S" + std::to_string(i));
    EXPECT_FALSE(f.strip().Thumbnail(i)->node()->active_self());
  }
  ASSERT_TRUE(f.Tap(*f.strip().Button(4)->child(3)).ok());
  EXPECT_EQ(f.calls, (std::vector<Call>{{"OnClickSceneLoad", 4, ""}}));
}

TEST(SlotStrip, KeepsPicturesAtTheSizeTheSlotShowsAndReadsTheFullOneOnRequest) {
  StripFixture f(Kind::kAvatarStrip);
  ASSERT_TRUE(static_cast<AvatarStore&>(f.store())
                  .Write(0,
                         [] {
                           ASaveData a;
                           a.SAvatarImage = PictureText(600, 1200, 3, true);
                           a.bAvatarNew = true;
                           return a;
                         }())
                  .ok());
  f.ListAndSettle();
  // The avatar template shows its picture at a fifth of its size.
  const auto& sprite = f.strip().Sprite(0);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture->width(), 120);
  EXPECT_EQ(sprite->texture->height(), 240);
  EXPECT_EQ(f.strip().Thumbnail(0)->node()->size(), (pw::Vec2{600, 1200}));
  EXPECT_EQ(f.strip().Info(0).picture, (PictureSize{600, 1200}));
  EXPECT_TRUE(f.strip().Info(0).new_style);
  auto full = f.strip().ReadFullPicture(0);
  ASSERT_TRUE(full.ok()) << full.error().message;
  EXPECT_EQ(full->width(), 600);
  EXPECT_EQ(full->height(), 1200);
}

TEST(SlotStrip, ScrollResetGlidesBackToTheStart) {
  StripFixture f(Kind::kSceneList);
  f.WriteRecords(10);
  f.ListAndSettle();
  f.ScrollTo(5);
  f.strip().ScrollReset();
  f.harness().RunFrames(20);
  EXPECT_FLOAT_EQ(f.scroll().normalized_position().y, 1);
  EXPECT_EQ(f.Shown(), Range(4, 9));
}

TEST(SlotStrip, AFingerDragMovesTheWindow) {
  StripFixture f(Kind::kSceneList);
  f.WriteRecords(10);
  f.ListAndSettle();
  // Up by two slots and a bit: older records come into view.
  ASSERT_TRUE(f.harness().Drag("SR_Strip", {0, 2 * 350 + 120}, 8).ok());
  f.harness().RunFrames(2);
  EXPECT_EQ(f.strip().scroll_current(), 2);
  EXPECT_EQ(f.Shown(), Range(2, 8));
}

// A list held in memory: frames numbered in order through moves, copies and removals.
TEST(SlotStrip, FrameListKeepsNumbersAndPicturesInOrder) {
  StripFixture f(Kind::kFrameList);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(f.strip().AddSlot({"Frame " + std::to_string(i), PictureText(296, 296, i)}).ok());
  }
  ASSERT_TRUE(f.Settle());
  EXPECT_EQ(f.Shown(), Range(0, 2));
  const auto first = f.strip().Sprite(0);
  ASSERT_TRUE(f.strip().SwapSlots(0, 1).ok());
  ASSERT_TRUE(f.strip().InsertCopy(1, 2).ok());
  ASSERT_TRUE(f.strip().RemoveSlot(0).ok());
  ASSERT_EQ(f.strip().Count(), 3);
  const std::vector<std::string> titles = {"Frame 0", "Frame 0", "Frame 2"};
  for (int i = 0; i < 3; ++i) {
    pw::Node* slot = f.strip().Button(i);
    EXPECT_EQ(slot->name(), SlotName(i));
    EXPECT_EQ(slot->sibling_index(), i);
    EXPECT_EQ(slot->child(0)->child(1)->GetComponent<pw::Text>()->text, std::to_string(i + 1));
    EXPECT_EQ(slot->child(2)->GetComponent<pw::Text>()->text, titles[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(f.strip().ShowsThumbnail(i));
  }
  EXPECT_EQ(f.strip().Sprite(0), first);
  EXPECT_EQ(f.strip().Sprite(1), first);
}

// Every layout binds against its cooked template: each control is where the layout says.
TEST(SlotStrip, EveryLayoutMatchesItsCookedTemplate) {
  StripFixture f(Kind::kFrameList);
  f.content().CreateChild("GO_Add");  // the strips with a fixed first child need one
  for (SlotLayout layout : {AvatarStripLayout(), SceneListLayout(), MovieListLayout(),
                            SceneStripLayout(), FrameListLayout()}) {
    SCOPED_TRACE(layout.slot_template);
    SlotHandlers handlers;
    for (const SlotControl& c : layout.controls) {
      handlers.clicks[c.handler] = [](int) {};
      if (c.kind == ControlKind::kHold) handlers.releases[c.handler] = [](int) {};
    }
    handlers.clicks.erase("CallbackEnterTitle");
    handlers.end_edit = [](int, const std::string&) {};
    auto strip =
        SlotStrip::Create(f.harness().engine().services(), f.scroll(), layout, std::move(handlers));
    ASSERT_TRUE(strip.ok()) << strip.error().message;
    ASSERT_TRUE((*strip)->AddSlot({"T", PictureText(8, 8, 1)}).ok());
    // Scripts and tools find each control by the handler it was wired to.
    for (const SlotControl& c : layout.controls) {
      pw::Node* control = (*strip)->Button(0);
      for (int i : c.path) control = control->child(static_cast<std::size_t>(i));
      const char* event = c.kind == ControlKind::kEndEdit ? "onEndEdit"
                          : c.kind == ControlKind::kHold  ? "onHold"
                                                          : "onClick";
      ASSERT_TRUE(control->FindBoundHandler(event)) << c.handler;
      EXPECT_EQ(control->FindBoundHandler(event)->method, c.handler);
    }
    (*strip)->Clear();
  }
}

}  // namespace
}  // namespace pennywhim::testing

namespace pennywhim::testing {
namespace {

TEST(SlotStrip, SavingAndOverwritingKeepTheListInStep) {
  StripFixture f(Kind::kSceneList);
  f.WriteRecords(3);
  f.ListAndSettle();
  auto& scenes = static_cast<SceneStore&>(f.store());
  // A new save is the newest slot, first in the list, read from its record.
  ASSERT_TRUE(scenes.Write(3, SceneWithPicture(PictureText(296, 296, 40), "New")).ok());
  ASSERT_TRUE(f.strip().AppendRecord().ok());
  ASSERT_TRUE(f.Settle());
  EXPECT_EQ(f.strip().Button(3)->sibling_index(), 1);
  EXPECT_EQ(f.strip().Info(3).title, "New");
  EXPECT_TRUE(f.strip().ShowsThumbnail(3));
  // An overwrite replaces the picture; a title written by the owner shows at once.
  const auto old_sprite = f.strip().Sprite(1);
  ASSERT_TRUE(scenes.Write(1, SceneWithPicture(PictureText(296, 296, 41), "")).ok());
  ASSERT_TRUE(f.strip().RefreshRecord(1).ok());
  ASSERT_TRUE(f.strip().SetTitle(2, "Renamed").ok());
  ASSERT_TRUE(f.Settle());
  ASSERT_TRUE(f.strip().Sprite(1));
  EXPECT_NE(f.strip().Sprite(1)->texture->pixels().data(), old_sprite->texture->pixels().data());
  EXPECT_TRUE(ShowsPicture(f.strip(), 1, f.strip().Sprite(1)));
  EXPECT_EQ(f.strip().Info(1).title, "");
  EXPECT_EQ(f.strip().Button(2)->child(2)->GetComponent<pw::InputField>()->text(), "Renamed");
}

}  // namespace
}  // namespace pennywhim::testing

namespace pennywhim::testing {
namespace {

// Scripts reach any slot's control by its handler name, also one that rests far from the view.
TEST(SlotStrip, AScriptReachesSlotsByTheirHandlers) {
  StripFixture f(Kind::kSceneList);
  f.WriteRecords(10);
  f.ListAndSettle();
  ASSERT_EQ(f.strip().Button(0)->opacity(), 0);  // the oldest is far below the view
  auto script = pw::ScriptParser::Parse("slot 0 OnClickSceneLoad\nslot 9 OnClickSceneCopy\n",
                                        "strip.pwscript");
  ASSERT_TRUE(script.ok()) << script.error().message;
  auto out = pw::TempDirectory::Create("strip-play");
  ASSERT_TRUE(out.ok());
  pw::ScriptRunner runner(
      f.harness().engine(),
      {.out_dir = out->path(), .data_dir = f.harness().data_dir(), .gallery_dir = out->path()});
  pw::Status run = runner.Run(*script);
  ASSERT_TRUE(run.ok()) << run.error().message;
  std::vector<Call> want = {{"OnClickSceneLoad", 0, ""}, {"OnClickSceneCopy", 9, ""}};
  EXPECT_EQ(f.calls, want);
}

// A held control calls its handler when the finger goes down and its release handler when it
// comes up, each with the slot's index.
TEST(SlotStrip, AHeldControlReportsPressAndRelease) {
  StripFixture f(Kind::kFrameList);
  ASSERT_TRUE(f.strip().AddSlot({"Frame 0", PictureText(296, 296, 0)}).ok());
  ASSERT_TRUE(f.Settle());
  pw::Status held = f.harness().Drag("Button_Mic", {0, 0}, 3);
  ASSERT_TRUE(held.ok()) << held.error().message;
  f.harness().RunFrames(1);
  std::vector<Call> want = {{"OnHoldVoice", 0, ""}, {"OnHoldVoice released", 0, ""}};
  EXPECT_EQ(f.calls, want);
}

}  // namespace
}  // namespace pennywhim::testing
