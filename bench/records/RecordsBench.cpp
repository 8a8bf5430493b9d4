// Figures for the record files: a heavy scene (20 avatar pictures of 100 KB) encoded and decoded
// beside a plain copy of the same bytes, and the listing of a full store of 1000 scenes.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "bench/records/RandomPicture.h"
#include "platform/harness/TempDirectory.h"
#include "platform/storage/Storage.h"
#include "records/Base64.h"
#include "records/RecordCodec.h"
#include "records/RecordLimits.h"
#include "records/RecordStore.h"
#include "tests/records/CraftedMovies.h"

namespace {

using namespace pennywhim;
namespace fs = std::filesystem;

SSaveData Scene(std::size_t avatars, std::size_t avatar_bytes, std::size_t thumbnail_bytes,
                std::uint32_t seed) {
  SSaveData s;
  s.Init(20, 100);
  s.SSceneImage = RandomPicture(thumbnail_bytes, seed);
  s.iCountAvatar = static_cast<std::int32_t>(avatars);
  for (std::size_t i = 0; i < avatars; ++i) {
    s.SAvatarImage[i] = RandomPicture(avatar_bytes, seed * 31 + static_cast<std::uint32_t>(i));
    s.iAvatarX[i] = static_cast<std::int32_t>(i) * 40;
  }
  s.iCountEmoticon = 5;
  for (int i = 0; i < 5; ++i) s.sEmoticon[i] = "B000" + std::to_string(i);
  return s;
}

const SSaveData& HeavyScene() {
  static const SSaveData scene = Scene(20, 100 * 1024, 60 * 1024, 1);
  return scene;
}

void BM_EncodeHeavyScene(benchmark::State& state) {
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = EncodeRecord(HeavyScene());
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodeHeavyScene)->Unit(benchmark::kMillisecond);

void BM_DecodeHeavyScene(benchmark::State& state) {
  const auto bytes = EncodeRecord(HeavyScene());
  for (auto _ : state) {
    auto scene = DecodeScene(bytes);
    if (!scene) {
      state.SkipWithError(("decode failed: " + scene.error().message).c_str());
      break;
    }
    benchmark::DoNotOptimize(scene->SSceneImage.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeHeavyScene)->Unit(benchmark::kMillisecond);

// The floor: copying the file's bytes once into fresh memory.
void BM_MemcpyHeavySceneBytes(benchmark::State& state) {
  const auto bytes = EncodeRecord(HeavyScene());
  for (auto _ : state) {
    std::vector<std::uint8_t> copy(bytes.size());
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpyHeavySceneBytes)->Unit(benchmark::kMillisecond);

// A full store of ordinary scenes: a 296 x 296 thumbnail (~60 KB) and three placed avatars of
// 20 KB each. Listing reads, decodes and checks every record.
class FullStore {
 public:
  FullStore() {
    pw::Storage storage(root());
    SceneStore store(storage);
    for (int i = 0; i < kMaxRecords; ++i) {
      bytes_ += EncodeRecord(Scene(3, 20 * 1024, 60 * 1024, i)).size();
      if (!store.Write(i, Scene(3, 20 * 1024, 60 * 1024, i))) std::abort();
    }
  }
  const fs::path& root() const { return root_.path(); }
  std::size_t bytes() const { return bytes_; }

 private:
  pw::TempDirectory root_ = pw::TempDirectory::Create("pwbench").value();
  std::size_t bytes_ = 0;
};

void BM_ListStoreOf1000Scenes(benchmark::State& state) {
  static FullStore full;
  pw::Storage storage(full.root());
  SceneStore store(storage);
  for (auto _ : state) {
    int slots = 0;
    auto listing = store.List([&](int, const SSaveData&) {
      ++slots;
      return pw::Status();
    });
    if (!listing || slots != kMaxRecords) {
      state.SkipWithError(listing ? "listing lost records" : listing.error().message.c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * full.bytes()));
  state.counters["records"] = kMaxRecords;
  state.counters["store_MB"] = static_cast<double>(full.bytes()) / 1e6;
}
BENCHMARK(BM_ListStoreOf1000Scenes)->Unit(benchmark::kMillisecond)->Iterations(5);

// Peak resident memory since the last reset, in bytes.
std::size_t PeakResident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}
std::size_t Resident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

// Crafted movies of about a megabyte whose frames share one frame: 0 = one array of a million
// flags behind every bool[] of 11 frames (tens of millions of values once expanded), 1 = the
// worst that stays within every length limit (one short string behind every slot of every
// string array of 64 frames, padded to a megabyte). Reports what decoding costs at its peak.
void BM_DecodeCraftedMovie(benchmark::State& state) {
  const auto bytes = state.range(0) == 0 ? testing::SharedArrayMovie(11, 1000000)
                                         : testing::SharedStringMovie(
                                               kMaxRecordFrames, kMaxRecordArrayLength, 4, 1000000);
  bool read = false;
  std::size_t peak_above = 0;
  for (auto _ : state) {
    const std::size_t start = Resident();
    std::ofstream("/proc/self/clear_refs") << "5";
    auto movie = DecodeMovie(bytes);
    read = movie.ok();
    const std::size_t peak = PeakResident();
    peak_above = std::max(peak_above, peak > start ? peak - start : 0);
    benchmark::DoNotOptimize(read);
  }
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["reads"] = read;
  state.counters["peak_above_start_MB"] = static_cast<double>(peak_above) / 1e6;
}
BENCHMARK(BM_DecodeCraftedMovie)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
