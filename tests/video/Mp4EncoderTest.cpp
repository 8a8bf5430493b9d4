// The MP4 writer, read back through libavformat as a phone's player reads the file.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/NoSpace.h"
#include "platform/harness/TempDirectory.h"
#include "platform/video/Mp4Encoder.h"
#include "platform/video/SoundResample.h"
#include "tests/video/support/Mp4Decode.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Both sides are multiples of 16, so H.264's 16x16 macroblocks cover the picture with no cropping.
// At these rates a picture lasts 48000 / 30 = 1600 samples.
constexpr int kW = 160, kH = 96, kFps = 30, kRate = 48000;

struct Rgba {
  std::vector<std::uint8_t> bytes;
  // The returned view borrows bytes, so this Rgba has to stay alive and unresized while the view
  // is in use. The stride is 160 * 4 = 640 bytes with no padding between rows.
  Mp4Picture picture(bool bottom_up = false) const {
    return {bytes.data(), kW, kH, static_cast<std::size_t>(kW) * 4, bottom_up};
  }
};

// A picture of one colour, or of `top` over `bottom` when they differ.
Rgba Picture(std::array<std::uint8_t, 3> top, std::array<std::uint8_t, 3> bottom) {
  Rgba p;
  p.bytes.resize(static_cast<std::size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Rows 0 to 47 take the first colour and rows 48 to 95 the second, so row 48 already belongs
      // to the lower half.
      const auto& c = y < kH / 2 ? top : bottom;
      std::uint8_t* px = &p.bytes[(static_cast<std::size_t>(y) * kW + x) * 4];
      px[0] = c[0], px[1] = c[1], px[2] = c[2], px[3] = 255;
    }
  return p;
}

// A sine of amplitude 0.5, whose root mean square is 0.5 / sqrt(2), about 0.354. The sample count
// is rounded down to a whole number.
std::vector<float> Tone(double hz, double seconds, int rate = kRate) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
  return s;
}

// Decoded pictures are packed RGB, three bytes a pixel, unlike the four-byte input. A frame that
// was not asked for or never decoded makes at() throw, which fails the test instead of reading
// stray memory.
std::array<int, 3> At(const testing::DecodedMp4& v, int frame, int x, int y) {
  const auto& p = v.pictures.at(frame);
  const std::size_t i = (static_cast<std::size_t>(y) * v.width + x) * 3;
  return {p[i], p[i + 1], p[i + 2]};
}

// Compares with a tolerance because the trip through YUV and lossy coding shifts colours by a few
// levels.
void ExpectNear(std::array<int, 3> got, std::array<int, 3> want, int tolerance, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << what << " channel " << c;
}

class Mp4 : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can use dir_ without
  // checking it.
  void SetUp() override {
    auto dir = TempDirectory::Create("mp4-test");
    ASSERT_TRUE(dir.ok());
    dir_ = std::make_unique<TempDirectory>(std::move(dir).value());
  }
  fs::path File(const char* name) const { return dir_->path() / name; }
  std::unique_ptr<TempDirectory> dir_;
};

// Writes 30 + 1 + 1 + 28 = 60 pictures, two seconds at 30 fps, but only one second of tone. The
// read-back then checks the codecs, the timing, one picture from each span and both halves of the
// sound.
TEST_F(Mp4, PicturesHeldAndCoveredAndAToneComeBackAsWrittenInH264AndAac) {
  ASSERT_FALSE(Mp4Encoder::H264EncoderName().empty()) << "this system's libavcodec has no H.264";
  auto opened = Mp4Encoder::Open(File("a.mp4"), {.width = kW, .height = kH, .fps = kFps});
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  Mp4Encoder& mp4 = **opened;
  const Rgba red = Picture({230, 30, 30}, {230, 30, 30});
  const Rgba dark = Picture({20, 20, 60}, {20, 20, 60});
  const Rgba green = Picture({30, 200, 60}, {30, 200, 60});
  ASSERT_TRUE(mp4.SetCover(dark.picture()).ok());
  ASSERT_TRUE(mp4.SetPicture(red.picture()).ok());
  ASSERT_TRUE(mp4.Write(30).ok());       // frames 0..29: red
  ASSERT_TRUE(mp4.Write(1, 0.5f).ok());  // 30: half covered
  ASSERT_TRUE(mp4.Write(1, 1.0f).ok());  // 31: only the cover
  ASSERT_TRUE(mp4.SetPicture(green.picture()).ok());
  ASSERT_TRUE(mp4.Write(28).ok());  // 32..59: green
  const std::vector<float> tone = Tone(440, 1.0);
  ASSERT_TRUE(mp4.WriteSound(tone.data(), tone.size()).ok());  // then a second of silence
  ASSERT_TRUE(mp4.Finish().ok());
  EXPECT_EQ(mp4.codec(), Mp4Encoder::H264EncoderName());
  // Once Finish has succeeded, the temporary written beside the target must no longer be there.
  EXPECT_FALSE(fs::exists(File("a.mp4.part")));

  const testing::DecodedMp4 v = testing::DecodeMp4(File("a.mp4"), {10, 30, 31, 45});
  ASSERT_TRUE(v.error.empty()) << v.error;
  EXPECT_EQ(v.video_codec, "h264");
  EXPECT_EQ(v.profile, "High");
  EXPECT_EQ(v.audio_codec, "aac");
  EXPECT_EQ(v.width, kW);
  EXPECT_EQ(v.height, kH);
  EXPECT_NEAR(v.fps, kFps, 0.01);
  EXPECT_EQ(v.frames, 60);
  EXPECT_NEAR(v.video_seconds, 2.0, 1e-6);
  ExpectNear(At(v, 10, 80, 48), {230, 30, 30}, 12, "red");
  // Halfway between the red picture and the dark cover: (230 + 20) / 2 = 125, (30 + 20) / 2 = 25,
  // (30 + 60) / 2 = 45.
  ExpectNear(At(v, 30, 80, 48), {125, 25, 45}, 14, "half covered");
  ExpectNear(At(v, 31, 80, 48), {20, 20, 60}, 12, "cover");
  ExpectNear(At(v, 45, 80, 48), {30, 200, 60}, 12, "green");
  EXPECT_EQ(v.sample_rate, kRate);
  // The track runs as long as the pictures (AAC adds a frame or two of priming).
  EXPECT_NEAR(static_cast<double>(v.sound.size()) / kRate, 2.0, 0.05);
  // Samples 4800 to 43199 run from 0.1 s to 0.9 s, which keeps the tone's start and end, and the
  // encoder's priming, out of the measurement.
  EXPECT_NEAR(testing::ToneFrequency(v.sound, kRate, 4800, 38400), 440, 2);
  EXPECT_NEAR(testing::Loudness(v.sound, 4800, 38400), 0.5 / std::sqrt(2), 0.05);
  // The window starts at 1.25 s, a quarter second after the tone stops at sample 48000, so no tail
  // of it is counted.
  EXPECT_LT(testing::Loudness(v.sound, 60000, 30000), 0.005) << "the second half is silent";
}

TEST_F(Mp4, APictureGivenBottomRowFirstComesOutTheRightWayUp) {
  auto opened = Mp4Encoder::Open(File("b.mp4"), {.width = kW, .height = kH, .audio = false});
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  // Stored bottom row first: the rows given first are the bottom of the picture.
  const Rgba stored = Picture({240, 240, 240}, {10, 10, 10});
  // The argument marks the rows as bottom first. The near-white half comes first in memory and so
  // must end up at the bottom of the decoded picture.
  ASSERT_TRUE((*opened)->SetPicture(stored.picture(true)).ok());
  ASSERT_TRUE((*opened)->Write(3).ok());
  ASSERT_TRUE((*opened)->Finish().ok());
  const testing::DecodedMp4 v = testing::DecodeMp4(File("b.mp4"), {1});
  ASSERT_TRUE(v.error.empty()) << v.error;
  EXPECT_TRUE(v.audio_codec.empty());
  // Rows 10 and 85 lie well away from the edge at row 48, where compression blends the two
  // colours.
  ExpectNear(At(v, 1, 80, 10), {10, 10, 10}, 12, "top");
  ExpectNear(At(v, 1, 80, 85), {240, 240, 240}, 12, "bottom");
}

TEST_F(Mp4, AFullDiskFailsAsSuchAndLeavesTheOldFileAndNoTemporary) {
  const fs::path target = File("old.mp4");
  // The unnamed stream closes at the end of this statement, so the old text is in the file before
  // the encoder opens.
  std::ofstream(target) << "the old file";
  auto opened = Mp4Encoder::Open(target, {.width = kW, .height = kH});
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  (*opened)->SetSpaceLimitForTesting(4000);
  // Bytes that vary from pixel to pixel compress badly, so the output outgrows the 4000 limit. The
  // multiplication comes before the shift and the cast keeps the low eight bits: i = 1 gives 7919
  // >> 3 = 989, stored as 221.
  const Rgba noise = [] {
    Rgba p = Picture({0, 0, 0}, {0, 0, 0});
    for (std::size_t i = 0; i < p.bytes.size(); ++i)
      p.bytes[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
    return p;
  }();
  ASSERT_TRUE((*opened)->SetPicture(noise.picture()).ok());
  // The lack of space may show during Write or only when Finish puts out what is still buffered,
  // so the test accepts the error from either.
  Status st = (*opened)->Write(60);
  if (st) st = (*opened)->Finish();
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(IsNoSpaceLeft(st.error())) << st.error().message;
  // Destroys the encoder before the directory is looked at, so the checks below see what remains
  // after its cleanup.
  opened->reset();
  std::ifstream in(target);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "the old file");
  // The one entry allowed is old.mp4 itself.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir_->path())) entries += e.exists();
  EXPECT_EQ(entries, 1) << "the temporary is gone";
}

// The three rates cover a whole ratio (16000 to 48000 is 1:3), an awkward one (22050 to 48000 is
// 147:320) and no change of rate. Two seconds in must give two seconds out, within 0.01 s or 480
// samples.
TEST_F(Mp4, AVoiceAtItsOwnRateKeepsItsPitchAndLength) {
  struct Case {
    int rate;
    double hz;
  };
  for (const Case c : {Case{16000, 300}, Case{22050, 523.25}, Case{48000, 1000}}) {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(c.rate) * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<std::int16_t>(
          12000 * std::sin(2 * M_PI * c.hz * static_cast<double>(i) / c.rate));
    auto out = ResampleMono(pcm.data(), pcm.size(), c.rate, kRate);
    ASSERT_TRUE(out.ok()) << c.rate;
    EXPECT_NEAR(static_cast<double>(out->size()) / kRate, 2.0, 0.01) << c.rate;
    // Measures samples 4800 to 91199 of about 96000, leaving out 0.1 s at either end, where a
    // resampling filter lacks neighbours on one side.
    EXPECT_NEAR(testing::ToneFrequency(*out, kRate, 4800, 86400), c.hz, 1) << c.rate;
  }
}

}  // namespace
}  // namespace pw
