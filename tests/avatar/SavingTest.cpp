// The avatar store as the avatar screen uses it: which record opens for editing, where a save
// goes, and what a failed write leaves.
#include <gtest/gtest.h>

#include <optional>

#include "avatar/AvatarSaving.h"
#include "platform/harness/TempDirectory.h"
#include "platform/storage/Storage.h"
#include "records/Base64.h"
#include "records/RecordCodec.h"

namespace pennywhim {
namespace {

// Each test writes to a temporary directory of its own, so record numbers start at 0 and no test
// sees another's files.
class SavingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dir = pw::TempDirectory::Create("pwavatar");
    ASSERT_TRUE(dir.ok());
    dir_.emplace(std::move(dir).value());
    storage_ = std::make_unique<pw::Storage>(dir_->path());
    store_ = std::make_unique<AvatarStore>(*storage_);
  }
  // The face field carries the tag by which the tests tell records apart, and the picture is a
  // short valid Base64 text.
  static ASaveData Tagged(const std::string& tag) {
    ASaveData a;
    a.sFace = tag;
    a.SAvatarImage = "AAAA";
    return a;
  }
  void Fill(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(store_->Write(i, Tagged("face" + std::to_string(i))));
  }
  std::string FaceOf(int i) {
    // A failed read becomes a text that matches no tag, so the comparison fails and shows the
    // reason.
    auto r = store_->Read(i);
    return r ? r->sFace : "<unreadable>";
  }
  static pw::Bitmap Picture() {
    // Width and height differ and the colours follow x and y, so a swapped axis or flipped rows
    // would show. The largest values, 200, 180 and 192, still fit a byte.
    pw::Bitmap b(5, 7, pw::PixelFormat::Rgba8, pw::RowOrder::BottomFirst);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        b.SetPixel(x, y,
                   {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 30), 7,
                    static_cast<std::uint8_t>(x * y * 8)});
    return b;
  }

  // Members are destroyed from the last to the first: the store goes before the storage it was
  // built on, and the directory goes last.
  std::optional<pw::TempDirectory> dir_;
  std::unique_ptr<pw::Storage> storage_;
  std::unique_ptr<AvatarStore> store_;
};

TEST_F(SavingTest, EditIndexChoosesTheRecordOrANewOne) {
  Fill(5);
  // Record 3 exists but can't be decoded, which must be told apart from a record that isn't there.
  ASSERT_TRUE(storage_->WriteFile("Avatar/3", std::string_view("not a record")));
  // With five records, 0 to 4 are edits, while 5, -1 and 9 all open a new avatar at 5. Number 3
  // keeps its index and is reported unreadable.
  struct Case {
    int edit_index, index;
    const char* face;  // nullptr: no record to dress with
    bool unreadable;
  } cases[] = {
      {2, 2, "face2", false},  {0, 0, "face0", false}, {5, 5, nullptr, false},
      {-1, 5, nullptr, false}, {9, 5, nullptr, false}, {3, 3, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit_index);
    const AvatarEdit edit = OpenAvatarForEdit(*store_, c.edit_index);
    EXPECT_EQ(edit.index, c.index);
    EXPECT_EQ(edit.unreadable, c.unreadable);
    ASSERT_EQ(edit.record.has_value(), c.face != nullptr);
    if (c.face) EXPECT_EQ(edit.record->sFace, c.face);
  }
  // A store that was never written opens a new avatar 0.
  pw::Storage other(dir_->path() / "elsewhere");
  const AvatarEdit first = OpenAvatarForEdit(AvatarStore(other), 0);
  EXPECT_EQ(first.index, 0);
  EXPECT_FALSE(first.record.has_value());
}

TEST_F(SavingTest, NewAvatarAppendsAndAnEditRewritesItsOwnFile) {
  Fill(5);
  ASaveData fresh = Tagged("new");
  // An index equal to the count appends, so five records become six.
  ASSERT_TRUE(StoreAvatar(*store_, 5, fresh, Picture()));
  EXPECT_EQ(*store_->Count(), 6);
  EXPECT_EQ(FaceOf(5), "new");

  ASaveData changed = Tagged("changed");
  ASSERT_TRUE(StoreAvatar(*store_, 2, changed, Picture()));
  EXPECT_EQ(*store_->Count(), 6);
  EXPECT_EQ(FaceOf(2), "changed");
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(FaceOf(i), "face" + std::to_string(i));

  // What the scene screen will read: the new-style flag and the exact picture.
  auto stored = store_->Read(2);
  ASSERT_TRUE(stored.ok());
  EXPECT_TRUE(stored->bAvatarNew);
  auto png = Base64Decode(stored->SAvatarImage);
  ASSERT_TRUE(png.ok());
  auto decoded = pw::PngCodec::Decode(*png);
  ASSERT_TRUE(decoded.ok());
  // The picture was built with its bottom row first and the decoded one has its top row first, so
  // the expected rows are turned before the bytes are compared.
  EXPECT_EQ(decoded->data(), Picture().WithRowOrder(pw::RowOrder::TopFirst).data());
}

TEST_F(SavingTest, FailedWriteIsReportedAndKeepsTheOldRecord) {
  Fill(3);
  // The hook refuses every write from here on, both the rewrite of record 1 and the new record 3.
  storage_->SetWriteHookForTesting([](std::string_view, std::size_t) { return false; });  // full
  ASaveData changed = Tagged("changed");
  EXPECT_FALSE(StoreAvatar(*store_, 1, changed, Picture()).ok());
  ASaveData fresh = Tagged("fresh");
  EXPECT_FALSE(StoreAvatar(*store_, 3, fresh, Picture()).ok());
  storage_->SetWriteHookForTesting({});
  EXPECT_EQ(FaceOf(1), "face1");
  EXPECT_EQ(*store_->Count(), 3) << "no half-written new record";
}

}  // namespace
}  // namespace pennywhim
