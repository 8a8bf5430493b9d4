// Broken and hostile streams: each must come back as an error value, quickly and without a
// crash, leak or oversized allocation (the sanitizer build runs these too).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "records/NrbfReader.h"
#include "records/NrbfWriter.h"
#include "records/RecordCodec.h"
#include "records/RecordLimits.h"
#include "tests/records/CraftedMovies.h"
#include "tests/records/RecordSamples.h"
#include "tests/records/StreamBytes.h"

namespace pennywhim {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test_bytes::Cat;
using test_bytes::Le;
using test_bytes::Lps;

// The header names object 1 as the root and the library record takes id 2, so the class appended
// to this must be object 1 and refer to library 2. There is no MessageEnd here; each stream adds
// its own.
const Bytes kHead = Cat({{0x00}, Le(1), Le(-1), Le(1), Le(0), {0x0C}, Le(2), Lps("L")});

// A one-member class "MovieData" whose single string member "sMovieTitle" holds `value`.
Bytes MovieWithTitleRecord(const Bytes& value, const Bytes& after = {}) {
  // `value` stands where the title is read, while `after` comes as separate records once the root
  // is complete. Cases about arrays pass a null title (0x0A) and put the array in `after`, so the
  // title itself cannot be what fails.
  return Cat({kHead,
              {0x05},
              Le(1),
              Lps("MovieData"),
              Le(1),
              Lps("sMovieTitle"),
              {0x01},
              Le(2),
              value,
              after,
              {0x0B}});
}

// Both frames are equal, so the writer stores one frame object and two references to it. The
// looping-frames test depends on this small, known layout.
MovieData SmallMovie() {
  MovieData movie;
  SSaveData frame;
  frame.Init(1, 2);
  frame.SSceneImage = "AAAA";
  frame.sEmoticon[0] = "B0001";
  movie.L_FrameData = {frame, frame};
  movie.sMovieTitle = "m";
  return movie;
}

// Tries all three record classes, because a broken stream must not slip through as a different
// class from the one it was made for.
bool AnyDecodes(const Bytes& bytes) {
  return DecodeAvatar(bytes).ok() || DecodeScene(bytes).ok() || DecodeMovie(bytes).ok();
}

// Shows that the hand-made wrapper is valid with a proper title in it, so that the failures in the
// next test can be put down to the bytes each case changes.
TEST(HostileInput, WellFormedBaselineReads) {
  auto movie = DecodeMovie(MovieWithTitleRecord(Cat({{0x06}, Le(3), Lps("t")})));
  ASSERT_TRUE(movie.ok()) << movie.error().message;
  EXPECT_EQ(movie->sMovieTitle, "t");
}

TEST(HostileInput, BrokenStreamsAreErrors) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Most cases change one thing in an otherwise regular stream. String lengths are stored seven
  // bits to a byte, low bits first, so FF FF FF FF 07 claims 2,147,483,647 bytes, and a sixth
  // length byte is more than a 32-bit length can use. The array cases declare a length and then
  // break it: three slots followed by a null run of four, for example.
  const Case cases[] = {
      {"empty", {}},
      {"not a header", {0x01, 0x02}},
      {"no MessageEnd", Cat({kHead})},
      {"wrong version", Cat({{0x00}, Le(1), Le(-1), Le(2), Le(0), {0x0B}})},
      {"no root object", Cat({kHead, {0x0B}})},
      {"root is a string",
       Cat({{0x00}, Le(3), Le(-1), Le(1), Le(0), {0x06}, Le(3), Lps("x"), {0x0B}})},
      {"unknown record type 2", MovieWithTitleRecord({0x02})},
      {"MemberPrimitiveTyped is not used", MovieWithTitleRecord(Cat({{0x08, 0x08}, Le(1)}))},
      {"ArraySingleObject is not used", MovieWithTitleRecord(Cat({{0x10}, Le(3), Le(0)}))},
      {"method call record", MovieWithTitleRecord({0x15})},
      {"record type 200", MovieWithTitleRecord({200})},
      {"dangling reference", MovieWithTitleRecord(Cat({{0x09}, Le(77)}))},
      {"reference to the root (not a string)", MovieWithTitleRecord(Cat({{0x09}, Le(1)}))},
      {"reference to the library", MovieWithTitleRecord(Cat({{0x09}, Le(2)}))},
      {"duplicate object id", MovieWithTitleRecord(Cat({{0x06}, Le(1), Lps("t")}))},
      {"object id 0", MovieWithTitleRecord(Cat({{0x06}, Le(0), Lps("t")}))},
      {"invalid UTF-8", MovieWithTitleRecord(Cat({{0x06}, Le(3), {2, 0xC3, 0x28}}))},
      {"overlong UTF-8", MovieWithTitleRecord(Cat({{0x06}, Le(3), {2, 0xC0, 0xAF}}))},
      {"surrogate in UTF-8", MovieWithTitleRecord(Cat({{0x06}, Le(3), {3, 0xED, 0xA0, 0x80}}))},
      {"UTF-8 past U+10FFFF",
       MovieWithTitleRecord(Cat({{0x06}, Le(3), {4, 0xF4, 0x90, 0x80, 0x80}}))},
      {"truncated UTF-8 sequence", MovieWithTitleRecord(Cat({{0x06}, Le(3), {2, 'a', 0xE3}}))},
      {"string longer than the stream",
       MovieWithTitleRecord(Cat({{0x06}, Le(3), {0xFF, 0xFF, 0xFF, 0xFF, 0x07}}))},
      {"string length with six bytes",
       MovieWithTitleRecord(Cat({{0x06}, Le(3), {0x81, 0x80, 0x80, 0x80, 0x80, 0x00}}))},
      {"null run outside an array", MovieWithTitleRecord({0x0D, 0x02})},
      {"class names an unknown library",
       Cat({kHead, {0x05}, Le(1), Lps("MovieData"), Le(0), Le(9), {0x0B}})},
      {"huge member count", Cat({kHead, {0x05}, Le(1), Lps("MovieData"), Le(0x7FFFFFFF), {0x0B}})},
      {"negative member count", Cat({kHead, {0x05}, Le(1), Lps("MovieData"), Le(-1), {0x0B}})},
      {"duplicate member name", Cat({kHead,
                                     {0x05},
                                     Le(1),
                                     Lps("MovieData"),
                                     Le(2),
                                     Lps("sMovieTitle"),
                                     Lps("sMovieTitle"),
                                     {0x01, 0x01},
                                     Le(2),
                                     {0x0A, 0x0A, 0x0B}})},
      {"unknown binary type",
       Cat({kHead, {0x05}, Le(1), Lps("MovieData"), Le(1), Lps("a"), {0x09}, Le(2), {0x0B}})},
      {"unknown primitive type",
       Cat({kHead, {0x05}, Le(1), Lps("MovieData"), Le(1), Lps("a"), {0x00, 0x04}, Le(2), {0x0B}})},
      {"ClassWithId without earlier class", Cat({kHead, {0x01}, Le(1), Le(5), {0x0B}})},
      {"primitive array longer than the stream",
       MovieWithTitleRecord({0x0A}, Cat({{0x0F}, Le(4), Le(0x7FFFFFFF), {0x08}}))},
      {"negative array length", MovieWithTitleRecord({0x0A}, Cat({{0x11}, Le(4), Le(-1)}))},
      {"null run past the end of the array",
       MovieWithTitleRecord({0x0A}, Cat({{0x11}, Le(4), Le(3), {0x0D, 0x04}}))},
      {"empty null run", MovieWithTitleRecord({0x0A}, Cat({{0x11}, Le(4), Le(3), {0x0D, 0x00}}))},
      {"string array holding a class",
       MovieWithTitleRecord({0x0A}, Cat({{0x11}, Le(4), Le(1), {0x01}, Le(5), Le(1)}))},
      {"rectangular binary array",
       MovieWithTitleRecord({0x0A}, Cat({{0x07}, Le(4), {0x02}, Le(2), Le(1), Le(1), {0x01}}))},
      {"title member typed int", Cat({kHead,
                                      {0x05},
                                      Le(1),
                                      Lps("MovieData"),
                                      Le(1),
                                      Lps("sMovieTitle"),
                                      {0x00, 0x08},
                                      Le(2),
                                      Le(5),
                                      {0x0B}})},
  };
  for (const Case& c : cases) {
    // A failure names the case and the loop goes on, so one run reports every case that wrongly
    // reads.
    EXPECT_FALSE(AnyDecodes(c.bytes)) << c.what;
  }
}

TEST(HostileInput, HugeNullRunsCostNoMemory) {
  // Two billion null elements in a dozen bytes: read, but never expanded into memory.
  Bytes bytes =
      MovieWithTitleRecord({0x0A}, Cat({{0x11}, Le(4), Le(0x7FFFFFFF), {0x0E}, Le(0x7FFFFFFF)}));
  // This reads at the document level, below the record decoders, where a null run need not become
  // elements. Object 4 is the array in `after`, and its entries stay empty although its declared
  // length is 2,147,483,647.
  auto doc = nrbf::ReadDocument(bytes);
  ASSERT_TRUE(doc.ok()) << doc.error().message;
  EXPECT_TRUE(doc->Get<nrbf::SlotArrayObject>(4)->entries.empty());

  // A scene pointing at such an array would need gigabytes: refused, not attempted.
  SSaveData scene;
  scene.SSceneImage = "AAAA";
  // Two nulls make the writer emit a run record, which gives the search below a distinctive six
  // bytes to find: length 2, then 0D 02.
  scene.sFont = {std::nullopt, std::nullopt};
  Bytes stream = EncodeRecord(scene);
  const Bytes run = {0x11};
  // 0x11 starts a string array record, but the same byte may also occur inside ids or text, so
  // each hit is checked against the bytes that follow it.
  auto at = std::search(stream.begin(), stream.end(), run.begin(), run.end());
  for (; at != stream.end(); at = std::search(at + 1, stream.end(), run.begin(), run.end())) {
    // the sFont array: length 2 followed by a run of 2
    if (std::equal(at + 5, at + 11, Cat({Le(2), {0x0D, 0x02}}).begin())) break;
  }
  ASSERT_NE(at, stream.end());
  // Keeps everything up to the array's type byte and four-byte id, which makes at + 5 the start of
  // the length.
  Bytes patched(stream.begin(), at + 5);
  // The six old bytes of length and run give way to nine new ones. The run record changes from
  // 0x0D to 0x0E because the former has only a one-byte count. The rest of the stream from at + 11
  // is unchanged, so only the array's size can be the reason for refusal.
  patched = Cat({patched, Le(0x7FFFFFFF), {0x0E}, Le(0x7FFFFFFF), Bytes(at + 11, stream.end())});
  EXPECT_FALSE(DecodeScene(patched).ok());
}

TEST(HostileInput, SharedObjectsAreCountedEachTimeTheyAreExpanded) {
  struct Case {
    std::int32_t frames, flags;
    bool reads;
  };
  // The limits are tested on both sides: kMaxRecordFrames frames must read, while one more fails
  // even with only 10 flags each. The 11-frame case has each array at a million flags and is about
  // their total, 11 * 6 * 1,000,000.
  const Case cases[] = {
      {2, 100, true},  // an ordinary movie with one frame copied
      {kMaxRecordFrames, 1000, true},
      {11, 1000000, false},  // 66 million flags from one megabyte
      {kMaxRecordFrames + 1, 10, false},
      {2, kMaxRecordArrayLength + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames, " << c.flags << " flags");
    auto movie = DecodeMovie(testing::SharedArrayMovie(c.frames, c.flags));
    EXPECT_EQ(movie.ok(), c.reads) << (movie ? "" : movie.error().message);
    // Sizes are looked at only when a record is there to look at. The last frame is checked
    // because it is the one a reader that stopped expanding early would leave short.
    if (movie && c.reads) {
      EXPECT_EQ(movie->L_FrameData.size(), static_cast<std::size_t>(c.frames));
      EXPECT_EQ(movie->L_FrameData.back().bMFont.size(), static_cast<std::size_t>(c.flags));
    }
  }
  // Within every length limit, one string referred to from every slot of every frame: counted
  // at each use, so a megabyte cannot turn into more than its budget.
  const std::int32_t slots = kMaxRecordArrayLength;
  // The million-byte title brings both streams to about the same file size, and they have the same
  // frames and slots. Only the shared text differs, 4 bytes against 64, so it alone decides
  // between reading and refusal.
  auto within = DecodeMovie(testing::SharedStringMovie(kMaxRecordFrames, slots, 4, 1000000));
  EXPECT_TRUE(within.ok()) << within.error().message;
  auto beyond = DecodeMovie(testing::SharedStringMovie(kMaxRecordFrames, slots, 64, 1000000));
  ASSERT_FALSE(beyond.ok());
  // Matching the message makes sure the refusal comes from the memory budget and not from a length
  // limit or a malformed stream.
  EXPECT_NE(beyond.error().message.find("too much memory"), std::string::npos);
  // Within every length limit, a megabyte still cannot turn into more than a few dozen.
  EXPECT_LT(RecordMemoryBudget(1 << 20), std::size_t{40} << 20);
  // At the largest accepted file size the budget has reached its fixed ceiling.
  EXPECT_EQ(RecordMemoryBudget(kMaxRecordFileBytes), kRecordMemoryCeiling);
}

TEST(HostileInput, RecordsLargerThanAnyRecordAreRefusedUnread) {
  // One byte over the limit, the smallest size that has to be refused.
  Bytes big(kMaxRecordFileBytes + 1, 0);
  EXPECT_FALSE(DecodeMovie(big).ok());
  EXPECT_FALSE(DecodeScene(big).ok());
}

TEST(HostileInput, DeepNestingIsBounded) {
  // Inline class objects nested far past the bound: refused without exhausting the stack.
  Bytes bytes = kHead;
  const int depth = 100000;
  // The first level defines a class whose single member is of that same class. Each further level
  // is a nine-byte record that reuses the layout of object 1 under a new id; i + 10 starts at 11
  // and so stays clear of ids 1 and 2.
  for (int i = 0; i < depth; ++i) {
    Bytes level = i == 0 ? Cat({{0x05},
                                Le(1),
                                Lps("MovieData"),
                                Le(1),
                                Lps("a"),
                                {0x04},
                                Lps("MovieData"),
                                Le(2),
                                Le(2)})
                         : Cat({{0x01}, Le(i + 10), Le(1)});
    // Appended in place, as joining with Cat would copy the whole stream again for each of the
    // 100,000 levels.
    bytes.insert(bytes.end(), level.begin(), level.end());
  }
  // The innermost member is null and the stream is properly ended, so the nesting is the only
  // thing to object to, which the message check confirms.
  bytes.push_back(0x0A);
  bytes.push_back(0x0B);
  auto doc = nrbf::ReadDocument(bytes);
  ASSERT_FALSE(doc.ok());
  EXPECT_NE(doc.error().message.find("deeply"), std::string::npos) << doc.error().message;
}

TEST(HostileInput, FramesThatLoopOrAreNotScenesAreErrors) {
  Bytes good = EncodeRecord(SmallMovie());
  ASSERT_TRUE(DecodeMovie(good).ok());
  // Frame array element 0 (a reference to object 6) pointed at the list (3), the array itself
  // (5) and the root movie (1).
  const Bytes element = Cat({{0x09}, Le(6)});
  // The first match is the reference in element 0 of the frame array; the search relies on no
  // earlier record holding the same five bytes.
  auto at = std::search(good.begin(), good.end(), element.begin(), element.end());
  ASSERT_NE(at, good.end());
  for (std::uint8_t target : {1, 3, 5}) {
    Bytes bad = good;
    // Skips the 0x09 type byte and overwrites the low byte of the little-endian id. The other
    // three bytes are zero, so the id becomes exactly `target`.
    bad[at - good.begin() + 1] = target;
    EXPECT_FALSE(DecodeMovie(bad).ok()) << int(target);
  }
}

TEST(HostileInput, EveryTruncationIsAnError) {
  for (const Bytes& full : {EncodeRecord(SmallMovie()), EncodeRecord(testing::SampleAvatar())}) {
    // Cuts at every length from 0 to one byte short of the whole, so even a stream that lacks only
    // its final MessageEnd byte must fail, for all three decoders.
    for (std::size_t n = 0; n < full.size(); ++n) {
      EXPECT_FALSE(AnyDecodes(Bytes(full.begin(), full.begin() + n))) << n;
    }
  }
}

TEST(HostileInput, EverySingleByteFlipIsHandled) {
  // Each flip reads or fails; whatever reads must write and read back the same.
  Bytes full = EncodeRecord(SmallMovie());
  for (std::size_t i = 0; i < full.size(); ++i) {
    // The masks change a byte in different ways: 0x01 moves an id or count to its neighbour, 0x80
    // flips the sign or continuation bit, and 0xFF inverts the whole byte.
    for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
      Bytes bytes = full;
      bytes[i] ^= mask;
      auto movie = DecodeMovie(bytes);
      // A refused stream is a good outcome here. A changed letter in a text may still read, and
      // then the record must survive writing and reading again.
      if (!movie) continue;
      auto again = DecodeMovie(EncodeRecord(*movie));
      ASSERT_TRUE(again.ok()) << i;
      EXPECT_EQ(*again, *movie) << i;
    }
  }
}

// Files kept from fuzzing and made by hand: none may crash, whatever reads must write and read
// back the same, the "bad-" ones must fail and the seeds must read.
TEST(HostileInput, CorpusOfBrokenFiles) {
  namespace fs = std::filesystem;
  std::size_t seen = 0;
  for (const char* dir : {PW_RECORDS_CORPUS, PW_RECORDS_SEEDS}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      Bytes bytes{std::istreambuf_iterator<char>(in), {}};
      const std::string name = entry.path().filename().string();
      bool decodes = false;
      // The check is generic over the three decoders. ASSERT_TRUE leaves only this lambda, not the
      // test, so the remaining decoders and files still run; `decodes` is set before it and stays
      // correct for the name checks below.
      auto check = [&](auto decode) {
        auto record = decode(bytes);
        if (!record) return;
        decodes = true;
        auto again = decode(EncodeRecord(*record));
        ASSERT_TRUE(again.ok()) << name;
        EXPECT_TRUE(*again == *record) << name;
      };
      check(DecodeAvatar);
      check(DecodeScene);
      check(DecodeMovie);
      // The prefix counts in either folder, whichever decoder accepted the file.
      if (name.starts_with("bad-")) {
        EXPECT_FALSE(decodes) << name;
      }
      if (std::string(dir) == PW_RECORDS_SEEDS) {
        EXPECT_TRUE(decodes) << name;
      }
      ++seen;
    }
  }
  // Without this the test would pass on empty folders, having checked nothing.
  EXPECT_GT(seen, 3u) << "corpus folders are missing";
}

}  // namespace
}  // namespace pennywhim
