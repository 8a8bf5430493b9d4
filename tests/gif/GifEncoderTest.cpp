/*
 * Feeds pixel sequences to a GifFrameStore, encodes them with GifEncoder and decodes the result
 * again, so the tests judge the pictures a viewer would see. Some tests stop at the store and
 * check the changed rectangles, runs and histogram it keeps, and others call the static helpers
 * for delays and palette passes directly. Pictures go in through AddFrame in playing order,
 * followed by EncodeFile, or by Finish before a histogram is read. Each test works in its own
 * folder, made in SetUp and removed in TearDown.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gif/GifEncoder.h"
#include "platform/gif/GifFrameStore.h"
#include "tests/gif/support/GifComposite.h"
#include "tests/gif/support/SyntheticScene.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

class GifEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run side by side out of each other's
    // folder.
    dir_ = fs::temp_directory_path() /
           ("pw_gif_encoder_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// Borrows the pixels without copying, so rgba must outlive the use of the returned frame. Rows are
// tightly packed, top row first.
GifFrame View(const std::vector<std::uint8_t>& rgba, int width, int height) {
  return GifFrame{rgba.data(), width, height, static_cast<std::size_t>(width) * 4, false};
}

// A file that cannot be opened gives an empty string, and two of those would compare equal, so
// callers first assert that the encode succeeded.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lively test sequence survives encoding: 40 frames of 100 ms, looping forever, close to
// the source, and the file is the same whatever the thread count.
TEST_F(GifEncoderTest, SceneSequenceDecodesCloseToItsSource) {
  const int width = 270, height = 480, count = 40;
  const testing::SyntheticScene scene(width, height, count);
  std::vector<std::vector<std::uint8_t>> sources(count);
  GifFrameStore store(width, height);
  for (int i = 0; i < count; ++i) {
    scene.Render(i, sources[i]);
    store.AddFrame(View(sources[i], width, height));
  }
  // Each encode gets its own copy, so nothing the first one does to its store can affect the
  // second.
  GifFrameStore store4 = store;
  GifEncodeOptions options;
  options.dither = 0.5f;
  ASSERT_TRUE(GifEncoder::EncodeFile(store, options, dir_ / "one.gif").ok());
  options.threads = 4;
  ASSERT_TRUE(GifEncoder::EncodeFile(store4, options, dir_ / "four.gif").ok());
  EXPECT_EQ(ReadAll(dir_ / "one.gif"), ReadAll(dir_ / "four.gif"));

  const testing::DecodedGif gif = testing::DecodeGif((dir_ / "one.gif").string());
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  EXPECT_EQ(gif.width, width);
  EXPECT_EQ(gif.height, height);
  ASSERT_EQ(gif.frames.size(), 40u);
  EXPECT_EQ(gif.delays, std::vector<int>(40, 10));
  EXPECT_TRUE(gif.loops);
  EXPECT_EQ(gif.loop_count, 0);
  // The limit for a single frame catches one bad picture; the higher mean catches a slight loss
  // spread over the whole sequence.
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    const double psnr = testing::Psnr(gif.frames[i], sources[i]);
    EXPECT_GT(psnr, 36.0) << "frame " << i;
    sum += psnr;
  }
  EXPECT_GT(sum / count, 38.0);
}

// With at most 255 colours the palette is exact and dithering adds nothing, so every pixel must
// come back unchanged. Noise fills the code table again and again and spans several bands, a
// moving block exercises changed rectangles and the transparent index.
TEST_F(GifEncoderTest, ExactColoursComeBackPixelForPixel) {
  struct Case {
    const char* name;
    int width, height, frames, colours;
  };
  const Case cases[] = {
      {"noise across many bands", 701, 433, 3, 255},
      {"two colours", 64, 48, 5, 2},
      {"one pixel", 1, 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(42);
    std::vector<std::vector<std::uint8_t>> sources;
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(c.width) * c.height * 4);
    // Blue is the index itself, so indices 0 to 254 give distinct colours even where red and green
    // wrap: index 7 gives red 259, stored as 3.
    auto colour_of = [&](int index, std::uint8_t* p) {
      p[0] = static_cast<std::uint8_t>(index * 37);
      p[1] = static_cast<std::uint8_t>(index * 11 + 5);
      p[2] = static_cast<std::uint8_t>(index);
      p[3] = 255;
    };
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        colour_of(static_cast<int>(random() % c.colours), &frame[(y * c.width + x) * 4]);
    GifFrameStore store(c.width, c.height);
    for (int f = 0; f < c.frames; ++f) {
      if (f > 0) {
        // Move a block and repaint a few scattered pixels.
        const int bx = (f * 13) % c.width, by = (f * 7) % c.height;
        // The block is cut off at the right and bottom edges. In the 64 x 48 case, frame 4 starts
        // at x 52 and paints 12 columns, not 30.
        for (int y = by; y < std::min(c.height, by + 20); ++y)
          for (int x = bx; x < std::min(c.width, bx + 30); ++x)
            colour_of((f * 3) % c.colours, &frame[(y * c.width + x) * 4]);
        for (int k = 0; k < 50; ++k)
          colour_of(static_cast<int>(random() % c.colours),
                    &frame[(random() % (c.width * c.height)) * 4]);
      }
      // The frame is changed in place from step to step, so the source for the comparison must be
      // a copy taken now.
      sources.push_back(frame);
      store.AddFrame(View(frame, c.width, c.height));
    }
    GifEncodeOptions options;
    options.threads = 3;
    options.dither = 1.0f;
    const fs::path path = dir_ / "exact.gif";
    ASSERT_TRUE(GifEncoder::EncodeFile(store, options, path).ok());
    const testing::DecodedGif gif = testing::DecodeGif(path.string());
    ASSERT_TRUE(gif.error.empty()) << gif.error;
    ASSERT_EQ(gif.frames.size(), sources.size());
    for (std::size_t f = 0; f < sources.size(); ++f)
      EXPECT_EQ(testing::Psnr(gif.frames[f], sources[f]), 99) << "frame " << f;
  }
}

TEST_F(GifEncoderTest, StoreKeepsOnlyChangedPixels) {
  const int width = 40, height = 30;
  std::vector<std::uint8_t> frame(width * height * 4, 200);
  GifFrameStore store(width, height);
  store.AddFrame(View(frame, width, height));
  store.AddFrame(View(frame, width, height));  // nothing changed
  // Alpha alone does not count as a change.
  for (std::size_t i = 3; i < frame.size(); i += 4) frame[i] = 0;
  store.AddFrame(View(frame, width, height));
  // Two pixels change: red at column 7, row 5 and blue at column 20, row 9. The rectangle around
  // them is 20 - 7 + 1 = 14 wide and 9 - 5 + 1 = 5 high, yet only 2 x 3 colour bytes are kept.
  frame[(5 * width + 7) * 4] = 1;
  frame[(9 * width + 20) * 4 + 2] = 1;
  store.AddFrame(View(frame, width, height));

  const auto& frames = store.frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].width * frames[0].height, width * height);
  // A frame without changes still has an entry, so the frame count, and with it the timing, stays
  // right.
  EXPECT_EQ(frames[1].width, 0);
  EXPECT_EQ(frames[2].width, 0);
  EXPECT_EQ(frames[3].x, 7);
  EXPECT_EQ(frames[3].y, 5);
  EXPECT_EQ(frames[3].width, 14);
  EXPECT_EQ(frames[3].height, 5);
  EXPECT_EQ(frames[3].rgb.size(), 6u);
}

// Sharing the comparison out over threads (bands of rows, histogram shares) must keep exactly
// what one thread keeps: the same rectangles, runs, pixels and histogram, for a busy scene, for
// noise that changes every pixel, for a change in the last row only, for a still frame and for
// rows handed over bottom up.
TEST_F(GifEncoderTest, StoreComparedOnSeveralThreadsKeepsWhatOneThreadKeeps) {
  struct Case {
    const char* name;
    int width, height;
    bool bottom_up;
  };
  const Case cases[] = {
      {"busy scene", 135, 480, false},
      {"busy scene bottom up", 135, 480, true},
      {"short frame: one band", 64, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::SyntheticScene scene(c.width, c.height, 6, 7,
                                        testing::SyntheticScene::Motion::kBusy);
    std::vector<std::vector<std::uint8_t>> sequence(6);
    for (int i = 0; i < 6; ++i) scene.Render(i, sequence[i]);
    sequence.push_back(sequence.back());  // nothing changes
    std::vector<std::uint8_t> noise = sequence.back();
    std::mt19937 random(3);
    for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
    sequence.push_back(noise);
    // That pixel starts at size - 8 and green is its second byte, hence size - 7. Flipping a bit
    // is sure to change the value, while writing a fixed one might not.
    noise[noise.size() - 7] ^= 0x40;  // green of the last row's last-but-one pixel only
    sequence.push_back(noise);
    std::vector<GifFrameStore> stores;
    // One thread comes first, as stores[0] is what the others are compared with. The reference to
    // a store is used only in its own round, since growing the vector may move it.
    for (int threads : {1, 3, 4}) {
      GifFrameStore& store = stores.emplace_back(c.width, c.height);
      // Taken by value, because the flip below swaps the buffer and the sequence has to stay
      // upright for the next store.
      for (std::vector<std::uint8_t> rgba : sequence) {
        if (c.bottom_up) {
          // The same picture, rows stored last first.
          std::vector<std::uint8_t> flipped(rgba.size());
          const std::size_t row = static_cast<std::size_t>(c.width) * 4;
          for (int y = 0; y < c.height; ++y)
            std::copy_n(rgba.begin() + y * row, row, flipped.begin() + (c.height - 1 - y) * row);
          rgba.swap(flipped);
        }
        GifFrame frame = View(rgba, c.width, c.height);
        frame.bottom_up = c.bottom_up;
        store.AddFrame(frame, threads);
      }
      store.Finish();
    }
    const GifFrameStore& one = stores[0];
    ASSERT_EQ(one.frames().size(), sequence.size());
    // Entry 6 is the repeated frame and the last entry the single changed pixel. Checking them
    // shows that the reference itself is right before the others are held against it.
    EXPECT_EQ(one.frames()[6].width, 0);
    EXPECT_EQ(one.frames().back().height, 1);
    for (std::size_t s = 1; s < stores.size(); ++s) {
      const GifFrameStore& many = stores[s];
      ASSERT_EQ(many.frames().size(), one.frames().size());
      for (std::size_t f = 0; f < one.frames().size(); ++f) {
        const GifFrameStore::Frame& a = one.frames()[f];
        const GifFrameStore::Frame& b = many.frames()[f];
        EXPECT_EQ(std::tie(a.x, a.y, a.width, a.height), std::tie(b.x, b.y, b.width, b.height))
            << "frame " << f;
        EXPECT_EQ(a.row_runs, b.row_runs) << "frame " << f;
        EXPECT_EQ(a.row_pixels, b.row_pixels) << "frame " << f;
        ASSERT_EQ(a.runs.size(), b.runs.size()) << "frame " << f;
        for (std::size_t r = 0; r < a.runs.size(); ++r)
          ASSERT_EQ(std::tie(a.runs[r].x, a.runs[r].length),
                    std::tie(b.runs[r].x, b.runs[r].length))
              << "frame " << f << " run " << r;
        EXPECT_EQ(a.rgb, b.rgb) << "frame " << f;
      }
      const auto& bins = one.histogram().bins();
      const auto& other = many.histogram().bins();
      for (std::size_t i = 0; i < bins.size(); ++i) {
        ASSERT_EQ(std::tie(bins[i].weight, bins[i].r, bins[i].g, bins[i].b),
                  std::tie(other[i].weight, other[i].r, other[i].g, other[i].b))
            << "bin " << i;
      }
    }
  }
}

// A pixel shown for most of the recording outweighs one that flashes by: the histogram counts
// frames on screen, not appearances.
TEST_F(GifEncoderTest, HistogramWeighsScreenTime) {
  const int width = 10, height = 1;
  std::vector<std::uint8_t> frame(width * height * 4, 0);
  GifFrameStore store(width, height);
  auto paint = [&](int x, std::uint8_t value) { frame[x * 4] = value; };
  paint(0, 100);  // red 100 stays for all 8 frames
  store.AddFrame(View(frame, width, height));
  paint(1, 252);  // red 252 appears at frame 1 and leaves at frame 3
  store.AddFrame(View(frame, width, height));
  store.AddFrame(View(frame, width, height));
  paint(1, 0);
  for (int i = 0; i < 5; ++i) store.AddFrame(View(frame, width, height));
  store.Finish();
  auto weight = [&](std::uint8_t r) {
    return store.histogram().bins()[GifHistogram::BinOf(r, 0, 0)].weight;
  };
  EXPECT_EQ(weight(100), 8);
  EXPECT_EQ(weight(252), 2);
  // Eight pixels are black in all 8 frames, and pixel 1 is black in frame 0 and in frames 3 to 7,
  // six more. With the 8 and 2 above that makes 80, ten pixels times eight frames.
  EXPECT_EQ(weight(0), 8 * 8 + 6);
}

TEST_F(GifEncoderTest, DelaysKeepTheTotalForAnyRate) {
  struct Case {
    double fps;
    int frames;
    int total;
  };
  // Rounding each delay alone would drift: 60 frames at 15 per second would take 60 x 7 = 420
  // hundredths instead of 400, and 7 frames at 7 per second 98 instead of 100.
  for (const Case& c :
       {Case{10, 40, 400}, Case{15, 60, 400}, Case{30, 120, 400}, Case{7, 7, 100}}) {
    int total = 0;
    for (int i = 0; i < c.frames; ++i) total += GifEncoder::FrameDelay(i, c.fps);
    EXPECT_EQ(total, c.total) << c.fps;
  }
}

TEST_F(GifEncoderTest, RepeatAndQualityChoices) {
  // A lower quality number means more passes, and 999, outside the range, still gets one pass just
  // as 30 does.
  EXPECT_EQ(GifEncoder::PaletteRefinePasses(15), 4);
  EXPECT_EQ(GifEncoder::PaletteRefinePasses(1), 6);
  EXPECT_EQ(GifEncoder::PaletteRefinePasses(30), 1);
  EXPECT_EQ(GifEncoder::PaletteRefinePasses(999), 1);

  // 1 asks for a looping file and 0 for one that plays once. A single flat frame is enough, as
  // only the loop mark is checked.
  for (int repeat : {1, 0}) {
    std::vector<std::uint8_t> frame(8 * 8 * 4, 90);
    GifFrameStore store(8, 8);
    store.AddFrame(View(frame, 8, 8));
    GifEncodeOptions options;
    options.repeat = repeat;
    const fs::path path = dir_ / "repeat.gif";
    ASSERT_TRUE(GifEncoder::EncodeFile(store, options, path).ok());
    const testing::DecodedGif gif = testing::DecodeGif(path.string());
    ASSERT_TRUE(gif.error.empty()) << gif.error;
    EXPECT_EQ(gif.loops, repeat == 1);
  }
}

}  // namespace
}  // namespace pw
