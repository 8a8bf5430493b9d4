/*
 * Checks that a movie's title and first picture can be read from the start of its stored record
 * and agree with a full decode. The fixture writes movies through MovieStore into a temporary
 * directory. ReadMovieHead then goes through the store, while ScanMovieHead works on bytes already
 * in memory. Other tests cut or replace the stored file to see what still lists.
 */
#include "studio/MovieHead.h"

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

// The seed is the frame number, so frames get different pictures and returning the wrong one would
// be noticed.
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

// The members are pointers because they are built in SetUp, where a failed Create can be asserted.
// They are created in declaration order, as each needs the one before, and are destroyed in
// reverse.
class MovieHeadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dir = pw::TempDirectory::Create("movie-head");
    ASSERT_TRUE(dir.ok());
    dir_ = std::make_unique<pw::TempDirectory>(std::move(dir).value());
    storage_ = std::make_unique<pw::Storage>(dir_->path());
    store_ = std::make_unique<MovieStore>(*storage_);
  }
  // The file behind slot i, for tests that damage it without going through the store.
  std::filesystem::path File(int i) { return dir_->path() / "Movie" / std::to_string(i); }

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
    // With ten equal pictures the head needs about a tenth of the file, so staying under half
    // shows that the rest was skipped.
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
  // Base64 turns the 5000 picture bytes into 6668 characters, so 400 bytes can't hold the first
  // picture, while three quarters of four equal frames reaches well past it.
  const Case cases[] = {
      {"cut after the first frame: the head lists, playing finds the damage", bytes->size() * 3 / 4,
       true},
      {"cut inside the first picture", 400, false},
      {"cut inside the header", 10, false},
      {"empty file", 0, false},
  };
  for (const Case& c : cases) {
    {
      // The block closes the stream, which flushes it, before the file is read. The cuts start
      // from the bytes in memory, so earlier rounds don't matter.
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
  // A well-formed scene record in a movie slot: its class is wrong, not its encoding.
  ASSERT_TRUE(storage_->WriteFile("Movie/1", EncodeRecord(testing::SampleScene(1))).ok());
  EXPECT_FALSE(ReadMovieHead(*store_, 1).ok());
  EXPECT_FALSE(ReadMovieHead(*store_, 7).ok()) << "no such file";
}

TEST(MovieHeadScan, GarbageNeverFindsAHead) {
  std::vector<std::uint8_t> junk(4096);
  for (int seed = 0; seed < 64; ++seed) {
    for (std::size_t i = 0; i < junk.size(); ++i) {
      // The pattern is computed rather than random, so a failing seed fails again on the next run.
      junk[i] = static_cast<std::uint8_t>((i * 2654435761u + seed * 97) >> 7);
    }
    junk[0] = 0;
    SlotRecord out;
    EXPECT_NE(ScanMovieHead(junk, out), HeadScan::kFound);
  }
}

}  // namespace
}  // namespace pennywhim
