// The avatar screen on the cooked resources, headless on the software renderer:
// - dressing a complete avatar as the reader of a saved one does (18 items by code, mirror flags,
//   the six colours, the layer values, the lower body), against the floor of changing the sprites
//   of the same nodes and nothing else;
// - one pick from a list, against the floor of changing the sprites that pick changes;
// - a whole frame of the screen standing still, and while a picker list scrolls;
// - the undo history's look at the rig each frame, an undo and redo of a dice throw, a throw.
// Two avatars take turns, so every run really changes what the rig shows.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppShell.h"
#include "app/Singleton.h"
#include "avatar/AvatarController.h"
#include "avatar/AvatarHistory.h"
#include "avatar/AvatarScreen.h"
#include "catalog/ScrollerController.h"
#include "platform/core/Node.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/harness/Harness.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/ScrollView.h"

namespace {

using pennywhim::AvatarController;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_avatar: %s\n", why.c_str());
  std::exit(1);
}

// What a saved avatar holds: a code per saved item, mirror flags, colours and layers.
struct SavedAvatar {
  std::vector<std::pair<int, std::string>> codes;  // category, code
  std::vector<int> mirrored;
  std::array<int, 6> colors;
  std::array<int, 6> layers;  // wing, shoes, pants, necklace, earring, glass
  bool pants = true;
};

const SavedAvatar kAvatars[2] = {
    {{{0, "A002"},
      {1, "B003"},
      {2, "C001"},
      {3, "D000"},
      {4, "E001"},
      {5, "F011"},
      {6, "G003"},
      {7, "H001"},
      {9, "J007D"},
      {11, "L002"},
      {13, "N002"},
      {14, "O001"},
      {15, "P002"},
      {16, "Q001"},
      {17, "R000U"},
      {18, "S001"},
      {19, "T002"},
      {20, "U001"}},
     {4, 7, 20},
     {3, 5, 2, 1, 2, 3},
     {1, 0, 1, 1, 0, 1}},
    {{{0, "A007"},
      {1, "B009"},
      {2, "C009"},
      {3, "D002"},
      {4, "E006"},
      {5, "F003"},
      {6, "G014"},
      {7, "H006"},
      {10, "K005D"},
      {12, "M003"},
      {13, "N005"},
      {14, "O006"},
      {15, "P005"},
      {16, "Q004"},
      {17, "R004B"},
      {18, "S005"},
      {19, "T004"},
      {20, "U003"}},
     {5, 6},
     {10, 12, 7, 4, 6, 8},
     {0, 1, 0, 0, 1, 0}},
};

struct Fixture {
  std::unique_ptr<pennywhim::AppShell> shell;
  std::unique_ptr<pw::Harness> harness;

  Fixture() {
    pw::HarnessOptions options;
    options.resource_root = PW_RESOURCE_DIR;
    options.setup = [this](pw::Engine& engine) {
      pennywhim::AppShellOptions o;
      o.open_audio_device = false;
      o.device_facts = pw::Device::Facts{};
      o.register_work_screens = pennywhim::InstallAvatarScreen;
      auto installed = pennywhim::AppShell::Install(engine, o);
      if (!installed) Fail(installed.error().message);
      shell = std::move(installed).value();
    };
    auto h = pw::Harness::Start(options);
    if (!h) Fail(h.error().message);
    harness = std::move(h).value();
    // The screen as a child sees it after the first visit, without the tutorial over it.
    shell->singleton()->SetATutorial(false);
    if (!harness->engine().screens().LoadNow("05.Avatar")) Fail("no avatar screen");
    harness->RunFrames(3);
    if (!avatar().load_error().empty()) Fail(avatar().load_error());
  }
  AvatarController& avatar() {
    return *harness->engine().screens().current_root()->GetComponent<AvatarController>();
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void Dress(AvatarController& a, const SavedAvatar& saved) {
  auto& look = a.look();
  look.bMirror = {};
  for (int c : saved.mirrored) look.bMirror[static_cast<std::size_t>(c)] = true;
  for (int p = 0; p < 6; ++p) look.ColorIndex(p) = saved.colors[static_cast<std::size_t>(p)];
  look.iLayerWing = saved.layers[0];
  look.iLayerShoes = saved.layers[1];
  look.iLayerPants = saved.layers[2];
  look.iLayerNecklace = saved.layers[3];
  look.iLayerEarring = saved.layers[4];
  look.iLayerGlass = saved.layers[5];
  for (const auto& [category, code] : saved.codes) {
    a.LoadData(a.CategoryNode(category), category, code);
  }
  a.SetLowerBody(saved.pants);
  a.LoadColors();
  a.AdjustLayer();
}

// The sprites every rig node shows once an avatar is dressed.
using Sprites = std::vector<std::pair<pw::SpriteRenderer*, std::string>>;
Sprites SpritesOf(AvatarController& a) {
  Sprites out;
  for (std::string_view name : pennywhim::AvatarRig::NodeNames()) {
    auto* r = a.rig().Renderer(name);
    if (r && r->sprite) out.emplace_back(r, r->sprite->name);
  }
  return out;
}

void ChangeSprites(pw::Resources& resources, const Sprites& sprites) {
  for (const auto& [renderer, path] : sprites) {
    auto sprite = resources.LoadSprite(path);
    renderer->sprite = sprite ? *sprite : nullptr;
  }
}

void BM_FullDressing(benchmark::State& state) {
  Fixture& f = Shared();
  AvatarController& a = f.avatar();
  int turn = 0;
  for (auto _ : state) Dress(a, kAvatars[turn++ & 1]);
  state.counters["items"] = static_cast<double>(kAvatars[0].codes.size());
}

void BM_FullDressingFloor(benchmark::State& state) {
  Fixture& f = Shared();
  AvatarController& a = f.avatar();
  Sprites sprites[2];
  for (int i = 0; i < 2; ++i) {
    Dress(a, kAvatars[i]);
    sprites[i] = SpritesOf(a);
  }
  pw::Resources& resources = f.harness->engine().resources();
  int turn = 0;
  for (auto _ : state) ChangeSprites(resources, sprites[turn++ & 1]);
  state.counters["nodes"] = static_cast<double>(sprites[0].size());
}

// Front hair: the category with the most variants (main, highlight, shade, line, accessory).
constexpr int kPickCategory = 5;
constexpr int kPicks[2] = {11, 3};

void BM_OnePick(benchmark::State& state) {
  Fixture& f = Shared();
  AvatarController& a = f.avatar();
  a.OnClickCategory(kPickCategory);
  f.harness->RunFrames(2);
  int turn = 0;
  for (auto _ : state) a.ApplyClothes(a.CategoryNode(kPickCategory), kPicks[turn++ & 1]);
}

void BM_OnePickFloor(benchmark::State& state) {
  Fixture& f = Shared();
  AvatarController& a = f.avatar();
  a.OnClickCategory(kPickCategory);
  Sprites sprites[2];
  for (int i = 0; i < 2; ++i) {
    a.ApplyClothes(a.CategoryNode(kPickCategory), kPicks[i]);
    for (const char* n :
         {"GO_HairFrontB", "GO_HairFrontW", "GO_HairFrontS", "GO_HairFrontL", "GO_HairFrontA"}) {
      auto* r = a.rig().Renderer(n);
      if (r && r->sprite) sprites[i].emplace_back(r, r->sprite->name);
    }
  }
  pw::Resources& resources = f.harness->engine().resources();
  int turn = 0;
  for (auto _ : state) ChangeSprites(resources, sprites[turn++ & 1]);
}

void BM_IdleFrame(benchmark::State& state) {
  Fixture& f = Shared();
  f.harness->RunFrames(2);
  for (auto _ : state) f.harness->RunFrames(1);
}

// The front-hair list from its start to its end and back, one frame at a time.
void BM_PickerScrollFrame(benchmark::State& state) {
  Fixture& f = Shared();
  AvatarController& a = f.avatar();
  a.OnClickCategory(kPickCategory);
  f.harness->RunFrames(3);
  auto* scroll = a.GO_Category[kPickCategory]->GetComponent<pw::ScrollView>();
  constexpr int kFrames = 120;
  double total = 0, slowest = 0;
  long frames = 0;
  for (auto _ : state) {
    for (int i = 0; i <= 2 * kFrames; ++i) {
      const int k = i <= kFrames ? i : 2 * kFrames - i;
      scroll->SetHorizontalNormalizedPosition(static_cast<float>(k) / kFrames);
      const auto start = std::chrono::steady_clock::now();
      f.harness->RunFrames(1);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      total += ms;
      slowest = std::max(slowest, ms);
      ++frames;
    }
  }
  state.counters["frame_ms_mean"] = total / static_cast<double>(frames);
  state.counters["frame_ms_max"] = slowest;
}

// The history's look at the rig each frame when nothing changed (the record a save would write).
void BM_HistoryLook(benchmark::State& state) {
  AvatarController& a = Shared().avatar();
  for (auto _ : state) a.history()->Check();
}

// One undo and one redo of a whole dice throw (the rig dressed again each time).
void BM_UndoRedoDice(benchmark::State& state) {
  Fixture& f = Shared();
  AvatarController& a = f.avatar();
  a.OnClickDice();
  for (auto _ : state) {
    a.OnClickUndo();
    a.OnClickRedo();
  }
}

void BM_Dice(benchmark::State& state) {
  AvatarController& a = Shared().avatar();
  for (auto _ : state) a.OnClickDice();
}

BENCHMARK(BM_HistoryLook)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoDice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullDressing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullDressingFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnePick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnePickFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
