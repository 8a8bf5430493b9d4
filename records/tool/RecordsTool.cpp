// pennywhim-records: looks at record files outside the app.
//   dump FILE [--full]  prints the record as JSON (pictures summarised unless --full)
//   check DIR           reports what listing would do to a store folder; changes nothing
//   sample DIR          writes one avatar, scene and movie record into the data folder DIR
//   voice DIR MOVIE FRAME HZ SECONDS
//                       gives frame FRAME of movie MOVIE in DIR a voice: a tone of HZ, SECONDS long

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/image/PngCodec.h"
#include "platform/storage/Storage.h"
#include "records/Base64.h"
#include "records/MovieVoiceStore.h"
#include "records/NrbfReader.h"
#include "records/RecordCodec.h"
#include "records/RecordFields.h"
#include "records/RecordStore.h"

namespace {

using namespace pennywhim;
using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Run sets this before it calls Dump. It is a global because Picture sits below the recursive
// ToJson, which carries no options; `check` never sets it and so works with summaries.
bool full_pictures = false;

// Summarises a picture by length and kind: 8 bytes of other data give "<12 Base64 chars, 8 bytes,
// not a PNG>". The PNG label rests on the first two signature bytes and a length of at least 8, so
// it does not promise that the picture decodes. Text that is not Base64 has no byte count to show.
json Picture(const std::string& text) {
  if (full_pictures) return text;
  auto bytes = Base64Decode(text);
  std::string kind = !bytes ? "not valid Base64"
                     : bytes->size() >= 8 && (*bytes)[0] == 0x89 && (*bytes)[1] == 'P'
                         ? "PNG"
                         : "not a PNG";
  return "<" + std::to_string(text.size()) + " Base64 chars, " +
         (bytes ? std::to_string(bytes->size()) + " bytes, " : "") + kind + ">";
}

// The case of the first letter decides: SSceneImage and SAvatarImage hold pictures, sSceneTitle
// and sEmoticon plain text. A picture field named otherwise would be printed whole.
json Text(const std::string& name, const std::string& text) {
  return name.starts_with('S') ? Picture(text) : json(text);
}

// Walks the table of member pointers that describes a record class; `kind` tells which pointer of
// the entry is the one to follow. The ordered JSON type keeps the fields in table order.
template <typename C, std::size_t N>
json ToJson(const C& record, const std::array<fields::Field<C>, N>& table) {
  json out = json::object();
  for (const auto& f : table) {
    switch (f.kind) {
      case fields::Kind::String:
        out[f.name] = Text(f.name, record.*f.text);
        break;
      // Null and empty text stay distinct: a missing title prints null, an empty one "". These
      // fields bypass Text, so they are never summarised.
      case fields::Kind::NullableString: {
        const auto& v = record.*f.nullable;
        out[f.name] = v ? json(*v) : json(nullptr);
        break;
      }
      case fields::Kind::Int:
        out[f.name] = record.*f.number;
        break;
      case fields::Kind::Bool:
        out[f.name] = record.*f.flag;
        break;
      case fields::Kind::StringArray: {
        json a = json::array();
        // Null elements are kept as null, so an index here still matches the same index in
        // parallel arrays such as iAvatarX.
        for (const auto& v : record.*f.strings) a.push_back(v ? Text(f.name, *v) : json(nullptr));
        out[f.name] = a;
        break;
      }
      case fields::Kind::IntArray:
        out[f.name] = record.*f.numbers;
        break;
      case fields::Kind::BoolArray: {
        json a = json::array();
        for (bool v : record.*f.flags) a.push_back(v);
        out[f.name] = a;
        break;
      }
      case fields::Kind::FrameList:
        // Only MovieData has L_FrameData, so the other instantiations must not compile this
        // branch. Each frame goes back through ToJson with the scene table.
        if constexpr (std::is_same_v<C, MovieData>) {
          json a = json::array();
          for (const SSaveData& frame : record.L_FrameData)
            a.push_back(ToJson(frame, fields::kScene));
          out[f.name] = a;
        }
        break;
    }
  }
  return out;
}

// A record file named on the command line, read as the app reads records: no link, no folder,
// nothing larger than a record.
pw::Result<std::vector<std::uint8_t>> ReadRecordFile(const fs::path& file) {
  std::error_code ec;
  // Storage is opened on the folder and then given the bare file name. A name without a folder
  // part, such as "5", has an empty parent path, so the current folder stands in.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return pw::MakeError("no such folder " + folder.string());
  if (fs::is_directory(file, ec)) {
    return pw::MakeError(file.string() + " is a folder; use: check DIR");
  }
  pw::Storage storage(folder);
  // The size limit is the one Check passes as well, so both commands accept the same files.
  return storage.ReadFile(file.filename().string(), kMaxRecordFileBytes);
}

// Root class name of a stream, or the reason it has none.
pw::Result<std::string> RootClass(std::span<const std::uint8_t> bytes) {
  auto doc = nrbf::ReadDocument(bytes);
  if (!doc) return doc.error();
  // Get gives null when the root id belongs to some other kind of object; that has to be ruled out
  // before its layout index is used. The class name is kept in the layout, not in the object.
  const auto* root = doc->Get<nrbf::ClassObject>(doc->root_id);
  if (root == nullptr) return pw::MakeError("the root is not a class object");
  return doc->layouts[root->layout].name;
}

// Decodes any of the three classes and checks it as listing would.
pw::Result<json> Describe(std::span<const std::uint8_t> bytes) {
  // The class name picks the decoder, so it is read first, in a pass of its own over the same
  // bytes.
  auto name = RootClass(bytes);
  if (!name) return name.error();
  // One generic body serves the three record types. `record` is still a Result here: a decoding
  // error is passed on, and only a decoded value reaches IsShowable and ToJson. Check reads the
  // "class" and "showable" keys, so they must keep these names.
  auto describe = [&](auto record, const auto& table) -> pw::Result<json> {
    if (!record) return record.error();
    json out = {
        {"class", *name}, {"showable", IsShowable(*record)}, {"record", ToJson(*record, table)}};
    return out;
  };
  if (*name == "ASaveData") return describe(DecodeAvatar(bytes), fields::kAvatar);
  if (*name == "SSaveData") return describe(DecodeScene(bytes), fields::kScene);
  if (*name == "MovieData") return describe(DecodeMovie(bytes), fields::kMovie);
  return pw::MakeError("unknown record class " + *name);
}

// The exit code tells the failures apart: 2 when the file cannot be read, 1 when its bytes do not
// describe a known record.
int Dump(const fs::path& file) {
  auto bytes = ReadRecordFile(file);
  if (!bytes) {
    std::cerr << "cannot read " << file.string() << ": " << bytes.error().message << "\n";
    return 2;
  }
  auto described = Describe(*bytes);
  if (!described) {
    std::cerr << file.string() << ": " << described.error().message << "\n";
    return 1;
  }
  std::cout << described->dump(2) << "\n";
  return 0;
}

// Reports what listing would do to the store folder `dir`, changing nothing.
int Check(const fs::path& dir) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone is not taken for a
  // missing folder; it goes on to the refusal below. A folder that is really missing counts as an
  // empty store and succeeds.
  if (!fs::exists(fs::symlink_status(dir, ec))) {
    std::cout << dir.string() << ": no such folder (an empty store)\n";
    return 0;
  }
  // is_directory follows links, so a link to a folder would pass without the separate is_symlink
  // test.
  if (fs::is_symlink(fs::symlink_status(dir, ec)) || !fs::is_directory(dir, ec)) {
    std::cerr << dir.string() << ": not a folder (the app refuses a store that is a link)\n";
    return 2;
  }
  pw::Storage storage(dir);
  // Listing with removal turned on would delete stale temporary files, and this command must leave
  // the folder as it found it.
  auto entries = storage.ListEntries(".", /*remove_stale_temporaries=*/false);
  if (!entries) {
    std::cerr << entries.error().message << "\n";
    return 2;
  }
  int problems = 0, records = 0;
  std::vector<std::int32_t> values;
  for (const pw::Storage::Entry& entry : *entries) {
    const std::string& name = entry.name;
    // `continue` moves on to the next entry, while `break` leaves only the switch, so Record alone
    // reaches the reading below. Ignored entries are reported but not counted as problems.
    switch (RoleOf(entry)) {
      case EntryRole::OddName:
        std::cout << name << ": not a record name (listing moves it aside)\n";
        ++problems;
        continue;
      case EntryRole::Obstacle:
        std::cout << name << ": a folder or link at a record name (listing moves it aside)\n";
        ++problems;
        continue;
      case EntryRole::Ignored:
        std::cout << name << ": not a file (listing leaves it alone)\n";
        continue;
      case EntryRole::Record:
        break;
    }
    std::int32_t value = 0;
    ParseRecordName(name, value);
    // The number is kept before the file is read, so the numbering check at the end covers
    // unreadable records too.
    values.push_back(value);
    auto bytes = storage.ReadFile(name, kMaxRecordFileBytes);
    // A failed read is turned into the same Result type as a failed decode, so one branch reports
    // both.
    auto described = bytes ? Describe(*bytes) : pw::Result<json>(bytes.error());
    if (!described) {
      std::cout << name << ": unreadable (listing moves it aside): " << described.error().message
                << "\n";
      ++problems;
    } else if (!(*described)["showable"].get<bool>()) {
      std::cout << name << ": " << (*described)["class"].get<std::string>()
                << " without a valid picture (listing moves it aside)\n";
      ++problems;
    } else {
      std::cout << name << ": " << (*described)["class"].get<std::string>() << " ok\n";
      ++records;
    }
  }
  std::sort(values.begin(), values.end());
  for (std::size_t k = 0; k < values.size(); ++k) {
    // In sorted order, record k must be numbered k. Names 0, 1, 3 fail at k = 2, and a repeated
    // number would fail the same way. One mismatch is enough, so the loop stops and adds a single
    // problem. An empty store never enters the loop, which keeps size() - 1 from wrapping.
    if (values[k] != static_cast<std::int32_t>(k)) {
      std::cout << "names are not 0.." << values.size() - 1 << " (listing renumbers)\n";
      ++problems;
      break;
    }
  }
  std::cout << records << " readable record(s), " << problems << " problem(s)\n";
  return problems ? 1 : 0;
}

// A gradient, so sample records carry real pictures.
std::string SamplePicture(int w, int h, bool alpha) {
  pw::Bitmap bitmap(w, h, alpha ? pw::PixelFormat::Rgba8 : pw::PixelFormat::Rgb8);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Red runs from 0 to 255 across and green from 0 to 255 down: at width 64, x = 63 gives 255
      // * 63 / 63 = 255. The max keeps a side of one pixel from dividing by zero. Alpha alternates
      // between 128 and 255 like a chessboard.
      bitmap.SetPixel(x, y,
                      {static_cast<std::uint8_t>(255 * x / std::max(1, w - 1)),
                       static_cast<std::uint8_t>(255 * y / std::max(1, h - 1)), 160,
                       static_cast<std::uint8_t>((x + y) % 2 ? 255 : 128)});
    }
  }
  auto png = pw::PngCodec::Encode(bitmap);
  // An encoding failure gives empty text instead of an error.
  return png ? Base64Encode(*png) : std::string();
}

// The two variants differ in title and indexes: 0 has a null title, preset 4 and background -1;
// any other value has a title, preset -1 and background 12. Together they cover null and set text,
// and negative and positive numbers.
SSaveData SampleScene(int variant) {
  SSaveData s;
  s.Init(20, 100);
  s.SSceneImage = SamplePicture(296, 296, false);
  s.sSceneTitle = variant ? std::optional<std::string>("Прогулка в парке 🌳 公园") : std::nullopt;
  s.iCountAvatar = 2;
  s.iCountEmoticon = 3;
  s.iCountEtc = 1;
  s.iCountPet = 1;
  s.iCountSpeechBubble = 2;
  s.iCountFont = 1;
  s.iPresetIndex = variant ? -1 : 4;
  s.iBackgroundIndex = variant ? 12 : -1;
  for (int i = 0; i < 2; ++i) {
    s.SAvatarImage[i] = SamplePicture(40 + 10 * i, 80, true);
    s.iAvatarX[i] = -300 + 600 * i;
    s.iAvatarY[i] = -120 - variant;
    s.bAvatarNew[i] = i == 0;
    s.bMAvatar[i] = i == 1;
  }
  const char* emoticons[] = {"B0001", "B0017", "B0042"};
  for (int i = 0; i < 3; ++i) {
    s.sEmoticon[i] = emoticons[i];
    // The third x is 200 - 2147483647 = -2147483447, close to the lowest 32-bit value but still
    // inside the range, so a sample carries an extreme coordinate.
    s.iEmoticonX[i] = 100 * i - 2147483647 * (i == 2);
    s.iEmoticonY[i] = 350;
    s.bMEmoticon[i] = i % 2;
  }
  s.sEtc[0] = "C0005";
  s.iEtcX[0] = 17;
  s.iEtcY[0] = -480;
  s.sPet[0] = "D0003";
  s.iPetX[0] = 250;
  s.iPetY[0] = -600;
  s.bMPet[0] = true;
  s.sSpeechBubble[0] = "E0002";
  s.sSpeechBubble[1] = "E0007";
  s.sSpeechBubbleText[0] = "Hello! こんにちは 안녕하세요";
  s.sSpeechBubbleText[1] = "";  // typed nothing: empty, not null
  s.iSpeechBubbleX[0] = -200;
  s.iSpeechBubbleX[1] = 200;
  s.iSpeechBubbleY[0] = s.iSpeechBubbleY[1] = 700;
  s.bMSpeechBubble[1] = true;
  s.sFont[0] = "F0009";
  s.iFontX[0] = 0;
  s.iFontY[0] = 800;
  return s;
}

int Sample(const fs::path& dir) {
  pw::Storage storage(dir);
  ASaveData a;
  a.sHairBack = "A0003";
  a.sHairAdd = "none";
  a.sTail = "C0001";
  a.sWing = "none";
  a.sFace = "E0002";
  a.sEye = "F0011";
  a.sEyebrow = "G0004";
  a.sMouth = "H0006";
  a.sFaceAdorment = "none";
  a.sSocks = "J0002";
  a.sShoes = "K0008";
  a.sPants = "M0003";
  a.sShirt = "J0010";
  a.sNecklace = "none";
  a.sEarring = "O0001";
  a.sHairFront = "P0005";
  a.sGlass = "none";
  a.sHat = "Q0002";
  a.iColorSkinIndex = 3;
  a.iColorHairIndex = 11;
  a.iColorEyeIndex = 7;
  a.iColorEyeMIndex = 0;
  a.iColorFaceMIndex = 2;
  a.iColorMouthMIndex = 5;
  a.bMHairBack = a.bMEye = a.bMShoes = a.bMHairFront = true;
  a.iLayerWing = a.iLayerPants = a.iLayerGlass = 1;
  a.SAvatarImage = SamplePicture(64, 128, true);
  a.bAvatarNew = true;

  MovieData m;
  m.L_FrameData = {SampleScene(0), SampleScene(1), SampleScene(0)};  // frame 0 copied to the end
  m.sMovieTitle = "Día de campo — 소풍";

  AvatarStore avatars(storage);
  SceneStore scenes(storage);
  MovieStore movies(storage);
  // Appends by writing at the index equal to the count: a store of three records, numbered from 0,
  // gets number 3.
  auto append = [](auto& store, const auto& record) -> pw::Status {
    auto count = store.Count();
    if (!count) return count.error();
    return store.Write(*count, record);
  };
  // The braced list runs all three appends, in order, before the loop looks at the first status. A
  // failed avatar therefore does not stop the scene and the movie from being written; the first
  // error found is the one printed.
  for (pw::Status s : {append(avatars, a), append(scenes, SampleScene(1)), append(movies, m)}) {
    if (!s) {
      std::cerr << s.error().message << "\n";
      return 1;
    }
  }
  std::cout << "wrote one record each into " << (dir / "Avatar").string() << ", "
            << (dir / "Scene").string() << " and " << (dir / "Movie").string() << "\n";
  return 0;
}

int Voice(const fs::path& dir, int movie, int frame, double hz, double seconds) {
  // Written as !(seconds > 0) so that NaN is refused too. The upper bound also limits how many
  // samples the loop below creates.
  if (movie < 0 || frame < 0 || !(seconds > 0) || seconds > kMaxVoiceSeconds) return 2;
  pw::Storage storage(dir);
  VoiceSamples voice;
  const auto count = static_cast<std::size_t>(seconds * kVoiceSampleRate);
  for (std::size_t i = 0; i < count; ++i) {
    // Dividing i by the sample rate gives the time in seconds, so the tone has the same pitch at
    // any rate. A peak of 12000 stays well inside the 16-bit range of ±32767.
    voice.samples.push_back(static_cast<std::int16_t>(
        std::lround(12000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / kVoiceSampleRate))));
  }
  if (pw::Status s = MovieVoiceWriter(storage).Write(movie, frame, voice); !s) {
    std::cerr << s.error().message << "\n";
    return 1;
  }
  std::cout << "wrote " << MovieVoiceStore::PathOf(movie, frame) << "\n";
  return 0;
}

// Returns the exit code itself, so Run can end with `return Usage()`.
int Usage() {
  std::cerr << "usage: pennywhim-records dump FILE [--full] | check DIR | sample DIR | voice DIR "
               "MOVIE FRAME HZ SECONDS\n";
  return 2;
}

// argc counts the program name: `dump FILE` is 3, with --full it is 4, and `voice` needs exactly
// 7. A known command with a wrong count falls through to the usage text.
int Run(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "dump" && argc <= 4) {
    if (argc == 4 && std::string(argv[3]) != "--full") return Usage();
    // Must be set before Dump, which builds the JSON from it.
    full_pictures = argc == 4;
    return Dump(argv[2]);
  }
  if (command == "voice" && argc == 7) {
    return Voice(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]),
                 std::atof(argv[6]));
  }
  if (argc != 3) return Usage();
  if (command == "check") return Check(argv[2]);
  if (command == "sample") return Sample(argv[2]);
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing below is meant to throw; should anything still do so (out of memory), say so plainly.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "pennywhim-records: " << e.what() << "\n";
    // A code of its own, apart from the 0, 1 and 2 that the commands return.
    return 3;
  }
}
