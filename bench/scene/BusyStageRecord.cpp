// Writes the busiest stage (bench/scene/BusyStage.h: 20 avatars of a full capture, 100 of each
// other kind) into a data directory as the stage the app was left with, its recovery record, so
// the scene screen offers to continue it: the stage the browser's and the desktop's drag figures
// start from (tools/web/stage-figures.mjs).
//   build/bin/bench_busy_stage_record DIR [--animated]
// Without --animated the stage holds still pictures only, as bench_stage_drag's busiest still.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/Autosaver.h"
#include "bench/scene/BusyStage.h"
#include "bench/scene/SceneScreenRun.h"
#include "platform/storage/Storage.h"
#include "records/RecordCodec.h"

int main(int argc, char** argv) {
  using namespace pennywhim;
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--animated") != 0)) {
    std::fprintf(stderr, "usage: bench_busy_stage_record DIR [--animated]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "bench_busy_stage_record: %s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  // The codes come from the stage's own catalogues, so the screen is started to read them.
  auto run = bench::StartSceneScreen("bench_busy_stage_record", 540, 960);
  const bench::Motion motion = argc == 3 ? bench::Motion::WithAnimated : bench::Motion::StillOnly;
  const std::vector<std::uint8_t> bytes =
      EncodeRecord(bench::FullRecord(*run->sc->Stage(), motion));
  pw::Storage storage(dir);
  pw::Status written = storage.CreateDirectory("Recovery");
  if (written) written = storage.WriteFile(Autosaver::kScenePath, bytes);
  if (!written) {
    std::fprintf(stderr, "bench_busy_stage_record: %s\n", written.error().message.c_str());
    return 1;
  }
  std::printf("wrote the busiest stage (%zu bytes) into %s\n", bytes.size(),
              (dir / Autosaver::kScenePath).string().c_str());
  return 0;
}
