/*
 * Runs the GIF encoder program as a separate process and judges it by its exit code, its printed
 * output and the file it leaves behind. Before each test the fixture renders six synthetic frames,
 * keeps their raw RGBA pixels and writes them as PNGs into a fresh folder. Run() then puts the
 * program's path in front of the options and can add those PNGs after them. The tests expect exit
 * code 0 for success, 1 for input that can't be read or is refused, and 2 for bad options. After a
 * failure they also check that no output file exists, so within a test any run that writes that
 * file has to come after those checks.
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
#include "platform/gif/GifEncoder.h"
#include "platform/harness/TempDirectory.h"
#include "platform/image/PngCodec.h"
#include "tests/gif/support/GifComposite.h"
#include "tests/gif/support/SyntheticScene.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Replaces the bitmap's whole buffer, so rgba must hold exactly width * height * 4 bytes. A failed
// write is reported but doesn't stop the caller.
void WritePng(const fs::path& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
  Bitmap bitmap(width, height);
  bitmap.data() = rgba;
  EXPECT_TRUE(PngCodec::EncodeFile(bitmap, path).ok()) << path;
}

// An 8-bit grey picture (colour type 0): a kind our own row reader leaves to libspng.
void WriteGreyPng(const fs::path& path, const std::vector<std::uint8_t>& rgba, int width,
                  int height) {
  using Bytes = std::vector<std::uint8_t>;
  // PNG stores its integers with the high byte first: a width of 90 becomes 0, 0, 0, 90.
  auto put32 = [](Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  auto chunk = [&](Bytes& out, const char* type, const Bytes& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because a PNG chunk's CRC covers the type and the data
    // but not the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<std::uint32_t>(
                   ::crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
  };
  // Each row is one filter byte and then one grey byte per pixel, the source's green channel. A 90
  // x 160 picture gives 160 * 91 = 14560 bytes.
  Bytes rows;
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < width; ++x)
      rows.push_back(rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 1]);
  }
  // Goes in as the room available and comes back from compress2 as the bytes really used. Without
  // the resize below, the IDAT chunk would carry trailing zeros.
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  Bytes zlib(size);
  ASSERT_EQ(compress2(zlib.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 6), Z_OK);
  zlib.resize(size);
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  // Bit depth 8, colour type 0 (grey), then the standard compression and filter methods and no
  // interlacing.
  header.insert(header.end(), {8, 0, 0, 0, 0});
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlib);
  chunk(png, "IEND", {});
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// sources_[i] holds the pixels that frames_[i] was written from, so a test can compare decoded
// output with the original. A test that rewrites a PNG changes only the file; sources_ keeps the
// first picture.
class GifEncToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs each case as its own process, side by side: one folder per case.
    auto temp = TempDirectory::Create("pw-gifenc-tool");
    ASSERT_TRUE(temp.ok()) << temp.error().message;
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
    // The arguments go as a vector, so a path with spaces stays one argument. If the program can't
    // be run, the -1 returned matches none of the exit codes the tests expect.
    auto run = RunToEnd(args);
    EXPECT_TRUE(run.ok()) << run.error().message;
    return run ? *run : ProgramRun{-1, ""};
  }

  // Empty until SetUp, where creating the folder can fail and end the test with a message.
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
  // GIF delays are whole hundredths of a second, and 15 fps needs 6.67. Rounding the running time
  // instead of each delay gives 7, 13, 20, 27, 33, 40, whose differences are these. Six equal
  // delays of 7 would drift to 42.
  EXPECT_EQ(gif.delays, (std::vector<int>{7, 6, 7, 7, 6, 7}));
  EXPECT_TRUE(gif.loops);
  // A GIF's palette loses colour, so the frames are held to a closeness in decibels and not to
  // equality.
  for (int i = 0; i < 6; ++i) EXPECT_GT(testing::Psnr(gif.frames[i], sources_[i]), 36.0);
}

// The tool decodes each frame into the pixel memory of one compared before it: frames of any
// kind our own reader takes or leaves to libspng, and of other sizes (scaled to the first),
// give exactly the file the encoder makes of the same pictures decoded one by one.
TEST_F(GifEncToolTest, FramesOfEveryKindAndSizeGiveTheEncodersOwnFile) {
  // Frames 2, 3 and 4 become half size, grey and double size. Frame 0 stays 90 x 160, since the
  // first frame sets the output size.
  const testing::SyntheticScene small(45, 80, 6);
  std::vector<std::uint8_t> rgba;
  small.Render(2, rgba);
  WritePng(frames_[2], rgba, 45, 80);
  WriteGreyPng(frames_[3], sources_[3], 90, 160);
  const testing::SyntheticScene large(180, 320, 6);
  large.Render(4, rgba);
  WritePng(frames_[4], rgba, 180, 320);

  // Both runs are compared with a single-threaded encode, so the thread count must not change a
  // byte of the file.
  for (const char* threads : {"1", "3"}) {
    SCOPED_TRACE(threads);
    const fs::path out = dir_ / "tool.gif";
    ASSERT_EQ(Run({"--threads", threads, "-o", out.string()}, true).exit_code, 0);
    GifFrameStore store(90, 160);
    std::vector<Bitmap> decoded;
    for (const fs::path& f : frames_) {
      auto bitmap = PngCodec::DecodeFile(f);
      ASSERT_TRUE(bitmap.ok()) << bitmap.error().message;
      store.AddFrame(GifFrame{bitmap->data().data(), bitmap->width(), bitmap->height(),
                              static_cast<std::size_t>(bitmap->width()) * 4, false});
    }
    const fs::path expected = dir_ / "encoder.gif";
    GifEncodeOptions options;
    options.threads = 1;
    ASSERT_TRUE(GifEncoder::EncodeFile(store, options, expected).ok());
    auto read = [](const fs::path& path) {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Compared inside EXPECT_TRUE, so a mismatch doesn't print two binary files into the log.
    EXPECT_TRUE(read(out) == read(expected));
  }
}

TEST_F(GifEncToolTest, BadInputFailsWithoutWritingAFile) {
  std::ofstream(dir_ / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n broken";
  {
    // A real frame cut short.
    std::ifstream in(frames_[0], std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::ofstream(dir_ / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  const fs::path out = dir_ / "out.gif";
  // The first two cases put a good frame before the bad one, so the failure comes once there is
  // already something to encode.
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
    // Each case patches a new copy of the valid 4 x 4 picture.
    std::vector<std::uint8_t> bytes = *png;
    // The width starts at byte 16 and the height at 20, after the 8-byte signature and the IHDR
    // chunk's length and type. 4097 is written as 0, 0, 16, 1.
    for (int field : {16, 20}) {
      for (int i = 0; i < 4; ++i)
        bytes[field + i] = static_cast<std::uint8_t>(c.side >> (24 - 8 * i));
    }
    // The checksum is made anew over 4 type bytes and 13 header bytes, and stored right behind
    // them at 29. With the old one the file could be refused as corrupt, not for its size.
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
    // Options given without a value run without frames. Otherwise "--fps" would take the first
    // frame's path as its value and the "needs a value" message would never appear.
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
  // Runs last because it does write out.gif, which the loop above requires to be absent.
  EXPECT_EQ(edges.exit_code, 0) << edges.output;
}

}  // namespace
}  // namespace pw
