// Scrolling the demo's 1000-row list view: whole engine frames (input, layout, recycling, text,
// drawing with the software renderer) while the list glides from top to bottom and back, driven
// by drags as a finger would. Reports frame time, live rows and row views ever made.
//   build/bin/bench_widgets

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/harness/Harness.h"
#include "platform/harness/WidgetDemoScreen.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/ScrollView.h"

namespace {

std::unique_ptr<pw::Harness> Start() {
  auto h = pw::Harness::Start({.screen = "WidgetDemo",
                               .resource_root = PW_WIDGET_FIXTURES,
                               .setup = pw::RegisterWidgetDemoScreens});
  if (!h) {
    std::fprintf(stderr, "%s\n", h.error().message.c_str());
    std::exit(1);
  }
  (*h)->engine().SetTargetFrameRate(0);  // measure the work, not the pacing
  (*h)->RunFrames(2);
  return std::move(h).value();
}

// Frames while a finger flings the list: press, eight moves of 150 canvas units, release, then
// the glide; repeated, reversing at the ends.
void BM_ScrollThousandRowList(benchmark::State& state) {
  auto h = Start();
  auto* list = h->Find<pw::ListView>("SR_List");
  auto* scroll = h->Find<pw::ScrollView>("SR_List");
  const pw::Vec2 at = *h->WindowPositionOf("SR_List");
  const float k = 1 / h->canvas_proportion();
  int phase = 0, direction = 1, max_live = 0;
  double live_sum = 0;
  int64_t frames = 0;
  int deepest = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // One frame per iteration; the gesture advances by one event per frame.
    if (phase == 0) {
      h->engine().Inject(pw::PointerEvent{pw::PointerPhase::Down, 0, at});
    } else if (phase <= 8) {
      h->engine().Inject(
          pw::PointerEvent{pw::PointerPhase::Move, 0, {at.x, at.y - direction * phase * 150 * k}});
    } else if (phase == 9) {
      h->engine().Inject(
          pw::PointerEvent{pw::PointerPhase::Up, 0, {at.x, at.y - direction * 8 * 150 * k}});
    }
    h->engine().RunFrame();
    phase = phase >= 30 ? 0 : phase + 1;
    const float p = scroll->vertical_normalized_position();
    if (phase == 0 && ((direction > 0 && p <= 0.001f) || (direction < 0 && p >= 0.999f)))
      direction = -direction;
    max_live = std::max(max_live, list->live_row_count());
    live_sum += list->live_row_count();
    deepest = std::max(deepest, list->last_visible());
    ++frames;
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  state.counters["frame_ms"] = ms / std::max<int64_t>(1, frames);
  state.counters["live_rows_avg"] = live_sum / std::max<int64_t>(1, frames);
  state.counters["live_rows_max"] = max_live;
  state.counters["rows_made"] = list->made_row_count();
  state.counters["deepest_row"] = deepest;
}
BENCHMARK(BM_ScrollThousandRowList)->Unit(benchmark::kMillisecond)->Iterations(2000);

// The list's own work per frame without drawing: jump to a new position and lay out.
void BM_ListLayoutAtRandomPositions(benchmark::State& state) {
  auto h = Start();
  auto* list = h->Find<pw::ListView>("SR_List");
  auto* scroll = h->Find<pw::ScrollView>("SR_List");
  float p = 1;
  for (auto _ : state) {
    p = p - 0.0137f;
    if (p < 0) p += 1;
    scroll->SetVerticalNormalizedPosition(p);
    list->RefreshVisible();
    benchmark::DoNotOptimize(list->live_row_count());
  }
  state.counters["live_rows"] = list->live_row_count();
  state.counters["rows_made"] = list->made_row_count();
}
BENCHMARK(BM_ListLayoutAtRandomPositions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
