// Saving and loading the busiest scene (20 avatars of a full capture, 100 of each other kind)
// through the save/load window on the scene screen, step by step, with the floors the steps
// cannot go below. Prints medians of warm runs in milliseconds.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "bench/scene/BusyStage.h"
#include "bench/scene/SceneScreenRun.h"
#include "composition/WorkScreens.h"
#include "library/SSaveLoadController.h"
#include "library/SceneAutosave.h"
#include "library/SceneThumbnail.h"
#include "library/StripSceneSlots.h"
#include "platform/harness/Harness.h"
#include "platform/image/PngCodec.h"
#include "records/Base64.h"
#include "records/RecordCodec.h"
#include "scene/SceneController.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_scene_save_load: %s\n", why.c_str());
  std::exit(1);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Median of the warm runs (the first run is reported on its own where it differs).
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<double> Time(const std::function<void()>& step,
                         const std::function<void()>& between = {}) {
  std::vector<double> out;
  for (int i = 0; i < kRuns; ++i) {
    if (between) between();
    const auto t0 = Clock::now();
    step();
    out.push_back(Ms(Clock::now() - t0));
  }
  return out;
}

void Print(const char* what, const std::vector<double>& runs, const char* target = "") {
  std::vector<double> warm(runs.begin() + 1, runs.end());
  std::printf("%-44s %8.2f ms (first %8.2f)%s\n", what, Median(warm), runs.front(), target);
}

}  // namespace

int main() {
  using namespace pennywhim;
  auto run = bench::StartSceneScreen("bench_scene_save_load", 1080, 1920);
  pw::Harness& h = *run->harness;
  pw::Node* root = run->root;
  auto* sc = run->sc;
  auto* sl = root->GetComponent<SSaveLoadController>();
  if (!sl || !sl->library()) Fail("no save/load window");
  SceneSaveLoad& lib = *sl->library();

  const SSaveData full = bench::FullRecord(*sc->Stage());
  const RebuildReport built = sc->LoadScene(full);
  if (built.total_built() != 520) Fail("built " + std::to_string(built.total_built()) + " of 520");
  h.RunFrames(2);

  pw::Bitmap screen, small;
  std::string thumb_text;
  SSaveData record;
  std::vector<std::uint8_t> bytes;
  const auto capture = Time([&] {
    auto s = sl->CaptureScreen();
    if (!s) Fail(s.error().message);
    screen = std::move(*s);
  });
  const auto resample = Time([&] {
    const StageFraming framing = sl->Framing();
    const PictureBox square =
        ThumbnailSquare(screen.width(), screen.height(), framing.stage, framing.things);
    small = ResampleAndCrop(screen, 296, 296, square);
  });
  const auto encode_thumb = Time([&] {
    auto t = EncodeThumbnail(small);
    if (!t) Fail(t.error().message);
    thumb_text = std::move(*t);
  });
  const auto build = Time([&] {
    auto r = BuildSceneRecord(*sc->Stage(), {}, thumb_text);
    if (!r) Fail(r.error().message);
    record = std::move(*r);
  });
  const auto encode = Time([&] { bytes = EncodeRecord(record); });
  pw::Storage& storage = *sl->storage();
  if (auto st = storage.CreateDirectory("Bench"); !st) Fail(st.error().message);
  const auto write = Time([&] {
    if (auto st = storage.WriteFile("Bench/record", bytes); !st) Fail(st.error().message);
  });
  // A child saves once a tap: between saves the list reads back what the last one wrote (on its
  // workers), as it would between taps, so one save is not timed against the reads of another.
  auto* strip = dynamic_cast<StripSceneSlots*>(sl->slots());
  const auto settled = [&] {
    if (strip && !h.RunUntil([&] { return strip->strip().Settled(); }, 6000))
      Fail("list unsettled");
  };
  int saved_before = lib.GetSceneCount();
  const auto whole_save = Time(
      [&] {
        if (!lib.SaveData(lib.GetSceneCount(), 0)) Fail("save failed");
      },
      settled);
  if (lib.GetSceneCount() != saved_before + kRuns) Fail("saves missing from the list");
  const auto overwrite = Time(
      [&] {
        if (!lib.SaveData(0, 1)) Fail("overwrite failed");
      },
      settled);
  // Back to back, the list's reads of the earlier saves share the machine with the next one.
  const auto save_in_a_row = Time([&] {
    if (!lib.SaveData(lib.GetSceneCount(), 0)) Fail("save failed");
  });

  const auto read = Time([&] {
    auto r = lib.store().Read(0);
    if (!r) Fail(r.error().message);
  });
  const auto whole_load = Time(
      [&] {
        if (!lib.Load(0)) Fail("load failed");
      },
      [&] { h.RunFrames(1); });
  if (sc->Stage()->Count(kKindAvatar) != 20 || sc->Stage()->Count(kKindFont) != 100) {
    Fail("the loaded stage is not the saved one");
  }

  // What autosave does on the frame: the stage's fingerprint every half second, and once a
  // change is due the stage as a record (pictures known since the first one) and its bytes.
  auto* autosave = root->GetComponent<SceneAutosave>();
  if (!autosave) Fail("no autosave on the scene screen");
  std::uint64_t print = 0;
  const auto fingerprint = Time([&] { print = autosave->StageFingerprint().value_or(0); });
  if (print == 0) Fail("the loaded stage has no fingerprint");
  std::vector<std::uint8_t> snapshot_bytes;
  const auto snapshot = Time([&] {
    auto r = autosave->StageRecord();
    if (!r) Fail(r.error().message);
    snapshot_bytes = EncodeRecord(*r);
  });

  // Floors: the avatar pictures' PNG decodes one after the other, and a copy of the bytes.
  std::vector<std::vector<std::uint8_t>> pngs;
  for (int i = 0; i < 20; ++i) {
    auto png = Base64Decode(*record.SAvatarImage[i]);
    if (!png) Fail("avatar picture");
    pngs.push_back(std::move(*png));
  }
  const auto decode_floor = Time([&] {
    for (const auto& png : pngs) {
      auto b = pw::PngCodec::Decode(png);
      if (!b) Fail(b.error().message);
    }
  });
  std::vector<std::uint8_t> copy(bytes.size());
  const auto memcpy_floor = Time([&] {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    if (copy[bytes.size() / 2] != bytes[bytes.size() / 2]) Fail("copy");
  });

  std::printf(
      "scene save/load, 20 avatars of 600 x 1200 and 100 of each other kind, 1080 x 1920\n");
  Print("thumbnail capture (render + read back)", capture);
  Print("thumbnail resample and crop to 296 x 296", resample);
  Print("thumbnail PNG + Base64", encode_thumb);
  Print("record from the stage (20 avatar PNG texts)", build);
  Print("record encode", encode);
  Print("record write (temporary file, fsync, rename)", write);
  Print("whole save as new", whole_save, "   target < 250");
  // The session's first save is the one that meets pictures no save has written yet.
  std::printf("%-44s %8.2f ms, %.2f x the later saves   target < 250\n",
              "first save of the session", whole_save.front(),
              whole_save.front() / Median({whole_save.begin() + 1, whole_save.end()}));
  Print("whole overwrite", overwrite);
  Print("whole save as new, saves in a row", save_in_a_row);
  Print("record read and decode", read);
  Print("whole load incl. rebuild", whole_load, "   target < 150");
  Print("autosave fingerprint (every 0.5 s)", fingerprint);
  Print("autosave record + bytes (once per change)", snapshot);
  Print("floor: 20 avatar PNG decodes in a row", decode_floor);
  Print("floor: memcpy of the record", memcpy_floor);
  std::printf("%-44s %8zu bytes (%zu of them thumbnail text)\n", "record size", bytes.size(),
              thumb_text.size());
  return 0;
}
