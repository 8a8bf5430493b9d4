// Layout and rendering of a paragraph, uncached and through the cache, plus the grapheme walk
// the input field does on every key.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/text/Grapheme.h"
#include "platform/text/TextEngine.h"

namespace {

using namespace pw::text;

// The three arrays run in parallel: one benchmark argument picks the text, its label and its
// language, so an entry added to one needs its partner at the same index in the others.
const char* const kParagraphs[] = {
    "Once upon a time a little fox and a brave rabbit built a paper castle on the hill. "
    "Every morning they painted a new window and invited the birds to sing in it, and every "
    "evening they told each other stories until the stars came out.",
    "むかしむかし、小さなキツネと勇敢なウサギが丘の上に紙のお城を建てました。毎朝、新しい窓を描いて"
    "鳥たちを招き、毎晩、星が出るまでお話をしました。",
    "กาลครั้งหนึ่งนานมาแล้ว สุนัขจิ้งจอกตัวน้อยและกระต่ายผู้กล้าหาญสร้างปราสาทกระดาษบนเนินเขา "
    "ทุกเช้าพวกมันวาดหน้าต่างบานใหม่และเชิญนกมาร้องเพลง",
};
const char* const kNames[] = {"english", "japanese", "thai"};
const int kLanguages[] = {0, 1, 10};

// Built on first use and then shared by all the benchmarks here, so whatever one of them leaves in
// the cache is still there for the next.
TextEngine& Engine() {
  static std::unique_ptr<TextEngine> engine = [] {
    auto created = TextEngine::Create({});
    if (!created) std::abort();
    return std::move(created.value());
  }();
  return *engine;
}

TextStyle StyleFor(int which) {
  TextStyle style;
  style.language = kLanguages[which];
  style.size = 32;
  return style;
}

void BM_Layout(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Engine().Layout(kParagraphs[which], StyleFor(which), {600, 0}));
  }
  state.SetLabel(kNames[which]);
}

void BM_LayoutAndRenderUncached(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Clearing inside the loop makes each iteration shape and draw from nothing; the cost of the
    // clearing is part of the figure.
    Engine().ClearCache();
    benchmark::DoNotOptimize(Engine().Render(kParagraphs[which], StyleFor(which), {600, 0}));
  }
  state.SetLabel(kNames[which]);
}

void BM_RenderCached(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  // Empties what earlier benchmarks left, then renders once untimed, so the first timed iteration
  // already finds its entry.
  Engine().ClearCache();
  Engine().Render(kParagraphs[which], StyleFor(which), {600, 0});
  for (auto _ : state) {
    benchmark::DoNotOptimize(Engine().Render(kParagraphs[which], StyleFor(which), {600, 0}));
  }
  state.SetLabel(kNames[which]);
}

void BM_BestFitLayout(benchmark::State& state) {
  // Starts from the English style at size 32; best fit then has the range 10 to 60 to search for a
  // 600 x 300 box.
  TextStyle style = StyleFor(0);
  style.best_fit = true;
  style.min_size = 10;
  style.max_size = 60;
  for (auto _ : state) benchmark::DoNotOptimize(Engine().Layout(kParagraphs[0], style, {600, 300}));
}

void BM_GraphemeWalk(benchmark::State& state) {
  const std::string text = kParagraphs[2];
  for (auto _ : state) {
    size_t at = 0, count = 0;
    while (at < text.size()) {
      // The walk ends only because each boundary lies beyond the last one.
      at = NextGraphemeBoundary(text, at);
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  // Counts UTF-8 bytes, not graphemes, so the throughput shown is bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// DenseRange includes both ends: 0, 1 and 2, the valid indexes of the arrays above.
BENCHMARK(BM_Layout)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutAndRenderUncached)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderCached)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BestFitLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphemeWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
