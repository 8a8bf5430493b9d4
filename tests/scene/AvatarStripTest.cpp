// The scene screen's avatar strip on a real avatar store in the test's data directory.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Singleton.h"
#include "platform/core/Image.h"
#include "platform/storage/Storage.h"
#include "platform/widgets/ScrollView.h"
#include "records/RecordStore.h"
#include "scene/AvatarPicture.h"
#include "scene/AvatarQuestions.h"
#include "scene/AvatarStrip.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

namespace fs = std::filesystem;

// Records whose pictures are 20 + i pixels wide, so every record can be told apart by its width.
ASaveData Avatar(int i) {
  ASaveData a;
  a.SAvatarImage = AvatarPictureText(20 + i, 30, {static_cast<std::uint8_t>(i), 90, 200, 255});
  // Even records are new-style and odd ones are not, so two neighbours cover both ways of sizing a
  // thumbnail.
  a.bAvatarNew = i % 2 == 0;
  return a;
}

// Uses a storage of its own that is gone when the function returns, so the screen later finds
// nothing but the files.
void WriteAvatars(const fs::path& data, int n) {
  pw::Storage storage(data);
  AvatarStore store(storage);
  for (int i = 0; i < n; ++i) ASSERT_TRUE(store.Write(i, Avatar(i)).ok()) << i;
}

// The width of the picture in record k of the store, or -1.
int RecordWidth(const fs::path& data, int k) {
  // Opens the store afresh on each call, so the answer comes from the files and not from what the
  // strip remembers. A record that cannot be read and a picture that cannot be decoded both give
  // -1.
  pw::Storage storage(data);
  AvatarStore store(storage);
  auto r = store.Read(k);
  if (!r) return -1;
  auto picture = DecodeAvatarPicture(r->SAvatarImage);
  return picture ? picture->width() : -1;
}

// Stands in for the dialogs and logs which one was requested, without answering it. A test that
// needs a "yes" calls the controller's method itself.
struct Questions : AvatarQuestions {
  std::vector<std::string> asked;
  void AvatarAdd(bool) override { asked.push_back("add"); }
  void AvatarEdit(bool) override { asked.push_back("edit"); }
  void AvatarDelete() override { asked.push_back("delete"); }
  void AvatarCopy(bool bDone) override { asked.push_back(bDone ? "copied" : "no space"); }
  void AvatarAddFull() override { asked.push_back("full"); }
  void AvatarFileError() override { asked.push_back("file error"); }
};

class AvatarStripTest : public StageTest {
 public:
  // The records are written in the callback that `Enter` is given. The question log is attached
  // after `Enter`, when there is a controller to attach it to, so it holds nothing asked during
  // entry.
  void EnterWith(int n) {
    Enter([n](const fs::path& data) { WriteAvatars(data, n); });
    sc().SetAvatarQuestions(&questions);
  }
  AvatarStrip& strip() { return *sc().Strip(); }
  fs::path data() { return h().data_dir(); }
  // Until the strip's workers have read every record.
  void Settle() {
    // The frame limit turns a strip that never settles into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 2000 && !strip().slots().Settled(); ++i) h().RunFrames(1);
    ASSERT_TRUE(strip().slots().Settled());
  }
  // The width of the picture slot k was read from.
  int SlotWidth(int k) { return strip().slots().Info(k).picture.width; }
  // The strip, the slot names and the store agree: slot k is "Button_" + k and shows record k.
  void ExpectInStep() {
    // Widths are known once the background reads are done, so settling comes first. The count is
    // then compared before the loop, which takes its length from the strip.
    Settle();
    pw::Storage storage(data());
    AvatarStore store(storage);
    ASSERT_EQ(*store.Count(), strip().iAvatarCount());
    for (int k = 0; k < strip().iAvatarCount(); ++k) {
      pw::Node* slot = strip().slots().Button(k);
      ASSERT_TRUE(slot) << k;
      EXPECT_EQ(slot->name(), "Button_" + std::to_string(k));
      EXPECT_EQ(SlotWidth(k), RecordWidth(data(), k)) << "slot " << k;
    }
  }
  Questions questions;
};

TEST_F(AvatarStripTest, ListingRenumbersAndMovesOddNamesOutOfTheStore) {
  Enter([](const fs::path& data) {
    pw::Storage storage(data);
    AvatarStore store(storage);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(store.Write(i, Avatar(i)).ok());
    // Leaves records 0, 1 and 5, so the listing has a gap to close as well as a name that is not a
    // number.
    fs::rename(data / "Avatar" / "2", data / "Avatar" / "5");
    std::ofstream(data / "Avatar" / "abc") << "not a record";
  });
  EXPECT_FALSE(fs::exists(data() / "Avatar" / "abc"));
  EXPECT_FALSE(fs::exists(data() / "Avatar" / "5"));
  EXPECT_EQ(RecordWidth(data(), 2), 22);  // the former "5"
  ExpectInStep();
}

TEST_F(AvatarStripTest, DamagedRecordLeavesTheStripAndTheRestMovesUp) {
  Enter([](const fs::path& data) {
    WriteAvatars(data, 3);
    std::ofstream(data / "Avatar" / "1", std::ios::trunc) << "garbage";
  });
  // The damage comes to light when a worker reads the record, so the count is checked after
  // settling. Of the widths 20, 21 and 22, the middle one drops out and 22 moves to slot 1.
  Settle();
  ASSERT_EQ(strip().iAvatarCount(), 2);
  EXPECT_EQ(SlotWidth(1), 22);
  ExpectInStep();
}

TEST_F(AvatarStripTest, OnlyTheSixNewestShowPicturesAtEntry) {
  EnterWith(10);
  Settle();
  // With ten records the six newest are 4 to 9.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(strip().slots().ShowsThumbnail(k), k >= 4) << k;
  // The add button stays ahead of the newest slot.
  pw::Node* content = strip().slots().Button(9)->parent();
  // Slots stand newest first behind the add button, so slot 9 has sibling index 1 although its
  // record number is the highest.
  EXPECT_EQ(content->child(0)->name(), "Button_AvatarAdd");
  EXPECT_EQ(strip().slots().Button(9)->sibling_index(), 1);
}

TEST_F(AvatarStripTest, NewStyleThumbnailsAreSizedByTheCanvasProportion) {
  EnterWith(2);
  Settle();
  const pw::Vec2 k = sc().proportion();
  // Record 0 is new-style (20 x 30 pixels), record 1 is not (21 x 30).
  const pw::Node* fresh = strip().slots().Thumbnail(0)->node();
  const pw::Node* old = strip().slots().Thumbnail(1)->node();
  // Both sides are scaled and then cut to whole units, not rounded: a proportion of 1.25 would
  // turn 20 x 30 into 25 x 37, from 37.5. The old-style picture below keeps its pixel size.
  EXPECT_EQ(fresh->size(), (pw::Vec2{std::trunc(k.x * 20), std::trunc(k.y * 30)}));
  EXPECT_EQ(old->size(), (pw::Vec2{21, 30}));
}

TEST_F(AvatarStripTest, CopyMakesTheStoreFirstAndTheStripFollows) {
  EnterWith(5);
  pw::Node* content = strip().slots().Button(0)->parent();
  // Taken before the copy, so that the shift can be measured against it at the end.
  const float start = content->LocalPosition().x;
  sc().OnClickAvatarCopy(3);
  EXPECT_EQ(questions.asked, std::vector<std::string>{"copied"});
  ASSERT_EQ(strip().iAvatarCount(), 6);
  // The copy of record 3 goes in right after it as record 4, and the former record 4, 24 wide,
  // becomes record 5.
  const std::vector<int> widths{20, 21, 22, 23, 23, 24};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(RecordWidth(data(), k), widths[k]) << k;
  ExpectInStep();
  // The strip moves on by one slot.
  h().RunFrames(30);
  EXPECT_FLOAT_EQ(content->LocalPosition().x, start - AvatarStrip::iScrollItemInter);
}

TEST_F(AvatarStripTest, FailedCopyTellsTheUserAndTheStripShowsTheStore) {
  EnterWith(5);
  // Something in the way of the renumbering: the store cannot move record 4 up.
  fs::create_directories(data() / "Avatar" / "5" / "inside");
  sc().OnClickAvatarCopy(3);
  EXPECT_EQ(questions.asked, std::vector<std::string>{"no space"});
  // The exact contents are left open here; what counts is that strip and store still agree after
  // the failure.
  ExpectInStep();
}

TEST_F(AvatarStripTest, DeleteAsksFirstThenRenumbers) {
  struct Case {
    int records, slot;
    std::vector<int> widths_after;
  };
  // The cases delete from the middle, the end, and a strip of one. Deleting slot 2 of widths 20,
  // 21, 22, 23 leaves 20, 21, 23, the last having moved down to record 2.
  for (const Case& c : {Case{4, 2, {20, 21, 23}}, Case{5, 4, {20, 21, 22, 23}}, Case{1, 0, {}}}) {
    SCOPED_TRACE(::testing::Message() << c.slot << " of " << c.records);
    questions.asked.clear();
    // The previous round's app has to be gone before the next one is entered.
    run_.reset();  // one app at a time
    EnterWith(c.records);
    sc().OnClickAvatarDelete(c.slot);
    EXPECT_EQ(questions.asked, std::vector<std::string>{"delete"});
    ASSERT_EQ(strip().iAvatarCount(), c.records) << "nothing goes before the yes";
    // This call is the "yes". It takes no index, so the controller must have kept the slot from
    // the click above.
    sc().AvatarDelete();
    ASSERT_EQ(strip().iAvatarCount(), static_cast<int>(c.widths_after.size()));
    for (int k = 0; k < strip().iAvatarCount(); ++k) {
      EXPECT_EQ(RecordWidth(data(), k), c.widths_after[k]);
    }
    ExpectInStep();
  }
}

TEST_F(AvatarStripTest, VanishedFileIsReportedAndItsSlotLeaves) {
  EnterWith(4);
  // The file disappears behind the strip's back; the strip still has four slots when slot 1 is
  // tapped.
  fs::remove(data() / "Avatar" / "1");
  sc().OnClickAvatarSlot(1);
  EXPECT_EQ(questions.asked, std::vector<std::string>{"file error"});
  // No avatar may reach the stage from a record that could not be read. The later records then
  // move down, so record 1 is the former record 2, 22 wide.
  EXPECT_EQ(stage().Count(kKindAvatar), 0);
  ASSERT_EQ(strip().iAvatarCount(), 3);
  EXPECT_EQ(RecordWidth(data(), 1), 22);
  ExpectInStep();
}

TEST_F(AvatarStripTest, FullStoreRefusesAddAndCopy) {
  EnterWith(kMaxRecords);
  ASSERT_EQ(strip().iAvatarCount(), kMaxRecords);
  sc().OnClickAvatarAdd();
  sc().OnClickAvatarCopy(0);
  EXPECT_EQ(questions.asked, (std::vector<std::string>{"full", "no space"}));
  EXPECT_EQ(strip().iAvatarCount(), kMaxRecords);
  // Shows that the refused copy renumbered nothing: a copy of record 0 would have put a width of
  // 20 here.
  EXPECT_EQ(RecordWidth(data(), 1), 21);
  EXPECT_TRUE(fs::exists(data() / "Avatar" / std::to_string(kMaxRecords - 1)));
  EXPECT_FALSE(fs::exists(data() / "Avatar" / std::to_string(kMaxRecords)));
}

TEST_F(AvatarStripTest, CopyIntoAStoreFilledFromOutsideIsRefused) {
  EnterWith(kMaxRecords - 1);
  pw::Storage storage(data());
  AvatarStore store(storage);
  // Fills the last free place without the strip knowing, so its own count still says there is
  // room. The refusal has to come from the state of the store.
  ASSERT_TRUE(store.Write(kMaxRecords - 1, Avatar(7)).ok());
  sc().OnClickAvatarCopy(0);
  EXPECT_EQ(questions.asked, std::vector<std::string>{"no space"});
  ASSERT_EQ(strip().iAvatarCount(), kMaxRecords);
  Settle();
  // 27 is 20 + 7, the picture written from outside: the strip has listed the store again and
  // picked up the new record.
  EXPECT_EQ(SlotWidth(kMaxRecords - 1), 27);
}

// Two avatars tapped one after the other both start at the stage's centre; the one placed last
// is in front, a finger on the centre takes it and it follows the finger, also when its
// picture is far smaller than the touch box's margins.
TEST_F(AvatarStripTest, TheLastPlacedAvatarIsGrabbedAndMoved) {
  struct Case {
    int w, h;
    bool new_style;
  };
  // The sizes run from a full-size doll to pictures smaller than the touch margins, in both
  // styles.
  for (const Case& c : {Case{600, 1200, false}, Case{64, 128, true}, Case{60, 90, false}}) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    run_.reset();
    Enter([&c](const fs::path& data) {
      pw::Storage storage(data);
      AvatarStore store(storage);
      ASaveData a;
      a.SAvatarImage = AvatarPictureText(c.w, c.h, {200, 60, 90, 255});
      a.bAvatarNew = c.new_style;
      ASSERT_TRUE(store.Write(0, a).ok());
    });
    // Tapping the same slot twice places two separate avatars from one record, exactly on top of
    // each other.
    sc().OnClickAvatarSlot(0);
    sc().OnClickAvatarSlot(0);
    h().RunFrames(1);
    ASSERT_EQ(stage().Count(kKindAvatar), 2);
    pw::Node* first = stage().Nodes(kKindAvatar)[0].get();
    pw::Node* second = stage().Nodes(kKindAvatar)[1].get();
    EXPECT_EQ(first->LocalPosition(), (pw::Vec3{0, 0, 0}));
    // The second avatar's z of 1 is what puts it in front of the first, at the same x and y.
    EXPECT_EQ(second->LocalPosition(), (pw::Vec3{0, 0, 1}));
    // Both avatars lie under this point, so the icon checked next shows which of them the press
    // picked.
    Press(CanvasOf(second));
    EXPECT_EQ(sc().DD()->icon(), second);
    MoveTo(CanvasOf(second) + pw::Vec2{-250, 40});
    Lift();
    // The finger moved by (-250, 40) from the centre. The tolerance of 2 units allows for the
    // conversion between canvas units and pixels.
    EXPECT_NEAR(second->LocalPosition().x, -250, 2);
    EXPECT_NEAR(second->LocalPosition().y, 40, 2);
    EXPECT_EQ(first->LocalPosition(), (pw::Vec3{0, 0, 0}));
    // The one left at the centre can be taken too.
    DragBy(first, {200, 0});
    EXPECT_NEAR(first->LocalPosition().x, 200, 2);
  }
}

TEST_F(AvatarStripTest, EditComesBackToTheSamePlaceAndAddToTheStart) {
  EnterWith(12);
  Singleton* s = Singleton::Get();
  for (bool edit : {true, false}) {
    SCOPED_TRACE(edit ? "edit" : "add");
    pw::ScrollView* scroll =
        run().Node("GO_Category_Items/GO_Category0/SR_Avatar")->GetComponent<pw::ScrollView>();
    ASSERT_TRUE(scroll);
    // Away from both ends, so a restored place can be told from a strip that was simply reset to
    // the start.
    scroll->SetHorizontalNormalizedPosition(0.4f);
    h().RunFrames(1);
    const float place = sc().AvatarScrollFraction();
    ASSERT_NEAR(place, 0.4f, 0.01f);
    if (edit) {
      sc().OnClickAvatarEdit(5);
      EXPECT_EQ(s->GetAvatarEdit(), 5);
    } else {
      sc().OnClickAvatarAdd();
      // For an add, the edit index is the number of records, 12, which is the index a new record
      // would get. For an edit it is the tapped slot.
      EXPECT_EQ(s->GetAvatarEdit(), 12);
    }
    sc().AvatarAddEdit();
    EXPECT_EQ(s->GetLoadState(), 2);
    h().RunFrames(2);
    ASSERT_TRUE(h().engine().screens().LoadNow("04.Scene").ok());
    h().RunFrames(4);
    // Loading the screen builds a new controller, so the fixture's pointer is fetched again before
    // `sc()` is used, and the question log is attached to the new one.
    controller_ = h().engine().screens().current_root()->GetComponent<SceneController>();
    sc().SetAvatarQuestions(&questions);
    // After an edit the strip stands where it was, near 0.4; after an add it is back at 0. The
    // stored scroll value reads 0 in both cases once the screen is back.
    EXPECT_NEAR(sc().AvatarScrollFraction(), edit ? place : 0.0f, 0.01f);
    EXPECT_EQ(s->GetScrollX(), 0);
  }
}

}  // namespace
}  // namespace pennywhim::testing
