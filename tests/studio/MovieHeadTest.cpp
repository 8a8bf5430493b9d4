/*
 * Tests listing a movie from the start of its file, without decoding every frame. Movies are
 * written through MovieStore into a temporary directory, then ReadMovieHead must give the same
 * title and picture as the full decoder while a counter shows how many bytes it read. Other tests
 * cut, enlarge or overwrite the files to fix which damage keeps a movie out of the list, and call
 * ScanMovieHead directly on bytes in memory to check when it asks for more.
 */
#include "studio/MovieHead.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/harness/TempDirectory.h"
#include "platform/storage/Storage.h"
#include "records/Base64.h"
#include "records/RecordCodec.h"
#include "tests/records/RecordSamples.h"

namespace pennywhim {
namespace {

// The bytes follow a fixed pattern that wraps at 256: index 10 with seed 2 gives 312, stored as
// 56. Neighbouring seeds differ in each byte, so a picture taken from the wrong frame would not
// compare equal.
std::string Picture(std::size_t bytes, int seed) {
  std::vector<std::uint8_t> raw(bytes);
  for (std::size_t i = 0; i < bytes; ++i) raw[i] = static_cast<std::uint8_t>(i * 31 + seed);
  return Base64Encode(raw);
}

MovieData Movie(int frames, std::string title, std::size_t picture_bytes) {
  MovieData m;
  m.sMovieTitle = std::move(title);
  for (int i = 0; i < frames; ++i) {
    SSaveData s = testing::SampleScene(i);
    s.SSceneImage = Picture(picture_bytes, i);
    m.L_FrameData.push_back(std::move(s));
  }
  return m;
}

class MovieHeadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dir = pw::TempDirectory::Create("movie-head");
    ASSERT_TRUE(dir.ok());
    dir_ = std::make_unique<pw::TempDirectory>(std::move(dir).value());
    storage_ = std::make_unique<pw::Storage>(dir_->path());
    store_ = std::make_unique<MovieStore>(*storage_);
  }
  std::filesystem::path File(int i) { return dir_->path() / "Movie" / std::to_string(i); }

  // The order matters: the store is built on the storage, which works inside the directory, and
  // members are destroyed in reverse, so the directory goes last.
  std::unique_ptr<pw::TempDirectory> dir_;
  std::unique_ptr<pw::Storage> storage_;
  std::unique_ptr<MovieStore> store_;
};

TEST_F(MovieHeadTest, ReadsWhatTheWholeRecordWouldShowWhileSkippingTheRest) {
  struct Case {
    int frames;
    std::string title;
    std::size_t picture;
  };
  const Case cases[] = {{1, "", 100},
                        {2, "Picnic", 3000},
                        {10, "소풍 — Día de campo 🎈", 20000},
                        // The first picture alone is past the first read: the prefix grows.
                        {3, "big", 700 * 1024}};
  int i = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(store_->Write(i, Movie(c.frames, c.title, c.picture)).ok());
    auto bytes = store_->ReadBytes(i);
    ASSERT_TRUE(bytes.ok());
    auto whole = ReadMovieSlot(*bytes);
    ASSERT_TRUE(whole.ok());
    std::uint64_t read = 0;
    auto head = ReadMovieHead(*store_, i, &read);
    ASSERT_TRUE(head.ok()) << head.error().message;
    EXPECT_EQ(head->title, whole->title) << c.title;
    EXPECT_EQ(head->picture, whole->picture) << c.title;
    SlotRecord scanned;
    EXPECT_EQ(ScanMovieHead(*bytes, scanned), HeadScan::kFound) << c.title;
    // Asked only of the ten-frame movie. Its pictures are 26668 Base64 characters each, about 267
    // KB together, and the head needs just the first of them. In a short movie the first picture
    // is too large a share of the file for this bound.
    if (c.frames >= 10) EXPECT_LT(read, bytes->size() / 2) << c.title;
    ++i;
  }
}

TEST_F(MovieHeadTest, DamageDecidesByWhereItIs) {
  ASSERT_TRUE(store_->Write(0, Movie(4, "Trip", 5000)).ok());
  auto bytes = store_->ReadBytes(0);
  ASSERT_TRUE(bytes.ok());
  struct Case {
    const char* what;
    std::size_t keep;  // bytes kept of the file
    bool lists;
  };
  const Case cases[] = {
      {"cut after the first frame: the head lists, playing finds the damage", bytes->size() * 3 / 4,
       true},
      {"cut inside the first picture", 400, false},
      {"cut inside the header", 10, false},
      {"empty file", 0, false},
  };
  for (const Case& c : cases) {
    {
      // Written directly to the slot's file, since the store would only write a whole record. The
      // enclosing block closes the stream, so the bytes are on file before the head is read.
      std::ofstream out(File(0), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(c.keep));
    }
    auto head = ReadMovieHead(*store_, 0);
    EXPECT_EQ(head.ok(), c.lists) << c.what;
    if (c.lists) EXPECT_FALSE(store_->Read(0).ok()) << c.what;
  }
}

TEST_F(MovieHeadTest, AMovieWithoutFramesAndAnotherRecordClassDoNotList) {
  ASSERT_TRUE(store_->Write(0, MovieData{{}, "empty"}).ok());
  EXPECT_FALSE(ReadMovieHead(*store_, 0).ok());
  ASSERT_TRUE(storage_->WriteFile("Movie/1", EncodeRecord(testing::SampleScene(1))).ok());
  EXPECT_FALSE(ReadMovieHead(*store_, 1).ok());
  EXPECT_FALSE(ReadMovieHead(*store_, 7).ok()) << "no such file";
}

// The start of a movie file up to its title's text, whose length now claims `claimed` bytes.
std::vector<std::uint8_t> HeadClaimingTitle(std::uint32_t claimed) {
  const std::string marker = "TITLE-MARK";
  auto bytes = EncodeRecord(Movie(1, marker, 100));
  const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  EXPECT_NE(at, bytes.end());
  // The marker has 10 characters, so its length takes a single byte just before the text; stopping
  // at that byte lets a new length of any size take its place.
  std::vector<std::uint8_t> head(bytes.begin(), at - 1);  // without the one-byte length
  // The length is written seven bits at a time, lowest first, with the high bit set while more
  // bytes follow. For 1000 the low seven bits are 0x68, written as 0xE8, and the remaining 7 is
  // written as 0x07.
  for (std::uint32_t v = claimed;; v >>= 7) {
    head.push_back(static_cast<std::uint8_t>((v & 0x7f) | (v >= 0x80 ? 0x80 : 0)));
    if (v < 0x80) break;
  }
  return head;
}

TEST_F(MovieHeadTest, AHugeFileIsRefusedUnreadAndNoMoreThanTheFileIsRead) {
  struct Case {
    const char* what;
    std::uint64_t file_size;
    std::uint64_t read;  // bytes read at most
  };
  const std::uint64_t mib = 1 << 20;
  const Case cases[] = {
      // Same-size garbage is refused by the record limit: so is a head claiming a huge title.
      {"250 MiB claiming a 200 MiB title", 250 * mib, 0},
      {"3 MiB claiming a 200 MiB title", 3 * mib, 3 * mib},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto head = HeadClaimingTitle(200 << 20);
    ASSERT_TRUE(storage_->WriteFile("Movie/0", head).ok());
    // Growing the file fills it with zeros after the claimed length, so the size on disk is real
    // while the title is not. In the 3 MiB case the claim is far larger than the file, and reading
    // must still stop at the file's end.
    std::filesystem::resize_file(File(0), c.file_size);  // sparse: costs the disk nothing
    std::uint64_t read = 0;
    EXPECT_FALSE(ReadMovieHead(*store_, 0, &read).ok());
    EXPECT_LE(read, c.read);
  }
  // Damaged early in a file past the first read: the rest is read once, not the file again.
  ASSERT_TRUE(store_->Write(1, Movie(3, "Trip", 100 * 1024)).ok());
  auto bytes = store_->ReadBytes(1);
  ASSERT_TRUE(bytes.ok());
  const std::string root = "MovieData";
  auto name = std::search(bytes->begin(), bytes->end(), root.begin(), root.end());
  ASSERT_NE(name, bytes->end());
  // Only the last letter changes, so the name keeps its length and everything after it stays at
  // the same offset.
  name[root.size() - 1] = 'X';  // another root class: not the layout the head scan knows
  ASSERT_TRUE(storage_->WriteFile("Movie/1", *bytes).ok());
  std::uint64_t read = 0;
  (void)ReadMovieHead(*store_, 1, &read);
  EXPECT_EQ(read, bytes->size());
}

TEST(MovieHeadScan, ALengthPastTheEndOfTheStreamIsDamageNotAShortRead) {
  const auto head = HeadClaimingTitle(1000);
  SlotRecord out;
  EXPECT_EQ(ScanMovieHead(head, out), HeadScan::kNeedMore) << "the stream may go on";
  // The head ends right after the length, so 1000 more bytes are needed. A total that leaves
  // exactly 1000 can still hold the title; with 999 no further reading could complete it, so the
  // answer changes from kNeedMore to kOther. Without a total the scan cannot know, and asks for
  // more.
  EXPECT_EQ(ScanMovieHead(head, out, head.size() + 1000), HeadScan::kNeedMore);
  EXPECT_EQ(ScanMovieHead(head, out, head.size() + 999), HeadScan::kOther);
  EXPECT_EQ(ScanMovieHead(head, out, head.size()), HeadScan::kOther);
}

TEST(MovieHeadScan, GarbageNeverFindsAHead) {
  std::vector<std::uint8_t> junk(4096);
  for (int seed = 0; seed < 64; ++seed) {
    for (std::size_t i = 0; i < junk.size(); ++i) {
      // The bytes come from arithmetic on the index and seed, not from a random source, so a
      // failing seed fails again on the next run.
      junk[i] = static_cast<std::uint8_t>((i * 2654435761u + seed * 97) >> 7);
    }
    junk[0] = 0;
    SlotRecord out;
    EXPECT_NE(ScanMovieHead(junk, out), HeadScan::kFound);
  }
}

}  // namespace
}  // namespace pennywhim
