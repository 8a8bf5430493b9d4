/*
 * Tests how avatars, scenes, movies and movie voices are packed into a zip backup and read back
 * into another data directory. A typical test fills a DataDir, writes an archive into the
 * fixture's gallery folder or forges one with ZipMaker, restores it, and compares ReadStores
 * snapshots from before and after. The restore is expected to stage records first, then write a
 * plan, then move them into the stores, so tests also fail or kill it part way and let
 * FinishInterruptedRestore clean up. The remaining tests cover listing, captions, manifest parsing
 * and the removal of old temporary files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/harness/TempDirectory.h"
#include "platform/image/PngCodec.h"
#include "records/BackupManifest.h"
#include "records/Base64.h"
#include "records/MovieVoiceStore.h"
#include "records/RecordStore.h"
#include "records/StagePictures.h"
#include "records/WorksBackup.h"
#include "records/WorksRestore.h"
#include "tests/records/RecordSamples.h"

namespace pennywhim {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
// Every file of the three stores: "Scene/2" -> bytes.
using Contents = std::map<std::string, Bytes>;

// A flat picture of any size as a record keeps it: small as PNG, large as pixels.
std::string PictureText(int width, int height) {
  // A failed encode is recorded but does not stop the test; the caller then goes on with an empty
  // string instead of dereferencing a missing result.
  auto png = pw::PngCodec::Encode(pw::Bitmap(width, height, pw::PixelFormat::Rgba8));
  EXPECT_TRUE(png.ok());
  return png ? Base64Encode(*png) : std::string();
}

// The title is what tells one scene from another in the snapshots. "AAAA" is valid Base64 for
// three bytes, enough to fill the image field without encoding a picture.
SSaveData TitledScene(const std::string& title) {
  SSaveData scene;
  scene.Init(2, 3);
  scene.SSceneImage = "AAAA";
  scene.sSceneTitle = title;
  return scene;
}
ASaveData NamedAvatar(const std::string& picture) {
  ASaveData avatar = testing::SampleAvatar();
  avatar.SAvatarImage = picture;
  return avatar;
}
// Two frames matter to the voice test, which attaches voices to frames 0 and 1 of a movie made
// here.
MovieData TitledMovie(const std::string& title) {
  MovieData movie;
  movie.sMovieTitle = title;
  movie.L_FrameData = {TitledScene("a"), TitledScene("b")};
  return movie;
}

// Snapshots compare names as well as bytes, so a renumbered record shows up as a difference. Only
// the stores in kWorkKinds are read: voices and the staging folder are not in the result, and
// tests have to check those separately.
Contents ReadStores(pw::Storage& storage) {
  Contents out;
  for (WorkKind kind : kWorkKinds) {
    const std::string dir(StoreNameOf(kind));
    auto names = storage.ListFiles(dir);
    // A store that cannot be listed adds nothing to the map, so a data directory without records
    // gives an empty snapshot rather than a failure.
    if (!names) continue;
    for (const std::string& name : *names)
      out[dir + "/" + name] = *storage.ReadFile(dir + "/" + name);
  }
  return out;
}

// One data directory with its stores.
struct DataDir {
  // Must stay declared before storage: members are initialised in declaration order, and storage
  // is built from this path. Destruction runs the other way, so the directory outlives the storage
  // that uses it.
  pw::TempDirectory root = pw::TempDirectory::Create("pwbackup").value();
  pw::Storage storage{root.path()};

  // Records are numbered from 0 in each store, so Fill(1, 3, 0, "old") writes Avatar/0 and Scene/0
  // to Scene/2 with the titles old0, old1 and old2. Avatars ignore the tag and alternate between
  // two pictures by even and odd number. A failed ASSERT returns from Fill only; the calling test
  // carries on.
  void Fill(int avatars, int scenes, int movies, const std::string& tag) {
    for (int i = 0; i < avatars; ++i) {
      ASSERT_TRUE(AvatarStore(storage).Write(i, NamedAvatar(i % 2 ? "AAAA" : "BBBB")));
    }
    for (int i = 0; i < scenes; ++i) {
      ASSERT_TRUE(SceneStore(storage).Write(i, TitledScene(tag + std::to_string(i))));
    }
    for (int i = 0; i < movies; ++i) {
      ASSERT_TRUE(MovieStore(storage).Write(i, TitledMovie(tag + std::to_string(i))));
    }
  }
  bool HasStaging() const { return storage.NameTaken(kRestoreStagingFolder); }
};

// Writes zip archives entry by entry, for backups no app of ours would write.
class ZipMaker {
 public:
  struct Item {
    std::string name;
    Bytes bytes;
    // Octal 0100644 marks a regular file with ordinary permissions. A test passes 0120777 instead
    // to make the entry a symbolic link whose data is the link's target.
    zip_uint32_t unix_mode = 0100644;
  };
  static void Write(const fs::path& path, const std::vector<Item>& items) {
    int code = 0;
    // Truncating lets a test reuse one path for several archives without entries of the previous
    // one surviving.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const Item& item : items) {
      // The final 0 leaves ownership with the caller. libzip reads the buffer only when the
      // archive is closed, so the items have to stay alive and unchanged until zip_close below has
      // returned.
      zip_source_t* source = zip_source_buffer(archive, item.bytes.data(), item.bytes.size(), 0);
      const zip_int64_t index = zip_file_add(archive, item.name.c_str(), source, ZIP_FL_ENC_UTF_8);
      ASSERT_GE(index, 0) << item.name;
      // Stored, so a test can find and patch the data and the sizes in the file.
      zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
      // Zip keeps the Unix mode in the upper 16 bits of the external attributes: 0100644 is 0x81A4
      // and is stored as 0x81A40000. Without the shift the restore would not see a link as a link.
      zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, item.unix_mode << 16);
    }
    // The entries are written to disk here, so errors in reading the sources or writing the file
    // surface at this call and not at zip_file_add.
    ASSERT_EQ(zip_close(archive), 0);
  }
};

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }
// The counts are claims and are not derived from any entries, which lets a test declare numbers
// that disagree with the archive. Another tag yields a manifest that is well formed but belongs to
// a different format.
Bytes Manifest(int avatars, int scenes, int movies, std::string_view tag = kBackupFormatTag) {
  std::string json = "{\"format\":\"" + std::string(tag) + "\",\"version\":1,\"app\":\"t\"," +
                     "\"avatars\":" + std::to_string(avatars) +
                     ",\"scenes\":" + std::to_string(scenes) +
                     ",\"movies\":" + std::to_string(movies) + "}";
  return Text(json);
}

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const fs::path& path, const Bytes& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file can be reopened as soon as the function returns. An existing file is replaced as a whole.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}
// Writes the low byte first, as zip headers store their numbers: 200u << 20 is 0x0C800000 and
// becomes 00 00 80 0C. The caller makes sure that four bytes exist from this position on.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
// Sets the uncompressed size of entry `name` in its local and its central header, as a forger
// would, so both agree and only the data tells the truth; `packed_too` sets the compressed size
// as well (a stored entry's two sizes are the same).
void DeclareSize(const fs::path& path, const std::string& name, std::uint32_t size,
                 bool packed_too) {
  Bytes bytes = ReadAll(path);
  // Looks for header signatures byte by byte instead of following the archive's directory. The
  // bound keeps the 46 fixed bytes of a central header inside the buffer, which also covers the
  // signature reads and the size fields patched below.
  for (std::size_t i = 0; i + 46 < bytes.size(); ++i) {
    const bool local =
        bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 3 && bytes[i + 3] == 4;
    const bool central =
        bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 1 && bytes[i + 3] == 2;
    // The entry name follows the fixed part of the header, which is 30 bytes in a local header and
    // 46 in a central one. The sum is checked against the buffer before the comparison reads the
    // name.
    const std::size_t name_at = local ? i + 30 : i + 46;
    if ((!local && !central) || name_at + name.size() > bytes.size()) continue;
    // Compares just as many bytes as the given name has, so pass a name that no other entry's name
    // begins with.
    if (std::memcmp(bytes.data() + name_at, name.data(), name.size()) != 0) continue;
    // The uncompressed size sits at offset 22 in a local header and 24 in a central one. In both,
    // the compressed size is the four bytes before it, hence the size_at - 4 below.
    const std::size_t size_at = local ? i + 22 : i + 24;
    Put32(bytes, size_at, size);
    if (packed_too) Put32(bytes, size_at - 4, size);
  }
  WriteAll(path, bytes);
}

// GoogleTest builds a new fixture for each test, so the folder starts empty and tests can count
// what is in it. It is separate from the DataDir roots, which keeps archives out of the stores.
class BackupTest : public ::testing::Test {
 protected:
  fs::path Archive(const std::string& name) { return folder_.path() / name; }
  pw::TempDirectory folder_ = pw::TempDirectory::Create("pwbackup-gallery").value();
};

TEST_F(BackupTest, RoundTripIntoAnEmptyDataDirectoryKeepsEveryRecordByteForByte) {
  DataDir source, target;
  source.Fill(2, 3, 1, "s");
  // An unreadable record is put aside as listing does, so the archive holds only what restores.
  ASSERT_TRUE(source.storage.WriteFile("Scene/3", Text("not a record")));
  std::vector<float> progress;
  auto written = WriteWorksBackup(source.storage, folder_.path(), "20261225120000", "1.2",
                                  [&](float f) { progress.push_back(f); });
  ASSERT_TRUE(written) << written.error().message;
  EXPECT_EQ(written->path.filename(), "Pennywhim-backup-20261225120000.zip");
  EXPECT_EQ(written->manifest.counts, (std::array<int, 3>{2, 3, 1}));
  ASSERT_FALSE(progress.empty());
  // Equal neighbours pass, so progress may report the same value twice but may never step back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 1.f);

  const Contents before = ReadStores(source.storage);
  // The snapshot is taken after the backup: 2 + 3 + 1 records remain, which shows that writing the
  // backup has already moved the unreadable Scene/3 out of its store.
  ASSERT_EQ(before.size(), 6u);
  RestoreOutcome outcome = RestoreWorksBackup(target.storage, written->path);
  ASSERT_TRUE(outcome.ok()) << outcome.detail;
  EXPECT_EQ(outcome.added, (std::array<int, 3>{2, 3, 1}));
  // The names can match as well because the target was empty, so restored records start at 0 just
  // as they did in the source.
  EXPECT_EQ(ReadStores(target.storage), before);
  EXPECT_FALSE(target.HasStaging());
}

TEST_F(BackupTest, ABackupNeverReplacesAnotherAndCarriesItsManifest) {
  DataDir source;
  source.Fill(1, 0, 0, "s");
  auto first = WriteWorksBackup(source.storage, folder_.path(), "1", "9.9");
  // The same stamp is used twice on purpose. The second archive has to find its name taken and add
  // "-1" rather than overwrite the first.
  auto second = WriteWorksBackup(source.storage, folder_.path(), "1", "9.9");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->path.filename(), "Pennywhim-backup-1-1.zip");
  EXPECT_TRUE(fs::exists(first->path));
  int code = 0;
  zip_t* archive = zip_open(first->path.c_str(), ZIP_RDONLY, &code);
  ASSERT_NE(archive, nullptr);
  // Reads the manifest with libzip directly, so its place and name in the archive are checked
  // without relying on the restore code. The reported size decides how large the text buffer is.
  zip_stat_t stat;
  ASSERT_EQ(zip_stat(archive, "manifest.json", 0, &stat), 0);
  std::string text(stat.size, '\0');
  zip_file_t* file = zip_fopen(archive, "manifest.json", 0);
  ASSERT_EQ(zip_fread(file, text.data(), stat.size), static_cast<zip_int64_t>(stat.size));
  zip_fclose(file);
  // Closes the archive without writing anything back, which suits one opened just for reading.
  zip_discard(archive);
  auto manifest = BackupManifest::FromJson(text);
  ASSERT_TRUE(manifest) << text;
  EXPECT_EQ(manifest->app_version, "9.9");
  EXPECT_EQ(manifest->counts, (std::array<int, 3>{1, 0, 0}));
  // Nothing but the finished archives is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 2);
}

TEST_F(BackupTest, RestoreIntoFilledStoresAddsAfterWhatIsThereAndRespectsTheLimit) {
  DataDir source, target;
  source.Fill(2, 1, 1, "new");
  target.Fill(1, 3, 0, "old");
  auto written = WriteWorksBackup(source.storage, folder_.path(), "x", "1");
  ASSERT_TRUE(written);

  // A store that would go over its limit refuses the whole restore and names itself.
  const Contents before = ReadStores(target.storage);
  // Avatars would reach 1 + 2 = 3 and fit, but scenes would reach 3 + 1 = 4 and pass the limit of
  // 3. The avatars must not be added either, although there is room for them.
  RestoreOutcome full = RestoreWorksBackup(target.storage, written->path, {}, {3, 3, 3});
  EXPECT_EQ(full.problem, RestoreProblem::Full);
  EXPECT_EQ(full.full_kind, WorkKind::Scene);
  EXPECT_EQ(ReadStores(target.storage), before);

  // With a limit of 4 the scene store ends up exactly full, so reaching the limit is allowed and
  // only passing it is refused.
  RestoreOutcome outcome = RestoreWorksBackup(target.storage, written->path, {}, {4, 4, 4});
  ASSERT_TRUE(outcome.ok()) << outcome.detail;
  const Contents after = ReadStores(target.storage);
  const Contents restored = ReadStores(source.storage);
  for (const auto& [name, bytes] : before) EXPECT_EQ(after.at(name), bytes) << name;
  EXPECT_EQ(after.at("Avatar/1"), restored.at("Avatar/0"));
  EXPECT_EQ(after.at("Avatar/2"), restored.at("Avatar/1"));
  EXPECT_EQ(after.at("Scene/3"), restored.at("Scene/0"));
  EXPECT_EQ(after.at("Movie/0"), restored.at("Movie/0"));
  // Four old and four restored records must give eight, which rules out both overwritten and
  // surplus records.
  EXPECT_EQ(after.size(), before.size() + restored.size());
}

TEST_F(BackupTest, HostileOrDamagedArchivesAreRefusedWithNothingAdded) {
  // Both records are intact and shared by the cases below, so what gets an archive refused is the
  // one thing its case bends.
  const Bytes avatar = EncodeRecord(NamedAvatar("AAAA"));
  const Bytes scene = EncodeRecord(TitledScene("t"));
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    RestoreProblem problem;
  };
  using Item = ZipMaker::Item;
  const std::vector<Case> cases = {
      {"not an archive", [](const fs::path& p) { WriteAll(p, Text("PK but not really")); },
       RestoreProblem::NotABackup},
      {"a foreign archive",
       [](const fs::path& p) {
         ZipMaker::Write(p, {Item{"holiday.jpg", Text("jpeg")}});
       },
       RestoreProblem::NotABackup},
      {"another app's manifest",
       [&](const fs::path& p) {
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0, "other")}, {"Avatar/0", avatar}});
       },
       RestoreProblem::NotABackup},
      {"a newer format",
       [&](const fs::path& p) {
         // The counts are zero and no records follow, so the version number is what must cause the
         // refusal.
         ZipMaker::Write(
             p,
             {{"manifest.json",
               Text(
                   R"({"format":"pennywhim-backup","version":2,"avatars":0,"scenes":0,"movies":0})")}});
       },
       RestoreProblem::NotABackup},
      {"a path up and out",
       [&](const fs::path& p) {
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0)}, {"../Avatar/0", avatar}});
       },
       RestoreProblem::Unsafe},
      {"an absolute path",
       [&](const fs::path& p) {
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0)}, {"/Avatar/0", avatar}});
       },
       RestoreProblem::Unsafe},
      {"a path through the store",
       [&](const fs::path& p) {
         // The intact Avatar/0 makes the manifest's count true, and the second name does begin
         // with a store folder. Checking only the start of a name would let it through.
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0)},
                             {"Avatar/0", avatar},
                             {"Avatar/../../x", avatar}});
       },
       RestoreProblem::Unsafe},
      {"a record name the store would not write",
       [&](const fs::path& p) {
         // Read as a number, "00" is 0 and would land on Avatar/0. The name has to be spelled as
         // the store itself would spell it.
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0)}, {"Avatar/00", avatar}});
       },
       RestoreProblem::Unsafe},
      {"a link at a record name",
       [&](const fs::path& p) {
         // Here 0120777 is the mode of a symbolic link, so the entry's text acts as a link target.
         // The mode must decide the refusal before the text is tried as a record.
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0)},
                             Item{"Avatar/0", Text("/etc/passwd"), 0120777}});
       },
       RestoreProblem::Unsafe},
      {"a huge declared size",
       [&](const fs::path& p) {
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0)}, {"Avatar/0", avatar}});
         // Declares 200 MiB while the compressed size and the data stay small. The expected
         // TooLarge means the declared size alone is enough to refuse the entry.
         DeclareSize(p, "Avatar/0", 200u << 20, false);
       },
       RestoreProblem::TooLarge},
      {"more data than declared",
       [&](const fs::path& p) {
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0)}, {"Avatar/0", avatar}});
         // Both sizes now say 16 and agree with each other, so comparing the headers finds
         // nothing; the longer data behind them gives the entry away.
         DeclareSize(p, "Avatar/0", 16, true);
       },
       RestoreProblem::Damaged},
      {"a damaged record",
       [&](const fs::path& p) {
         Bytes broken = avatar;
         // The record is cut before the archive is made, so the entry's sizes and checksum are
         // correct for the half that is left. Only decoding the record can reveal the damage.
         broken.resize(broken.size() / 2);
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0)}, {"Avatar/0", broken}});
       },
       RestoreProblem::Damaged},
      {"a scene in the avatar store",
       [&](const fs::path& p) {
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0)}, {"Avatar/0", scene}});
       },
       RestoreProblem::Damaged},
      {"a wrong checksum",
       [&](const fs::path& p) {
         ZipMaker::Write(p, {{"manifest.json", Manifest(0, 1, 0)}, {"Scene/0", scene}});
         Bytes bytes = ReadAll(p);
         // The title "t" inside the stored record: same size, other bytes.
         for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
           // The patch comes after libzip has stored the checksum and keeps the length the same.
           // The record could still decode with its changed title, so the checksum is what has to
           // catch it.
           if (bytes[i] == 1 && bytes[i + 1] == 't') bytes[i + 1] = 'u';
         }
         WriteAll(p, bytes);
       },
       RestoreProblem::Damaged},
      {"counts that do not match",
       [&](const fs::path& p) {
         ZipMaker::Write(p, {{"manifest.json", Manifest(2, 0, 0)}, {"Avatar/0", avatar}});
       },
       RestoreProblem::Damaged},
      {"a gap in the numbers",
       [&](const fs::path& p) {
         // The count of one is right, but numbering in an archive has to start at 0, so a lone
         // Avatar/1 is refused.
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0)}, {"Avatar/1", avatar}});
       },
       RestoreProblem::Damaged},
      {"a scene whose avatar pictures together are past what a stage may decode",
       [&](const fs::path& p) {
         // Five pictures as large as the largest capture: each allowed, together not.
         SSaveData heavy = TitledScene("heavy");
         // The scene needs five avatar slots before the loop below fills SAvatarImage[0] to [4];
         // TitledScene set it up with smaller numbers.
         heavy.Init(5, 3);
         heavy.iCountAvatar = 5;
         const std::string big = PictureText(kMaxAvatarPicture.width, kMaxAvatarPicture.height);
         for (int i = 0; i < 5; ++i) heavy.SAvatarImage[i] = big;
         ZipMaker::Write(p,
                         {{"manifest.json", Manifest(0, 1, 0)}, {"Scene/0", EncodeRecord(heavy)}});
       },
       RestoreProblem::Damaged},
      {"an avatar larger than any capture",
       [&](const fs::path& p) {
         // 4096 by 4096 pixels at four bytes each come to 64 MiB once decoded, so the picture's
         // dimensions have to be checked and not just the size of the entry.
         const Bytes big = EncodeRecord(NamedAvatar(PictureText(4096, 4096)));
         ZipMaker::Write(p, {{"manifest.json", Manifest(1, 0, 0)}, {"Avatar/0", big}});
       },
       RestoreProblem::Damaged},
      // The good records come first, so refusing the last one proves nothing stays staged.
      {"a bad record after good ones",
       [&](const fs::path& p) {
         ZipMaker::Write(p, {{"manifest.json", Manifest(2, 1, 0)},
                             {"Avatar/0", avatar},
                             {"Avatar/1", avatar},
                             {"Scene/0", Text("no")}});
       },
       RestoreProblem::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own filled target. With old records in place, the snapshot would show a
    // restore that replaced or removed something as well as one that added.
    DataDir target;
    target.Fill(1, 1, 1, "old");
    const Contents before = ReadStores(target.storage);
    const fs::path path = Archive(std::string("case.zip"));
    c.make(path);
    RestoreOutcome outcome = RestoreWorksBackup(target.storage, path);
    // The exact reason is compared, so an archive refused for the wrong cause fails here too.
    EXPECT_EQ(outcome.problem, c.problem) << outcome.detail;
    EXPECT_EQ(outcome.added_total(), 0);
    EXPECT_EQ(ReadStores(target.storage), before);
    EXPECT_FALSE(target.HasStaging());
  }
}

TEST_F(BackupTest, AWriteThatFailsPartWayAddsNothing) {
  DataDir source;
  source.Fill(2, 2, 1, "s");
  auto written = WriteWorksBackup(source.storage, folder_.path(), "x", "1");
  ASSERT_TRUE(written);
  // Writes of a restore: five staged records, then the plan.
  for (int failing = 1; failing <= 6; ++failing) {
    SCOPED_TRACE(failing);
    DataDir target;
    target.Fill(1, 0, 1, "old");
    const Contents before = ReadStores(target.storage);
    int starts = 0;
    // The hook is asked with done == 0 when a write starts, and returning false makes that write
    // fail. The short circuit counts only starts: with failing == 3 the first two writes pass, the
    // third fails and later ones would pass again.
    target.storage.SetWriteHookForTesting(
        [&](std::string_view, std::size_t done) { return done > 0 || ++starts != failing; });
    RestoreOutcome outcome = RestoreWorksBackup(target.storage, written->path);
    // The hook holds a reference to starts, which is destroyed before target, so it is removed
    // before that reference can dangle.
    target.storage.SetWriteHookForTesting({});
    EXPECT_EQ(outcome.problem, RestoreProblem::WriteFailed);
    EXPECT_EQ(ReadStores(target.storage), before);
    EXPECT_FALSE(target.HasStaging());
  }
}

TEST_F(BackupTest, AKillDuringARestoreLeavesTheStoresAsTheyWereOrWhole) {
  DataDir source;
  source.Fill(2, 2, 1, "s");
  auto written = WriteWorksBackup(source.storage, folder_.path(), "x", "1");
  ASSERT_TRUE(written);
  const Contents restored = ReadStores(source.storage);
  for (int killed_at = 1; killed_at <= 6; ++killed_at) {
    SCOPED_TRACE(killed_at);
    DataDir target;
    target.Fill(0, 1, 0, "old");
    const Contents before = ReadStores(target.storage);
    // The restore runs in a child process so that it can really be killed. Parent and child share
    // the files on disk, while the hook and its counter exist only in the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int starts = 0;
      target.storage.SetWriteHookForTesting([&](std::string_view, std::size_t done) {
        // SIGKILL cannot be caught, so no destructor or error path of the restore gets to tidy up.
        // What is on disk at that moment is what the parent finds.
        if (done == 0 && ++starts == killed_at) raise(SIGKILL);
        return true;
      });
      (void)RestoreWorksBackup(target.storage, written->path);
      // Reached only if the kill never happened. _exit skips destructors, so the child does not
      // delete temporary directories the parent still needs, and the normal exit makes the signal
      // check below fail.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The next start finishes or throws away what the killed restore left.
    pw::Storage next(target.root.path());
    ASSERT_TRUE(FinishInterruptedRestore(next));
    // The kills hit the start of one of the five staged writes or of the plan, so a complete plan
    // never exists. Without one nothing may be moved, and the stores must be as they were.
    EXPECT_EQ(ReadStores(next), before);
    EXPECT_FALSE(next.NameTaken(kRestoreStagingFolder));
  }
}

TEST_F(BackupTest, MovesAKilledRestoreHadPlannedAreCompletedAtTheNextStart) {
  DataDir target;
  target.Fill(1, 0, 0, "old");
  const Bytes a = EncodeRecord(NamedAvatar("AAAA")), b = EncodeRecord(NamedAvatar("BBBB"));
  // The kill came after the first of two moves.
  ASSERT_TRUE(target.storage.WriteFile("Avatar/1", a));
  ASSERT_TRUE(target.storage.WriteFile("Restore.staging/Avatar/1", b));
  // The plan is a list of line pairs, source and then destination. Staged numbers start at 0 while
  // destinations start at 1, because the store already holds Avatar/0. The first source is absent
  // since its move is done, and that must not count as an error.
  ASSERT_TRUE(target.storage.WriteFile(
      "Restore.staging/plan",
      Text("Restore.staging/Avatar/0\nAvatar/1\nRestore.staging/Avatar/1\nAvatar/2\n")));
  ASSERT_TRUE(FinishInterruptedRestore(target.storage));
  const Contents after = ReadStores(target.storage);
  EXPECT_EQ(after.size(), 3u);
  EXPECT_EQ(after.at("Avatar/1"), a);
  EXPECT_EQ(after.at("Avatar/2"), b);
  EXPECT_FALSE(target.HasStaging());

  // A plan that names anything but staged records and record names is not followed.
  ASSERT_TRUE(target.storage.WriteFile("Restore.staging/Avatar/0", b));
  ASSERT_TRUE(target.storage.WriteFile("Restore.staging/plan",
                                       Text("Restore.staging/Avatar/0\n../outside\n")));
  // The call reports failure and still clears the staging folder, so a bad plan is not met again
  // at the following start.
  EXPECT_FALSE(FinishInterruptedRestore(target.storage));
  EXPECT_EQ(ReadStores(target.storage), after);
  EXPECT_FALSE(target.HasStaging());
}

void SetFileTime(const fs::path& path, std::int64_t seconds) {
  // Past what std::filesystem's clock can hold (2262), so set with the system call.
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  // Sets access and modification time alike. AT_SYMLINK_NOFOLLOW changes a link's own time rather
  // than its target's, which the test of stale temporaries needs in order to make a link look old.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST_F(BackupTest, OnlyThisAppsBackupsAreOfferedNewestFirstByTheirNames) {
  const std::int64_t now = std::time(nullptr);
  // File times that disagree with the names (copied files, a wrong clock), one past 2262.
  const std::vector<std::pair<std::string, std::int64_t>> files = {
      {"Pennywhim-backup-20250101090000.zip", now},
      {"Pennywhim-backup-20270301100000.zip", now - 3000},
      {"Pennywhim-backup-20270301100000-1.zip", now - 9000},
      {"Pennywhim-backup-23001224080000.zip", 10413792000},  // written in the year 2300
      {"Pennywhim-backup-20261225120000.zip", now - 100},
      {"Pennywhim-backup-old.zip", now},
      {"holiday.zip", now},
      {"Pennywhim-backup-4.zip.part", now},
      {".Pennywhim-backup-5.part", now}};
  for (const auto& [name, time] : files) {
    WriteAll(folder_.path() / name, Text("x"));
    SetFileTime(folder_.path() / name, time);
  }
  // A folder and a link with well-formed names dated 2099. If only names were checked, both would
  // appear near the top of the list.
  fs::create_directory(folder_.path() / "Pennywhim-backup-20990101000000.zip");
  fs::create_symlink(folder_.path() / "Pennywhim-backup-20250101090000.zip",
                     folder_.path() / "Pennywhim-backup-20990101000001.zip");
  std::vector<std::string> names;
  for (const fs::path& path : ListBackups(folder_.path(), 10)) names.push_back(path.filename());
  // The stamp in the name decides the order, so the 2025 archive comes late despite its recent
  // file time. For equal stamps "-1" was written second and counts as newer. A name without a
  // stamp goes last.
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "Pennywhim-backup-23001224080000.zip", "Pennywhim-backup-20270301100000-1.zip",
                "Pennywhim-backup-20270301100000.zip", "Pennywhim-backup-20261225120000.zip",
                "Pennywhim-backup-20250101090000.zip", "Pennywhim-backup-old.zip"}));
  EXPECT_EQ(ListBackups(folder_.path(), 2).size(), 2u);
  // A folder that does not exist gives an empty list and no error, so callers need not check for
  // it first.
  EXPECT_TRUE(ListBackups(folder_.path() / "missing", 5).empty());
}

// Voices travel with their movies: backed up when they read as ours, restored under the number
// the movie gets, and a restore with a voice that is not ours or belongs to no movie adds nothing.
TEST_F(BackupTest, VoicesAreBackedUpAndRestoredWithTheirMovies) {
  DataDir source, target;
  source.Fill(0, 0, 2, "s");
  VoiceSamples voice;
  voice.samples.assign(1600, 321);
  MovieVoiceWriter writer(source.storage);
  ASSERT_TRUE(writer.Write(1, 0, voice));
  ASSERT_TRUE(writer.Write(1, 1, voice));
  // Overwrites the voice of movie 1, frame 1, so one intact and one damaged voice belong to the
  // same movie. The backup must keep the first and still succeed.
  ASSERT_TRUE(source.storage.WriteFile(MovieVoiceStore::PathOf(1, 1), Text("RIFF damaged")));
  auto written = WriteWorksBackup(source.storage, folder_.path(), "v", "1");
  ASSERT_TRUE(written) << written.error().message;

  // The target already has movie 0, so the source's movies 0 and 1 become 1 and 2. That is why the
  // voice written for movie 1 is read back under 2 further down.
  target.Fill(0, 0, 1, "t");
  // Left by a killed run under the number the first restored movie takes.
  ASSERT_TRUE(target.storage.CreateDirectory(MovieVoiceStore::FolderOf(1)));
  ASSERT_TRUE(target.storage.WriteFile(MovieVoiceStore::PathOf(1, 0), Text("stray")));
  RestoreOutcome outcome = RestoreWorksBackup(target.storage, written->path);
  ASSERT_TRUE(outcome.ok()) << outcome.detail;
  MovieVoiceStore voices(target.storage);
  // Restored movie 1 was movie 0 in the source and had no voice. The leftover folder has to go, or
  // the movie would pick up a stranger's voice.
  EXPECT_FALSE(target.storage.NameTaken(MovieVoiceStore::FolderOf(1)));
  EXPECT_EQ(voices.Read(2, 0).value().samples, voice.samples);
  EXPECT_FALSE(voices.Has(2, 1)) << "a damaged voice is not carried";
  EXPECT_FALSE(target.HasStaging());

  const Bytes movie = EncodeRecord(TitledMovie("m"));
  const Bytes good = EncodeVoiceFile(voice).value();
  // Each archive holds one intact movie with a matching count, so the voice entry alone causes the
  // refusal: a movie number the archive lacks, content that is no valid voice, a frame number out
  // of range, or a number spelled "00".
  const std::vector<std::pair<std::string, std::vector<ZipMaker::Item>>> refused = {
      {"voice of no movie",
       {{"manifest.json", Manifest(0, 0, 1)}, {"Movie/0", movie}, {"Movie.voices/1/0.wav", good}}},
      {"voice not ours",
       {{"manifest.json", Manifest(0, 0, 1)},
        {"Movie/0", movie},
        {"Movie.voices/0/0.wav", Text("RIFF....WAVEfmt ")}}},
      {"frame past any movie",
       {{"manifest.json", Manifest(0, 0, 1)}, {"Movie/0", movie}, {"Movie.voices/0/64.wav", good}}},
      {"odd voice name",
       {{"manifest.json", Manifest(0, 0, 1)}, {"Movie/0", movie}, {"Movie.voices/0/00.wav", good}}},
  };
  for (const auto& [name, items] : refused) {
    DataDir fresh;
    ZipMaker::Write(Archive("voice.zip"), items);
    RestoreOutcome r = RestoreWorksBackup(fresh.storage, Archive("voice.zip"));
    EXPECT_FALSE(r.ok()) << name;
    EXPECT_TRUE(ReadStores(fresh.storage).empty()) << name;
    // ReadStores does not cover voices, so their folder is checked by name; a refused restore must
    // not even leave it empty.
    EXPECT_FALSE(fresh.storage.NameTaken("Movie.voices")) << name;
  }
}

TEST(BackupCaption, ShowsTheStampAsADateAndAnyOtherNameAsItIs) {
  // Fourteen digits are shown as date and time, and a suffix such as "-2" stays attached. Thirteen
  // digits and an x are no stamp, so just the prefix and ".zip" are removed. The last name is 14
  // bytes long, the length of a stamp, which forces the digit check to deal with bytes above 127.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Pennywhim-backup-20261225093015.zip", "2026-12-25 09:30:15"},
      {"Pennywhim-backup-20261225093015-2.zip", "2026-12-25 09:30:15-2"},
      {"Pennywhim-backup-23001224080000.zip", "2300-12-24 08:00:00"},
      {"Pennywhim-backup-2026122509301x.zip", "2026122509301x"},
      // Names copied in by hand: letters beyond ASCII are bytes above 127 (negative chars).
      {"Pennywhim-backup-\xc3\xa9t\xc3\xa9 2026 \xd0\xbc\xd0\xb0\xd0\xbc\xd0\xb0.zip",
       "\xc3\xa9t\xc3\xa9 2026 \xd0\xbc\xd0\xb0\xd0\xbc\xd0\xb0"},
      {"Pennywhim-backup-\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6\xf5\xf4\xf3\xf2.zip",
       "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6\xf5\xf4\xf3\xf2"}};
  for (const auto& [name, caption] : cases) EXPECT_EQ(BackupCaption(name), caption) << name;
}

TEST_F(BackupTest, StaleTemporariesOfKilledBackupsAreRemovedAndNothingElse) {
  const std::int64_t now = std::time(nullptr);
  struct File {
    std::string name;
    // Seconds before now. The test uses 3600 for abandoned files and 10 for one still being
    // written; the cleanup's threshold has to lie between them, but where is not fixed here.
    std::int64_t age;
    bool stays;
  };
  const std::vector<File> files = {
      {".Pennywhim-backup-20261225120000.part", 3600, false},         // killed before its name
      {".Pennywhim-backup-20261225120000.part.Ab12Cd", 3600, false},  // killed while closing
      {".Pennywhim-backup-20261225130000.part", 10, true},            // a backup under way
      {".Pennywhim-backup-notes.txt", 3600, true},
      {".other.part", 3600, true},
      {"Pennywhim-backup-20261225120000.zip", 3600, true}};
  for (const File& f : files) {
    WriteAll(folder_.path() / f.name, Text("x"));
    SetFileTime(folder_.path() / f.name, now - f.age);
  }
  // A link named like a temporary is not ours: neither it nor what it points to goes.
  WriteAll(folder_.path() / "target", Text("keep"));
  fs::create_symlink(folder_.path() / "target",
                     folder_.path() / ".Pennywhim-backup-20261225140000.part");
  SetFileTime(folder_.path() / ".Pennywhim-backup-20261225140000.part", now - 3600);

  // Listing is also what triggers the cleanup, so this call must come before the checks below. It
  // returns the one finished archive.
  EXPECT_EQ(ListBackups(folder_.path(), 4).size(), 1u);
  for (const File& f : files) EXPECT_EQ(fs::exists(folder_.path() / f.name), f.stays) << f.name;
  // is_symlink looks at the link itself, whereas exists would follow it and could not tell a kept
  // link from its target.
  EXPECT_TRUE(fs::is_symlink(folder_.path() / ".Pennywhim-backup-20261225140000.part"));
  EXPECT_TRUE(fs::exists(folder_.path() / "target"));

  // The next backup clears them as well.
  WriteAll(folder_.path() / ".Pennywhim-backup-20261225150000.part", Text("x"));
  SetFileTime(folder_.path() / ".Pennywhim-backup-20261225150000.part", now - 3600);
  DataDir source;
  source.Fill(1, 0, 0, "s");
  ASSERT_TRUE(WriteWorksBackup(source.storage, folder_.path(), "20261225160000", "1"));
  EXPECT_FALSE(fs::exists(folder_.path() / ".Pennywhim-backup-20261225150000.part"));
}

TEST(BackupManifest, NumbersAreReadAsWrittenAndNewerFormatsRefused) {
  // Takes the numbers as text, so that values too large for any integer type, and forms such as
  // 1.0, reach the parser unchanged.
  auto manifest = [](std::string_view version, std::string_view avatars = "1") {
    return "{\"format\":\"pennywhim-backup\",\"version\":" + std::string(version) +
           ",\"avatars\":" + std::string(avatars) + ",\"scenes\":0,\"movies\":0}";
  };
  struct Case {
    std::string text;
    bool read;
  };
  // The large values are chosen to turn into a plausible number if they are narrowed before the
  // range check: 4294967297 cut to 32 bits is 1, which would pass as a version and as a count. For
  // the avatar count, 1000 is the last value accepted and 1001 the first refused.
  const std::vector<Case> cases = {
      {manifest("1"), true},
      {manifest("2"), false},
      {manifest("4294967297"), false},            // 2^32 + 1: 1 in 32 bits
      {manifest("-4294967295"), false},           // -(2^32 - 1): 1 in 32 bits
      {manifest("18446744073709551615"), false},  // 2^64 - 1: -1 in 64 bits
      {manifest("9223372036854775809"), false},
      {manifest("-9223372036854775808"), false},
      {manifest("18446744073709551617"), false},  // beyond 64 bits: not a whole number here
      {manifest("1.0"), false},
      {manifest("0"), false},
      {manifest("1", "4294967297"), false},
      {manifest("1", "18446744073709551615"), false},
      {manifest("1", "-1"), false},
      {manifest("1", "1000"), true},
      {manifest("1", "1001"), false}};
  for (const Case& c : cases) {
    auto read = BackupManifest::FromJson(c.text);
    EXPECT_EQ(read.ok(), c.read) << c.text;
    if (read) EXPECT_EQ(read->format_version, 1);
  }
}

TEST_F(BackupTest, APlannedMoveIntoAnotherStoreIsRefusedAndThatStoreLeftAlone) {
  DataDir target;
  // With one record in each store, Scene/1 and Movie/1 are free and are the next numbers. The
  // planned moves are therefore refused for crossing stores and not because a name is taken.
  target.Fill(1, 1, 1, "old");
  const Contents before = ReadStores(target.storage);
  // Fill never uses this picture, so the staged record differs from the avatar already in the
  // store.
  const Bytes avatar = EncodeRecord(NamedAvatar("CCCC"));
  // Staged as an avatar, planned into the scene store (and into the movie store).
  ASSERT_TRUE(target.storage.WriteFile("Restore.staging/Avatar/0", avatar));
  ASSERT_TRUE(target.storage.WriteFile("Restore.staging/plan",
                                       Text("Restore.staging/Avatar/0\nScene/1\n"
                                            "Restore.staging/Avatar/0\nMovie/1\n")));
  EXPECT_FALSE(FinishInterruptedRestore(target.storage));
  EXPECT_EQ(ReadStores(target.storage), before);
  EXPECT_FALSE(target.HasStaging());
}

TEST_F(BackupTest, WhatHoldsTheStagingNameIsPutAsideAndTheRestoreGoesOn) {
  DataDir source;
  source.Fill(1, 1, 0, "s");
  auto written = WriteWorksBackup(source.storage, folder_.path(), "x", "1");
  ASSERT_TRUE(written);
  const pw::TempDirectory outside = pw::TempDirectory::Create("pwbackup-outside").value();
  WriteAll(outside.path() / "keep", Text("elsewhere"));
  // The three obstacles differ in what a careless check would see: the first link looks like a
  // usable folder, the dangling one looks as if nothing were there, and the file cannot hold
  // staged records.
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> obstacles = {
      {"a link to a folder elsewhere",
       [&](const fs::path& at) { fs::create_directory_symlink(outside.path(), at); }},
      {"a dangling link",
       [&](const fs::path& at) { fs::create_symlink(outside.path() / "no", at); }},
      {"a file", [&](const fs::path& at) { WriteAll(at, Text("not a folder")); }}};
  for (const auto& [what, make] : obstacles) {
    SCOPED_TRACE(what);
    DataDir target;
    target.Fill(1, 0, 0, "old");
    make(target.root.path() / "Restore.staging");
    RestoreOutcome outcome = RestoreWorksBackup(target.storage, written->path);
    ASSERT_TRUE(outcome.ok()) << outcome.detail;
    EXPECT_TRUE(outcome.staging_put_aside);
    EXPECT_EQ(outcome.added_total(), 2);
    // One old avatar plus the restored avatar and scene make three, so clearing the obstacle cost
    // neither old nor new records.
    EXPECT_EQ(ReadStores(target.storage).size(), 3u);
    // Put aside itself, never followed: what it pointed at is as it was.
    EXPECT_TRUE(target.storage.NameTaken("Restore.unreadable/Restore.staging-1"));
    EXPECT_FALSE(target.HasStaging());
    EXPECT_EQ(ReadAll(outside.path() / "keep"), Text("elsewhere"));
    // Finding just "keep" in the outside folder shows that no staged record was written through
    // the link.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
  }
}

}  // namespace
}  // namespace pennywhim
