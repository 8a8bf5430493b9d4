// A picker list of 500 avatar items (real cooked button art, 250 rows of two) on a headless
// screen: building it (the screen, the data, the first rows and their images), and scrolling it
// from the first row to the last and back, one frame at a time, with the whole frame (updates,
// list layout and recycling, image loads, rendering) in the figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog/CatalogComponents.h"
#include "catalog/ScrollerController.h"
#include "platform/harness/Harness.h"
#include "platform/harness/TempDirectory.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/ScrollView.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kItems = 500;
constexpr int kFramesEndToEnd = 240;  // four seconds at 60 frames a second

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_catalog: %s\n", why.c_str());
  std::exit(1);
}

void WriteJson(const fs::path& file, const json& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << content.dump();
}

// The cooked interface art and row templates, 500 distinct button images (links to the cooked
// avatar buttons, in turn) and a screen holding one list.
pw::TempDirectory MakeRoot() {
  auto dir = pw::TempDirectory::Create("pennywhim-bench-picker");
  if (!dir) Fail(dir.error().message);
  const fs::path root = dir->path(), cooked = PW_RESOURCE_DIR;
  std::error_code ec;
  for (const char* folder : {"UI", "Prefab"}) {
    fs::create_directory_symlink(cooked / folder, root / folder, ec);
    if (ec) Fail("no cooked " + std::string(folder) + " in " + cooked.string());
  }
  std::vector<fs::path> art;
  for (const auto& entry : fs::recursive_directory_iterator(cooked / "ClothesButtons/Avatar", ec))
    if (entry.path().extension() == ".png") art.push_back(entry.path());
  if (art.empty()) Fail("no cooked avatar buttons");
  std::sort(art.begin(), art.end());
  fs::create_directories(root / "ClothesButtons/Avatar/A");
  for (int i = 0; i < kItems; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", i);
    fs::create_symlink(art[static_cast<std::size_t>(i) % art.size()],
                       root / "ClothesButtons/Avatar/A" / name, ec);
  }
  std::vector<int> counts(21, 1);
  counts[0] = kItems;
  WriteJson(root / "Data/AvatarItemCount.json", {{"iItemCount", counts}});
  json list = {{"name", "List"}, {"size", {240, 1080}}};
  list["components"] = json::array();
  list["components"].push_back(
      {{"type", "Image"}, {"sprite", "UI/UI#138"}, {"color", "#fdf3e4ff"}});
  list["components"].push_back({{"type", "ScrollView"}, {"content", {{"node", "List/Content"}}}});
  list["components"].push_back({{"type", "ListView"}});
  list["components"].push_back({{"type", "ScrollerController"}, {"iFlag", 1}, {"sCategory", "A"}});
  list["children"] = json::array({json{{"name", "Content"}}});
  json canvas = {{"name", "Canvas"}, {"anchors", "stretch"}};
  canvas["children"] = json::array({list});
  WriteJson(root / "Bench/Picker.json", {{"template", 1}, {"root", canvas}});
  return std::move(dir).value();
}

struct Fixture {
  pw::TempDirectory root = MakeRoot();
  std::unique_ptr<pw::Harness> harness;

  Fixture() {
    auto h = pw::Harness::Start(
        {.screen = "Picker", .resource_root = root.path(), .setup = [](pw::Engine& engine) {
           pennywhim::RegisterCatalogComponents(engine.components());
           engine.screen_registry().Register({"Picker", "Bench/Picker", nullptr});
         }});
    if (!h) Fail(h.error().message);
    harness = std::move(h).value();
    harness->RunFrames(2);
    if (list().list().data().size() != kItems) Fail("the list did not build its 500 buttons");
  }
  pennywhim::ScrollerController& list() {
    return *harness->Find<pennywhim::ScrollerController>("List");
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// A fresh screen with its list, up to its first rows drawn. Leaving the old screen releases what
// only it used, so every run loads the interface atlas, the row template and the first rows'
// button images again, as opening the screen does.
void BM_BuildPicker(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    if (!f.harness->engine().screens().LoadNow("Picker")) Fail("screen load failed");
    f.harness->RunFrames(1);
  }
  if (!f.list().GetInit()) Fail("the list was not built");
  state.counters["rows_live"] = f.list().list_view()->live_row_count();
}

// The same screen standing still: what a frame costs without any scrolling.
void BM_IdleFrame(benchmark::State& state) {
  Fixture& f = Shared();
  f.harness->RunFrames(2);
  for (auto _ : state) f.harness->RunFrames(1);
}

// One pass from the first row to the last and back, a frame at a time. Reports the mean and the
// slowest frame of the passes.
void BM_ScrollEndToEnd(benchmark::State& state) {
  Fixture& f = Shared();
  f.harness->RunFrames(2);
  pw::ListView& view = *f.list().list_view();
  pw::ScrollView& scroll = *view.scroll_view();
  double total = 0, slowest = 0;
  long frames = 0;
  for (auto _ : state) {
    for (int i = 0; i <= 2 * kFramesEndToEnd; ++i) {
      const int k = i <= kFramesEndToEnd ? i : 2 * kFramesEndToEnd - i;
      scroll.SetVerticalNormalizedPosition(1.0f - static_cast<float>(k) / kFramesEndToEnd);
      const auto start = std::chrono::steady_clock::now();
      f.harness->RunFrames(1);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      total += ms;
      slowest = std::max(slowest, ms);
      ++frames;
    }
    if (view.last_visible() < 0) Fail("no rows on screen");
  }
  state.counters["frame_ms_mean"] = total / static_cast<double>(frames);
  state.counters["frame_ms_max"] = slowest;
  state.counters["rows_made"] = view.made_row_count();
  state.counters["rows"] = f.list().GetNumberOfCells();
}

BENCHMARK(BM_BuildPicker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
