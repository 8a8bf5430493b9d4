// Figures for the one-file backup: writing the archive of full-sized stores (100 avatars, 100
// scenes, 10 movies of 10 frames, pictures of random bytes as a PNG's would be) and restoring it
// into an empty data directory, with the archive's size.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "bench/records/RandomPicture.h"
#include "platform/harness/TempDirectory.h"
#include "platform/storage/Storage.h"
#include "records/Base64.h"
#include "records/RecordStore.h"
#include "records/WorksBackup.h"
#include "records/WorksRestore.h"

namespace {

using namespace pennywhim;
namespace fs = std::filesystem;

// A scene with three of its avatar slots filled, the count set to match. Multiplying the seed by 7
// keeps the avatar pictures of different scenes apart: seed 10 uses 70 to 72, seed 11 uses 77 to
// 79.
SSaveData Scene(std::uint32_t seed) {
  SSaveData s;
  s.Init(20, 100);
  s.SSceneImage = RandomPicture(40'000, seed);
  s.iCountAvatar = 3;
  for (int i = 0; i < 3; ++i) s.SAvatarImage[i] = RandomPicture(30'000, seed * 7 + i);
  return s;
}

// The stores on disk that both benchmarks read. Members are initialised before the constructor's
// body, so storage is ready when the stores write through it.
struct Works {
  Works() {
    AvatarStore avatars(storage);
    SceneStore scenes(storage);
    MovieStore movies(storage);
    for (int i = 0; i < 100; ++i) {
      ASaveData avatar;
      avatar.SAvatarImage = RandomPicture(20'000, 1000 + i);
      (void)avatars.Write(i, avatar);
      (void)scenes.Write(i, Scene(i));
    }
    for (int i = 0; i < 10; ++i) {
      MovieData movie;
      // Seeds 500 to 599, clear of the 0 to 99 of the stored scenes, so no movie frame repeats one
      // of them.
      for (int f = 0; f < 10; ++f) movie.L_FrameData.push_back(Scene(500 + i * 10 + f));
      (void)movies.Write(i, movie);
    }
  }
  // Must stay declared above storage, which is built from its path.
  pw::TempDirectory root = pw::TempDirectory::Create("pwbench-works").value();
  pw::Storage storage{root.path()};
  // Archives go here, outside the storage being backed up.
  pw::TempDirectory gallery = pw::TempDirectory::Create("pwbench-gallery").value();
};

// Built on the first call and kept until exit. Both benchmarks call it ahead of their loops, so
// filling the stores is never timed.
Works& Full() {
  static Works works;
  return works;
}

void BM_WriteBackup(benchmark::State& state) {
  Works& works = Full();
  std::uintmax_t size = 0;
  for (auto _ : state) {
    auto written = WriteWorksBackup(works.storage, works.gallery.path(), "bench", "0");
    if (!written) state.SkipWithError(written.error().message.c_str());
    // Measuring and deleting the archive is left out of the figure, and each round starts without
    // the previous round's archive.
    state.PauseTiming();
    size = fs::file_size(written->path);
    fs::remove(written->path);
    state.ResumeTiming();
  }
  state.counters["archive_MiB"] = static_cast<double>(size) / (1 << 20);
}
BENCHMARK(BM_WriteBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

// One archive, written before the loop, serves every round, so only the restore is timed.
void BM_RestoreIntoEmpty(benchmark::State& state) {
  Works& works = Full();
  auto written = WriteWorksBackup(works.storage, works.gallery.path(), "restore", "0");
  if (!written) {
    state.SkipWithError(written.error().message.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // A new directory each round, since a second restore into the same one would meet the works of
    // the first. It is held by pointer so that it can be destroyed before the end of the scope.
    auto target =
        std::make_unique<pw::TempDirectory>(pw::TempDirectory::Create("pwbench-restore").value());
    pw::Storage storage(target->path());
    state.ResumeTiming();
    RestoreOutcome outcome = RestoreWorksBackup(storage, written->path);
    if (!outcome.ok()) state.SkipWithError(outcome.detail.c_str());
    state.PauseTiming();
    // Destroyed while the clock is stopped; left to the end of the scope, it would go after
    // ResumeTiming and count as restore time.
    target.reset();
    state.ResumeTiming();
  }
  fs::remove(written->path);
}
BENCHMARK(BM_RestoreIntoEmpty)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
