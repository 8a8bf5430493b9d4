/*
 * Checks that avatar, scene and movie records survive encoding and decoding, and that the encoder
 * produces an exact byte layout. Round-trip tests compare whole records, while layout tests search
 * the encoded bytes for a sequence built by hand. Streams that the encoder would not produce
 * itself, with unknown members, shared strings or inline frames, are written directly with the
 * low-level writer and then given to the decoders. Such streams must set out values in the order
 * their layout declares, because values are matched to names by position.
 */
#include "records/RecordCodec.h"
#include "records/RecordLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "records/NrbfFormat.h"
#include "records/NrbfWriter.h"
#include "records/RecordFields.h"
#include "tests/records/RecordSamples.h"
#include "tests/records/StreamBytes.h"

namespace pennywhim {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test_bytes::Cat;
using test_bytes::Le;
using test_bytes::Lps;
bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}
// Moves on by one byte after a hit, so overlapping matches count too: "aa" occurs twice in "aaa".
// The text should not be empty, as an empty one matches at every position.
std::size_t Occurrences(const Bytes& haystack, std::string_view text) {
  const Bytes needle(text.begin(), text.end());
  std::size_t n = 0;
  for (auto it = haystack.begin();;) {
    it = std::search(it, haystack.end(), needle.begin(), needle.end());
    if (it == haystack.end()) return n;
    ++n;
    ++it;
  }
}

TEST(RecordCodec, AvatarRoundTripsEveryMember) {
  ASaveData avatar = testing::SampleAvatar();
  auto back = DecodeAvatar(EncodeRecord(avatar));
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*back, avatar);
  // Clone is compared with its source here because the sample fills the members that a forgotten
  // copy would lose.
  EXPECT_EQ(avatar.Clone(), avatar);
}

TEST(RecordCodec, SceneRoundTripsEveryMemberAndNull) {
  for (int seed : {0, 1}) {  // null and non-ASCII title
    SSaveData scene = testing::SampleScene(seed);
    auto back = DecodeScene(EncodeRecord(scene));
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, scene);
    // The fixed lengths are checked on their own, since comparing with the original alone would
    // not show that the sample has them: null slots must come back as slots, not be trimmed away.
    EXPECT_EQ(back->sEmoticon.size(), 100u);
    EXPECT_EQ(back->SAvatarImage.size(), 20u);
  }
}

TEST(RecordCodec, MovieWithRepeatedFrameStoresItOnce) {
  MovieData movie;
  movie.sMovieTitle = "Ünë 映画";
  // The first and third frames are built separately and are merely equal, so the writer has to
  // recognise a repeat by content, not by address.
  movie.L_FrameData = {testing::SampleScene(1), testing::SampleScene(2), testing::SampleScene(1)};
  Bytes bytes = EncodeRecord(movie);
  auto back = DecodeMovie(bytes);
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*back, movie);
  // The repeated frame is one object referred to twice: its title text is stored once.
  EXPECT_EQ(Occurrences(bytes, *movie.L_FrameData[0].sSceneTitle), 1u);
}

TEST(RecordCodec, EmptyMovieRoundTrips) {
  MovieData movie;
  auto back = DecodeMovie(EncodeRecord(movie));
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*back, movie);
}

TEST(RecordCodec, EveryFileStartsWithHeaderAndLibrary) {
  // The expected bytes are the 17-byte header with root id 1, the library record with id 2, and
  // the first five bytes of the root class record. The class name comes next and differs between
  // the records, so the comparison stops before it.
  const Bytes expected = Cat({{0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00,
                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                              {0x0C, 0x02, 0x00, 0x00, 0x00},
                              Lps(nrbf::kLibraryName),
                              {0x05},
                              Le(1)});
  MovieData movie;
  movie.L_FrameData = {testing::SampleScene(0)};
  for (const Bytes& file : {EncodeRecord(testing::SampleAvatar()),
                            EncodeRecord(testing::SampleScene(0)), EncodeRecord(movie)}) {
    ASSERT_GE(file.size(), expected.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + expected.size()), expected);
    // The last byte is checked apart because the files differ in length.
    EXPECT_EQ(file.back(), 0x0B);  // MessageEnd
  }
}

TEST(RecordCodec, ThreeEmoticonsAreThreeStringsAndOneNullRunOf97) {
  SSaveData scene = testing::SampleScene(0);  // null title: SSceneImage is object 3
  // Objects 4..29 are the 26 arrays in member order (sEmoticon is the fifth: 8); the strings
  // inside arrays are numbered after them as the arrays are written. SAvatarImage (object 4)
  // takes 30 and 31 for its two pictures, so the emoticons are 32, 33 and 34.
  const Bytes expected = Cat({{0x11},
                              Le(8),
                              Le(100),
                              {0x06},
                              Le(32),
                              Lps("B0001"),
                              {0x06},
                              Le(33),
                              Lps("B0002"),
                              {0x06},
                              Le(34),
                              Lps("B0003"),
                              {0x0D, 97}});
  EXPECT_TRUE(Contains(EncodeRecord(scene), expected));
}

TEST(RecordCodec, NullRunsUseTheShortestRecord) {
  struct Case {
    std::size_t nulls;
    Bytes run;
  };
  // The cases sit on the boundaries between the forms: a lone null takes one byte, runs from 2 to
  // 255 fit a one-byte count, and from 256 on a four-byte count is needed.
  const Case cases[] = {
      {1, {0x0A}},
      {2, {0x0D, 0x02}},
      {255, {0x0D, 0xFF}},
      {256, Cat({{0x0E}, Le(256)})},
      {70000, Cat({{0x0E}, Le(70000)})},
  };
  for (const Case& c : cases) {
    SSaveData scene;
    scene.SSceneImage = "AAAA";
    // One slot more than the run, as slot 0 takes a text. That text ends the preceding string
    // record, so the search sees where the run starts, and the 0x0F after it shows that nothing
    // follows the run.
    scene.sFont.assign(c.nulls + 1, std::nullopt);
    scene.sFont[0] = "F";
    Bytes bytes = EncodeRecord(scene);
    // sFont is the last string array: the int arrays follow.
    EXPECT_TRUE(Contains(bytes, Cat({Lps("F"), c.run, {0x0F}}))) << c.nulls;
    auto back = DecodeScene(bytes);
    // The bytes are still checked for a length like this, since the writer emits it; only the
    // reading differs.
    if (c.nulls + 1 > static_cast<std::size_t>(kMaxRecordArrayLength)) {
      // Longer than any scene array: refused rather than expanded.
      EXPECT_FALSE(back.ok()) << c.nulls;
      continue;
    }
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, scene) << c.nulls;
  }
}

TEST(RecordCodec, FrameArrayLongerThanSizeReadsSizeFrames) {
  MovieData movie;
  movie.L_FrameData = {testing::SampleScene(1), testing::SampleScene(2), testing::SampleScene(3)};
  Bytes bytes = EncodeRecord(movie);
  // The writer leaves room like a growing list: capacity 4 for three frames.
  const Bytes list_values = Cat({{0x09}, Le(5), Le(3), Le(3)});  // _items, _size, _version
  // Kept as an iterator into `bytes`, because the same place is patched further down.
  auto at = std::search(bytes.begin(), bytes.end(), list_values.begin(), list_values.end());
  ASSERT_NE(at, bytes.end());
  EXPECT_TRUE(Contains(bytes, Cat({{0x07}, Le(5), {0x00}, Le(1), Le(4)})));

  auto back = DecodeMovie(bytes);
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(back->L_FrameData.size(), 3u);

  // The same stream claiming two frames reads exactly two, though a third is in the array.
  at[5] = 2;
  // Offset 5 lies just past the 0x09 byte and the four-byte id, so the patch hit the low byte of
  // _size and turned 3 into 2. The array record still declares four slots.
  back = DecodeMovie(bytes);
  ASSERT_TRUE(back.ok()) << back.error().message;
  ASSERT_EQ(back->L_FrameData.size(), 2u);
  EXPECT_EQ(back->L_FrameData[1], movie.L_FrameData[1]);
}

TEST(RecordCodec, BytesAfterMessageEndAreIgnored) {
  SSaveData scene = testing::SampleScene(1);
  Bytes bytes = EncodeRecord(scene);
  // A zero byte is also the type of a header record, so a reader that went on past MessageEnd
  // would meet a second header here and not mere padding.
  bytes.resize(bytes.size() + 4096, 0x00);
  auto back = DecodeScene(bytes);
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*back, scene);
}

// Writes an avatar-like stream by hand: the members of `table` that `keep` accepts, plus one
// string and one int member the class does not know.
Bytes AvatarStream(const ASaveData& a, bool (*keep)(const fields::Field<ASaveData>&)) {
  nrbf::NrbfWriter w;
  w.Begin();
  std::vector<nrbf::LayoutMember> layout;
  // The unknown string comes first on purpose: it moves each known member one place along, so a
  // reader that went by position would get them wrong.
  layout.push_back({"sFutureOnly", nrbf::BinaryType::String});
  for (const auto& f : fields::kAvatar) {
    if (!keep(f)) continue;
    // The layout loop and the value loop below must skip and order members alike; otherwise values
    // would be read under the wrong names and types.
    if (f.kind == fields::Kind::String) {
      layout.push_back({f.name, nrbf::BinaryType::String});
    } else {
      layout.push_back({f.name, nrbf::BinaryType::Primitive,
                        f.kind == fields::Kind::Int ? nrbf::PrimitiveType::Int32
                                                    : nrbf::PrimitiveType::Boolean});
    }
  }
  layout.push_back({"iFutureOnly", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int64});
  // The layout goes out before any value. Ids 1 and 2 belong to the root and the library, so
  // strings are numbered from 3.
  w.ClassLayout(1, "ASaveData", layout, true);
  std::int32_t id = 3;
  w.String(id++, "dropped");
  for (const auto& f : fields::kAvatar) {
    if (!keep(f)) continue;
    if (f.kind == fields::Kind::String) w.String(id++, a.*f.text);
    if (f.kind == fields::Kind::Int) w.Int32(a.*f.number);
    if (f.kind == fields::Kind::Bool) w.Bool(a.*f.flag);
  }
  w.Int32(1);
  // Together the two halves read as 1 + 2 * 2^32 = 8589934593. A reader that skipped only four
  // bytes for the unknown member would be out of step at MessageEnd.
  w.Int32(2);  // the eight bytes of the Int64
  w.End();
  return w.Take();
}

TEST(RecordCodec, MembersMatchByNameUnknownDroppedMissingEmpty) {
  ASaveData avatar = testing::SampleAvatar();
  // The lambda captures nothing, which lets it convert to the plain function pointer that
  // AvatarStream takes.
  auto back = DecodeAvatar(AvatarStream(avatar, [](const fields::Field<ASaveData>& f) {
    return std::string_view(f.name) != "bAvatarNew";
  }));
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_FALSE(back->bAvatarNew);
  ASaveData expected = avatar;
  // The member left out of the stream must come back false, whatever the sample held, and the
  // others must be unaffected.
  expected.bAvatarNew = false;
  EXPECT_EQ(*back, expected);

  // Only the picture: every other member keeps its empty value.
  back = DecodeAvatar(AvatarStream(avatar, [](const fields::Field<ASaveData>& f) {
    return std::string_view(f.name) == "SAvatarImage";
  }));
  ASSERT_TRUE(back.ok()) << back.error().message;
  ASaveData only_picture;
  only_picture.SAvatarImage = avatar.SAvatarImage;
  EXPECT_EQ(*back, only_picture);
}

TEST(RecordCodec, ReadsSharedStringsAndInlineObjects) {
  // Another writer may refer to one string object twice and write a frame inline in its array.
  using nrbf::BinaryType;
  nrbf::NrbfWriter w;
  w.Begin();
  const nrbf::LayoutMember movie_layout[] = {
      {"L_FrameData", BinaryType::SystemClass, nrbf::PrimitiveType::Int32, "List"},
      {"sMovieTitle", BinaryType::String}};
  w.ClassLayout(1, "MovieData", movie_layout, true);
  // A forward reference: the list, object 3, is written only after the root's own values are
  // complete.
  w.Reference(3);
  w.String(4, "title");
  const nrbf::LayoutMember list_layout[] = {
      {"_items", BinaryType::Class, nrbf::PrimitiveType::Int32, "SSaveData[]"},
      {"_size", BinaryType::Primitive, nrbf::PrimitiveType::Int32}};
  // The last argument is false because the list is a system class and names no library, unlike the
  // movie and the frame. _version is left out, so this also shows that the reader does not need
  // it.
  w.ClassLayout(3, "List", list_layout, false);
  w.Reference(5);
  w.Int32(1);
  // Announces one element; the frame written next is that element itself, not a reference to it.
  w.ClassArrayHead(5, 1, "SSaveData");
  const nrbf::LayoutMember scene_layout[] = {{"SSceneImage", BinaryType::String},
                                             {"sEmoticon", BinaryType::StringArray}};
  w.ClassLayout(6, "SSaveData", scene_layout, true);
  // The text belongs to an object already read as the movie's title, so the reader must look ids
  // up across the whole document, not just within one frame.
  w.Reference(4);  // the movie title's string object
  // The array stands directly in the member's place. Its three slots are a new string, a reference
  // back to it and a reference to the title, hence "B0001", "B0001", "title".
  w.StringArrayHead(7, 3);
  w.String(8, "B0001");
  w.Reference(8);
  w.Reference(4);
  w.End();
  auto movie = DecodeMovie(w.Take());
  ASSERT_TRUE(movie.ok()) << movie.error().message;
  ASSERT_EQ(movie->L_FrameData.size(), 1u);
  const SSaveData& frame = movie->L_FrameData[0];
  EXPECT_EQ(frame.SSceneImage, "title");
  EXPECT_EQ(frame.sEmoticon, (StringArray{"B0001", "B0001", "title"}));
}

TEST(RecordCodec, RootMustBeTheExpectedClass) {
  // Both streams are valid in themselves, so a refusal can only come from the class of the root
  // object.
  Bytes scene = EncodeRecord(testing::SampleScene(0));
  Bytes avatar = EncodeRecord(testing::SampleAvatar());
  EXPECT_FALSE(DecodeAvatar(scene).ok());
  EXPECT_FALSE(DecodeMovie(scene).ok());
  EXPECT_FALSE(DecodeScene(avatar).ok());
}

TEST(RecordCodec, IllFormedTextIsRepairedOnWriting) {
  SSaveData scene;
  scene.SSceneImage = "AAAA";
  // Neither 0xFF nor 0xC0 can appear in UTF-8, so each becomes its own U+FFFD, three bytes long,
  // and the text grows from 4 bytes to 8. Written unchanged, it would be refused on reading, as
  // the reader does not accept invalid UTF-8.
  scene.sSceneTitle = std::string("ok\xFF\xC0");
  auto back = DecodeScene(EncodeRecord(scene));
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(back->sSceneTitle, "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(RecordCodec, LongStringsUseMultiByteLengths) {
  // Each length byte holds seven bits, so the prefix grows at 2^7, 2^14 and 2^21: 127 takes one
  // byte, 128 and 16383 two, 16384 three and 2097152 four.
  for (std::size_t length : {127u, 128u, 16383u, 16384u, 2097152u}) {
    ASaveData avatar;
    avatar.SAvatarImage.assign(length, 'A');
    Bytes bytes = EncodeRecord(avatar);
    auto back = DecodeAvatar(bytes);
    ASSERT_TRUE(back.ok()) << length << ": " << back.error().message;
    EXPECT_EQ(back->SAvatarImage.size(), length);
  }
}

}  // namespace
}  // namespace pennywhim
