// Undo and redo on the stage: what the history costs a frame and a tap. Prints, for a busy stage
// (20 full-capture avatars, 100 of each other kind) and an everyday one (3 avatars, 8 of each
// other kind): the per-frame look at the stage when nothing changed, one step taken, one undo
// (the stage cleared and placed again); and for comparison the same step kept in the saved-record
// form (the record a save would write, pictures already known) and put back through the rebuild.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/scene/BusyStage.h"
#include "bench/scene/SceneScreenRun.h"
#include "library/SceneRecordBuilder.h"
#include "platform/core/Texture.h"
#include "scene/AvatarPicture.h"
#include "scene/StageHistory.h"
#include "scene/StageRebuild.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

template <class F>
double MedianMs(int runs, F&& f) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    f();
    t.push_back(Ms(Clock::now() - start));
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// The record with only the first `avatars` avatars and `items` of each other kind.
pennywhim::SSaveData Trimmed(pennywhim::SSaveData r, int avatars, int items) {
  r.iCountAvatar = std::min(r.iCountAvatar, avatars);
  for (std::int32_t* c :
       {&r.iCountEmoticon, &r.iCountEtc, &r.iCountPet, &r.iCountSpeechBubble, &r.iCountFont}) {
    *c = std::min(*c, items);
  }
  return r;
}

void Measure(const char* name, pennywhim::bench::SceneScreenRun& run,
             const pennywhim::SSaveData& record) {
  using namespace pennywhim;
  SceneController& sc = *run.sc;
  SceneStage& stage = *sc.Stage();
  (void)sc.LoadScene(record);
  run.harness->RunFrames(2);
  StageHistory& history = *sc.history();

  const int runs = 15;
  const double look = MedianMs(runs, [&] { history.Check(); });
  // A step: one thing moves; the history takes the new state.
  pw::Node* moved = stage.Nodes(kKindEtc).empty() ? stage.Nodes(kKindAvatar).front().get()
                                                  : stage.Nodes(kKindEtc).front().get();
  float dx = 1;
  const double step = MedianMs(runs, [&] {
    pw::Vec3 p = moved->LocalPosition();
    moved->SetLocalPosition({p.x + dx, p.y, p.z});
    dx = -dx;
    history.Check();
  });
  // Undo and redo, each the whole stage placed again.
  bool back = true;
  const double undo = MedianMs(runs, [&] {
    (void)(back ? history.Undo() : history.Redo());
    back = !back;
  });
  run.harness->RunFrames(1);

  // The saved-record form: the record a save would write (pictures known) and the rebuild.
  const KnownPictureText known = [&](const pw::Texture&) -> const std::string* {
    return &*record.SAvatarImage[0];
  };
  SSaveData kept;
  const double build = MedianMs(runs, [&] {
    kept = *BuildSceneRecord(stage, {sc.GetPresetIndex(), sc.GetBackgroundIndex()}, "", known);
  });
  const double rebuild = MedianMs(5, [&] { (void)RebuildStage(stage, kept); });
  run.harness->RunFrames(1);

  std::printf(
      "%-10s  look %7.3f ms  step %7.3f ms  undo %7.2f ms  |  record %7.3f ms  "
      "rebuild %8.2f ms\n",
      name, look, step, undo, build, rebuild);
}

}  // namespace

int main() {
  auto run = pennywhim::bench::StartSceneScreen("bench_stage_history", 1080, 1920);
  const pennywhim::SSaveData full = pennywhim::bench::FullRecord(*run->sc->Stage());
  std::printf("stage history (medians; software renderer, 1080 x 1920)\n");
  Measure("everyday", *run, Trimmed(full, 3, 8));
  Measure("busiest", *run, full);
  return 0;
}
