/*
 * Runs the command-line tool at PW_GIFENC_PATH as a child process and judges it from outside: by
 * exit code, printed text and the file it leaves. SetUp renders six small frames and saves them as
 * PNG, keeping the raw pixels so that the decoded GIF can be compared with them. Run puts the
 * command line together and hands back the result. The tests expect 0 for success, 1 for input
 * that cannot be used and 2 for a wrong command line, and a refused run must leave no output file.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Process.h"
#include "platform/harness/TempDirectory.h"
#include "platform/image/PngCodec.h"
#include "tests/gif/support/GifComposite.h"
#include "tests/gif/support/SyntheticScene.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

void WritePng(const fs::path& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
  Bitmap bitmap(width, height);
  bitmap.data() = rgba;
  EXPECT_TRUE(PngCodec::EncodeFile(bitmap, path).ok()) << path;
}

class GifEncToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs each case as its own process, side by side: one folder per case.
    auto temp = TempDirectory::Create("pw-gifenc-tool");
    ASSERT_TRUE(temp.ok()) << temp.error().message;
    // The folder is held by the fixture, not by SetUp, so it lives until the test is over.
    temp_.emplace(std::move(temp).value());
    dir_ = temp_->path();
    const testing::SyntheticScene scene(90, 160, 6);
    for (int i = 0; i < 6; ++i) {
      scene.Render(i, sources_.emplace_back());
      frames_.push_back(dir_ / ("frame" + std::to_string(i) + ".png"));
      WritePng(frames_.back(), sources_.back(), 90, 160);
    }
  }

  // The tool with `args` then every frame when `with_frames`, as an argument vector (paths may
  // hold anything).
  ProgramRun Run(std::vector<std::string> args, bool with_frames = false) {
    args.insert(args.begin(), PW_GIFENC_PATH);
    if (with_frames) {
      for (const fs::path& f : frames_) args.push_back(f.string());
    }
    auto run = RunToEnd(args);
    EXPECT_TRUE(run.ok()) << run.error().message;
    // A tool that could not be run gives exit code -1, which matches none of the codes the tests
    // expect.
    return run ? *run : ProgramRun{-1, ""};
  }

  std::optional<TempDirectory> temp_;
  fs::path dir_;
  std::vector<fs::path> frames_;
  std::vector<std::vector<std::uint8_t>> sources_;
};

TEST_F(GifEncToolTest, EncodesFramesAtTheGivenRate) {
  const fs::path out = dir_ / "out.gif";
  ASSERT_EQ(Run({"--fps", "15", "--threads", "2", "-o", out.string()}, true).exit_code, 0);
  const testing::DecodedGif gif = testing::DecodeGif(out.string());
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  ASSERT_EQ(gif.frames.size(), 6u);
  // One frame at 15 per second lasts 6.67 hundredths of a second. The end times round to 7, 13,
  // 20, 27, 33 and 40, and the delays are the steps between them, so rounding errors do not add
  // up.
  EXPECT_EQ(gif.delays, (std::vector<int>{7, 6, 7, 7, 6, 7}));
  EXPECT_TRUE(gif.loops);
  for (int i = 0; i < 6; ++i) EXPECT_GT(testing::Psnr(gif.frames[i], sources_[i]), 36.0);
}

TEST_F(GifEncToolTest, BadInputFailsWithoutWritingAFile) {
  // The signature is right but no valid chunk follows, so a check of the first eight bytes alone
  // would let it through.
  std::ofstream(dir_ / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n broken";
  {
    // A real frame cut short.
    std::ifstream in(frames_[0], std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::ofstream(dir_ / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  const fs::path out = dir_ / "out.gif";
  // A good frame comes first in two cases, so the failure can come after the tool has already
  // accepted input.
  const std::vector<std::string> cases[] = {
      {frames_[0].string(), (dir_ / "broken.png").string()},
      {frames_[0].string(), (dir_ / "cut.png").string()},
      {(dir_ / "missing.png").string()},
  };
  for (const auto& inputs : cases) {
    SCOPED_TRACE(inputs.back());
    std::vector<std::string> args = {"-o", out.string()};
    args.insert(args.end(), inputs.begin(), inputs.end());
    EXPECT_EQ(Run(args).exit_code, 1);
    EXPECT_FALSE(fs::exists(out));
  }
}

// A frame whose header claims a huge picture in a few bytes: refused before any pixel memory.
TEST_F(GifEncToolTest, HugeFramesAreRefusedBeforeDecoding) {
  auto png = PngCodec::Encode(Bitmap(4, 4));
  ASSERT_TRUE(png.ok());
  struct Case {
    std::uint32_t side;
    const char* said;
  };
  for (const Case& c :
       {Case{4097, "more pixels than allowed"}, Case{20000, "limit"}, Case{65535, "limit"}}) {
    SCOPED_TRACE(c.side);
    std::vector<std::uint8_t> bytes = *png;
    // A PNG header keeps the width at byte 16 and the height at byte 20, high byte first: 4097 is
    // stored as 0, 0, 16, 1.
    for (int field : {16, 20}) {
      for (int i = 0; i < 4; ++i)
        bytes[field + i] = static_cast<std::uint8_t>(c.side >> (24 - 8 * i));
    }
    // The checksum covers the chunk type and its 13 data bytes, 17 in all from byte 12, and is
    // stored at byte 29. Left stale, it could get the file refused for the checksum, and the size
    // would not be tested.
    const std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, bytes.data() + 12, 17));
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    std::ofstream(dir_ / "huge.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const fs::path out = dir_ / "out.gif";
    ProgramRun run = Run({"-o", out.string(), (dir_ / "huge.png").string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out));
  }
}

// Every option outside what a GIF or the machine can take is refused with a message that names
// it, and nothing is written.
TEST_F(GifEncToolTest, OptionsOutOfRangeAreRefusedWithAMessage) {
  const fs::path out = dir_ / "out.gif";
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  const Case cases[] = {
      {{"--threads", "100000"}, "--threads '100000'"},
      {{"--threads", "0"}, "--threads '0'"},
      {{"--threads", "2x"}, "--threads '2x'"},
      {{"--fps", "nan"}, "--fps 'nan'"},
      {{"--fps", "inf"}, "--fps 'inf'"},
      {{"--fps", "1e-300"}, "--fps '1e-300'"},
      {{"--fps", "0.001"}, "--fps '0.001'"},
      {{"--fps", "0"}, "--fps '0'"},
      {{"--fps", "1000"}, "--fps '1000'"},
      {{"--quality", "0"}, "--quality '0'"},
      {{"--quality", "31"}, "--quality '31'"},
      {{"--dither", "1.5"}, "--dither '1.5'"},
      {{"--dither", "-0.1"}, "--dither '-0.1'"},
      {{"--repeat", "-1"}, "--repeat '-1'"},
      {{"--repeat", "2"}, "--repeat '2'"},
      {{"--repeat", "99999999999"}, "--repeat '99999999999'"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--fps"}, "--fps needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::vector<std::string> args = {"-o", out.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Options without a value run without frames: after a lone --fps, the first frame path would
    // be read as its value.
    ProgramRun run = Run(args, c.args.size() > 1);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out));
  }
  ProgramRun no_output = Run({}, true);
  EXPECT_EQ(no_output.exit_code, 2);
  EXPECT_NE(no_output.output.find("no output file"), std::string::npos) << no_output.output;
  // The edges themselves are fine.
  ProgramRun edges = Run({"--fps", "0.1", "--threads", "64", "--quality", "30", "--dither", "1",
                          "--repeat", "0", "-o", out.string()},
                         true);
  EXPECT_EQ(edges.exit_code, 0) << edges.output;
}

}  // namespace
}  // namespace pw
