#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "platform/gif/GifPalette.h"

namespace pw {
namespace {

int Distance(const Rgb& c, int r, int g, int b) {
  const int dr = r - c.r, dg = g - c.g, db = b - c.b;
  return dr * dr + dg * dg + db * db;
}

// The cell lists must never drop the true nearest entry: every answer is as near as a search of
// the whole palette, for palettes that are dense, sparse, clustered in one corner (far cells then
// hold many candidates) or hold the same colour twice, and for colours on cell edges and corners.
TEST(GifNearestTable, AnswersAsNearAsAFullSearch) {
  struct Case {
    const char* name;
    std::vector<Rgb> colours;
  };
  std::mt19937 random(7);
  auto random_colours = [&](int count, int low, int high) {
    std::uniform_int_distribution<int> channel(low, high);
    std::vector<Rgb> colours;
    for (int i = 0; i < count; ++i)
      colours.push_back(Rgb{static_cast<std::uint8_t>(channel(random)),
                            static_cast<std::uint8_t>(channel(random)),
                            static_cast<std::uint8_t>(channel(random))});
    return colours;
  };
  std::vector<Rgb> grey;
  for (int i = 0; i < 255; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    grey.push_back(Rgb{v, v, v});
  }
  const Case cases[] = {
      {"full random palette", random_colours(255, 0, 255)},
      {"clustered in a dark corner", random_colours(200, 0, 20)},
      {"a full palette inside one cell", random_colours(255, 8, 15)},
      {"greys only", grey},
      {"one colour", {Rgb{10, 200, 30}}},
      {"the same colour twice", {Rgb{1, 2, 3}, Rgb{200, 100, 0}, Rgb{1, 2, 3}}},
      {"black and white", {Rgb{0, 0, 0}, Rgb{255, 255, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GifPalette palette(c.colours);
    std::vector<std::array<int, 3>> queries;
    for (int i = 0; i < 20000; ++i)
      queries.push_back({static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                         static_cast<int>(random() % 256)});
    for (int r : {0, 7, 8, 127, 128, 248, 255})
      for (int g : {0, 7, 8, 255})
        for (int b : {0, 8, 31, 32, 255}) queries.push_back({r, g, b});
    for (const auto& q : queries) {
      int best = Distance(palette.colours()[0], q[0], q[1], q[2]);
      for (const Rgb& entry : palette.colours())
        best = std::min(best, Distance(entry, q[0], q[1], q[2]));
      const std::uint8_t index = palette.Nearest(q[0], q[1], q[2]);
      ASSERT_LT(index, palette.size());
      ASSERT_EQ(Distance(palette.colours()[index], q[0], q[1], q[2]), best)
          << q[0] << "," << q[1] << "," << q[2];
    }
  }
}

// Threads filling the same cells at once see complete lists and agree on every answer.
TEST(GifNearestTable, ThreadsSharingOneTableAgree) {
  std::mt19937 random(11);
  std::vector<Rgb> colours;
  for (int i = 0; i < 255; ++i)
    colours.push_back(Rgb{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                          static_cast<std::uint8_t>(random())});
  const GifPalette shared(colours);
  const GifPalette alone(colours);
  std::vector<std::uint32_t> queries(50000);
  for (std::uint32_t& q : queries) q = random() & 0xFFFFFF;
  std::vector<std::vector<std::uint8_t>> answers(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (std::uint32_t q : queries)
        answers[t].push_back(shared.Nearest(q >> 16, (q >> 8) & 0xFF, q & 0xFF));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < queries.size(); ++i) {
    const std::uint32_t q = queries[i];
    const std::uint8_t expected = alone.Nearest(q >> 16, (q >> 8) & 0xFF, q & 0xFF);
    for (int t = 0; t < 4; ++t) ASSERT_EQ(answers[t][i], expected) << "thread " << t;
  }
}

}  // namespace
}  // namespace pw
