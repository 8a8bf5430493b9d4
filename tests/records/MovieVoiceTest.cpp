/*
 * Exercises frame voices at three levels: the wave bytes themselves, the voice folders a record
 * store carries along with its records, and the writer and reader that keep one file per movie
 * frame. The codec tests encode samples, decode them again, and then feed in damaged copies of one
 * good file. The fixture tests put records and voice folders straight into storage, run one store
 * operation, and compare the resulting pairs of title and voice. The last tests check that both
 * sides agree on paths and that a failed write leaves the previous voice intact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/harness/TempDirectory.h"
#include "records/MovieVoiceStore.h"
#include "records/RecordStore.h"
#include "records/VoiceFile.h"

namespace pennywhim {
namespace {

namespace fs = std::filesystem;

// Samples climb by 97 from `base` and wrap at 16 bits: with base 0, sample 338 would be 32786 and
// becomes -32750. Two tones with the same base share their beginning, so only their lengths tell
// them apart.
VoiceSamples Tone(int count, int rate = kVoiceSampleRate, std::int16_t base = 0) {
  VoiceSamples v;
  v.sample_rate = rate;
  for (int i = 0; i < count; ++i) v.samples.push_back(static_cast<std::int16_t>(base + i * 97));
  return v;
}

TEST(VoiceFile, RoundTripKeepsEverySampleAndTheRate) {
  VoiceSamples extremes;
  extremes.samples = {0, -1, 1, 32767, -32768, 12345, -12345};
  const VoiceSamples cases[] = {extremes, Tone(kVoiceSampleRate * kMaxVoiceSeconds),
                                Tone(800, kMinVoiceFileRate), Tone(4800, kMaxVoiceFileRate)};
  for (const VoiceSamples& voice : cases) {
    auto bytes = EncodeVoiceFile(voice);
    ASSERT_TRUE(bytes.ok()) << bytes.error().message;
    // A 44-byte header and two bytes per sample, so the 800-sample tone takes 1644 bytes.
    EXPECT_EQ(bytes->size(), 44 + voice.samples.size() * 2);
    auto back = DecodeVoiceFile(*bytes);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back->sample_rate, voice.sample_rate);
    EXPECT_EQ(back->samples, voice.samples);
  }
  // 16001 samples at 16000 a second last 1000.0625 ms, which has to round up to 1001.
  EXPECT_EQ(Tone(16000).DurationMs(), 1000);
  EXPECT_EQ(Tone(16001).DurationMs(), 1001);  // never cut short
  EXPECT_FALSE(EncodeVoiceFile(Tone(0)).ok());
  EXPECT_FALSE(EncodeVoiceFile(Tone(kVoiceSampleRate * kMaxVoiceSeconds + 1)).ok());
  EXPECT_FALSE(EncodeVoiceFile(Tone(10, 4000)).ok());
}

TEST(VoiceFile, FilesThatAreNotOursAreRefused) {
  const std::vector<std::uint8_t> good = EncodeVoiceFile(Tone(100)).value();
  // Overwrites bytes of a copy of the 244-byte good file. There is no bounds check, so `at` plus
  // the patch length must stay within that size.
  auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> out = good;
    for (std::size_t i = 0; i < bytes.size(); ++i) out[at + i] = bytes[i];
    return out;
  };
  auto cut = [&](std::size_t size) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(size));
  };
  std::vector<std::uint8_t> grown = good;
  grown.push_back(0);
  std::vector<std::uint8_t> too_long = good;
  // One sample past the longest voice, at two bytes each.
  const std::uint32_t long_data = (kVoiceSampleRate * kMaxVoiceSeconds + 1) * 2;
  too_long.resize(44 + long_data);
  // Both size fields are patched, low byte first, to match the longer data, so that the length is
  // what is wrong and not a mismatch. The fourth byte of each stays zero, which holds for sizes
  // below 16 MiB.
  too_long[40] = long_data & 0xff, too_long[41] = (long_data >> 8) & 0xff;
  too_long[42] = (long_data >> 16) & 0xff, too_long[4] = (36 + long_data) & 0xff;
  too_long[5] = ((36 + long_data) >> 8) & 0xff, too_long[6] = ((36 + long_data) >> 16) & 0xff;
  const std::map<std::string, std::vector<std::uint8_t>> cases = {
      {"empty", {}},
      {"header cut", cut(30)},
      {"data cut (full disk)", cut(good.size() - 2)},
      {"one byte more", grown},
      {"not RIFF", with(0, {'R', 'I', 'F', 'X'})},
      {"not WAVE", with(8, {'A', 'V', 'I', ' '})},
      {"compressed", with(20, {3, 0})},
      {"stereo", with(22, {2, 0})},
      {"8-bit", with(34, {8, 0})},
      {"rate zero", with(24, {0, 0, 0, 0})},
      {"rate too high", with(24, {0x00, 0x77, 0x01, 0x00})},
      {"byte rate wrong", with(28, {1, 2, 3, 4})},
      {"no data tag", with(36, {'L', 'I', 'S', 'T'})},
      {"data size odd", with(40, {199, 0, 0, 0})},
      {"longer than a frame", too_long},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_FALSE(DecodeVoiceFile(bytes).ok()) << name;
  }
}

// The voices of a movie follow their record through everything the store does to it.
class CompanionTest : public ::testing::Test {
 protected:
  void SetUp() override { store_.SetCompanionDirectory("Scene.voices"); }
  // Writes through the storage, not the store, so a test can set up gaps and names such as "01".
  // The title repeats the original name, which identifies the record after its file is renumbered.
  void Put(const std::string& name, bool with_voice = true) {
    SSaveData s;
    s.Init(2, 3);
    s.SSceneImage = "AAAA";
    s.sSceneTitle = name;
    ASSERT_TRUE(storage_.CreateDirectory("Scene"));
    ASSERT_TRUE(storage_.WriteFile("Scene/" + name, EncodeRecord(s)));
    if (with_voice) PutVoice(name, "voice of " + name);
  }
  // The contents are plain text: these tests compare raw bytes and do not decode the voice.
  void PutVoice(const std::string& name, const std::string& text) {
    ASSERT_TRUE(storage_.CreateDirectory("Scene.voices/" + name));
    ASSERT_TRUE(storage_.WriteFile("Scene.voices/" + name + "/0.wav", text));
  }
  // Record name -> "title | voice" for every record.
  std::map<std::string, std::string> Works() {
    std::map<std::string, std::string> out;
    const std::vector<std::string> names = storage_.ListFiles("Scene").value();
    for (const std::string& name : names) {
      const std::vector<std::uint8_t> bytes = storage_.ReadFile("Scene/" + name).value();
      auto record = DecodeScene(bytes);
      auto voice = storage_.ReadFile("Scene.voices/" + name + "/0.wav");
      out[name] = record.value().sSceneTitle.value_or("") + " | " +
                  (voice ? std::string(voice->begin(), voice->end()) : "-");
    }
    return out;
  }
  // Works() starts from the records, so it cannot show a voice folder that no record owns; this
  // listing can.
  std::set<std::string> CompanionNames() {
    std::set<std::string> out;
    const auto entries = storage_.ListEntries("Scene.voices").value();
    for (const auto& e : entries) out.insert(e.name);
    return out;
  }

  // Declaration order matters: the storage needs the directory's path and the store needs the
  // storage, and destruction runs in reverse.
  pw::TempDirectory root_ = pw::TempDirectory::Create("pwvoices").value();
  pw::Storage storage_{root_.path()};
  SceneStore store_{storage_};
};

using WorkMap = std::map<std::string, std::string>;

TEST_F(CompanionTest, RenumberingDeletingAndCopyingCarryTheVoices) {
  Put("3");
  Put("10");
  Put("01", /*with_voice=*/false);
  PutVoice("1", "stray");  // no record owns it: must never reach a record
  // Order is by number, so 01, 3, 10 become 0, 1, 2; sorting as text would put 10 before 3. Record
  // 3 moves to the name the stray folder holds, so that folder has to be gone before the voices
  // arrive.
  ASSERT_TRUE(store_.Renumber());
  EXPECT_EQ(Works(),
            (WorkMap{{"0", "01 | -"}, {"1", "3 | voice of 3"}, {"2", "10 | voice of 10"}}));

  ASSERT_TRUE(store_.Copy(1));
  EXPECT_EQ(Works(), (WorkMap{{"0", "01 | -"},
                              {"1", "3 | voice of 3"},
                              {"2", "3 | voice of 3"},
                              {"3", "10 | voice of 10"}}));

  // Removes the original 3, so its copy moves down from 2 to 1; the next delete takes "01" and
  // moves the copy to 0. The copy's voice must therefore be a file of its own.
  ASSERT_TRUE(store_.Delete(1));
  ASSERT_TRUE(store_.Delete(0));
  EXPECT_EQ(Works(), (WorkMap{{"0", "3 | voice of 3"}, {"1", "10 | voice of 10"}}));
  EXPECT_EQ(CompanionNames(), (std::set<std::string>{"0", "1"}));
}

TEST_F(CompanionTest, NewRecordStartsSilentOverALeftOver) {
  Put("0");
  PutVoice("1", "left by a killed run");
  SSaveData s;
  s.Init(2, 3);
  s.SSceneImage = "AAAA";
  s.sSceneTitle = "new";
  // The folder for number 1 exists before the record does. Unless the write clears it, the new
  // record would take over someone else's voice.
  ASSERT_TRUE(store_.Write(1, s));
  EXPECT_EQ(Works(), (WorkMap{{"0", "0 | voice of 0"}, {"1", "new | -"}}));
}

TEST_F(CompanionTest, UnreadableRecordTakesItsVoicesAside) {
  Put("0");
  ASSERT_TRUE(storage_.WriteFile("Scene/1", std::string("not a record")));
  PutVoice("1", "voice of the broken one");
  Put("2");
  // Listing sets record 1 aside and closes the gap, so record 2 becomes 1. Voices left behind
  // under 1 would then attach to the wrong record.
  auto listing = store_.List(nullptr);
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(Works(), (WorkMap{{"0", "0 | voice of 0"}, {"1", "2 | voice of 2"}}));
  auto aside = storage_.ListEntries("Scene.unreadable").value();
  bool voices_aside = false;
  for (const auto& e : aside) voices_aside |= e.name.ends_with(".companion");
  EXPECT_TRUE(voices_aside);
}

TEST_F(CompanionTest, CompanionThatCannotBeEmptiedIsMovedAside) {
  Put("0");
  // A directory where voice files are expected; the whole folder has to move aside so that the
  // name 0 is free for the next record.
  ASSERT_TRUE(storage_.CreateDirectory("Scene.voices/0/odd folder"));
  ASSERT_TRUE(store_.Delete(0));
  EXPECT_FALSE(storage_.NameTaken("Scene.voices/0"));
  EXPECT_TRUE(storage_.DirectoryExists("Scene.unreadable/0.companion-1/odd folder"));
}

TEST(MovieVoices, WriterAndReaderAgreeWithTheMovieStore) {
  pw::TempDirectory root = pw::TempDirectory::Create("pwvoices").value();
  pw::Storage storage{root.path()};
  // If the two names differed, the store would renumber one folder while voices were written to
  // another.
  EXPECT_EQ(MovieStore(storage).companion_directory(), kMovieVoicesDirectory);

  MovieVoiceWriter writer(storage);
  MovieVoiceStore voices(storage);
  const VoiceSamples a = Tone(50), b = Tone(70), c = Tone(90), d = Tone(30);
  // The position in the list is the frame number, and null means a frame without a voice.
  ASSERT_TRUE(writer.WriteAll(2, {&a, nullptr, &b, &c}));
  EXPECT_EQ(voices.Read(2, 0).value().samples, Tone(50).samples);
  EXPECT_FALSE(voices.Has(2, 1));
  EXPECT_TRUE(voices.Has(2, 3));
  // The child deleted the last two frames and cleared the first.
  ASSERT_TRUE(writer.WriteAll(2, {nullptr, &d}));
  // The second call replaces the whole set: frame 0 is cleared, frame 1 gains a voice, and the
  // files of frames 2 and 3, beyond the shorter list, are removed.
  EXPECT_EQ(storage.ListFiles(MovieVoiceStore::FolderOf(2)).value(),
            std::vector<std::string>{"1.wav"});

  // A damaged file reads as an error (the frame plays silent), never as a voice.
  ASSERT_TRUE(storage.WriteFile(MovieVoiceStore::PathOf(2, 1), std::string("RIFF....WAVE")));
  EXPECT_FALSE(voices.Read(2, 1).ok());
  EXPECT_FALSE(voices.Read(7, 0).ok());
}

TEST(MovieVoices, FailedWriteKeepsTheOldVoiceWhole) {
  pw::TempDirectory root = pw::TempDirectory::Create("pwvoices").value();
  pw::Storage storage{root.path()};
  MovieVoiceWriter writer(storage);
  ASSERT_TRUE(writer.Write(0, 0, Tone(1000)));
  // The disk fills (or the app dies) half way through the new recording.
  storage.SetWriteHookForTesting(
      [](std::string_view, std::size_t written) { return written == 0; });
  // The hook answers true only while nothing is written, so the failure comes part way through.
  // Base 5 makes the new samples differ from the old ones from the first on, so even a partial
  // overwrite would show.
  EXPECT_FALSE(writer.Write(0, 0, Tone(kVoiceSampleRate * 5, kVoiceSampleRate, 5)));
  storage.SetWriteHookForTesting(nullptr);
  EXPECT_EQ(MovieVoiceStore(storage).Read(0, 0).value().samples, Tone(1000).samples);
  // The failed attempt must not leave a partial file beside the old voice either.
  EXPECT_EQ(storage.ListFiles(MovieVoiceStore::FolderOf(0)).value(),
            std::vector<std::string>{"0.wav"});
}

}  // namespace
}  // namespace pennywhim
