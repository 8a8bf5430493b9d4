#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    dir_ = fs::temp_directory_path() /
           ("pw_gifenc_tool_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const testing::SyntheticScene scene(90, 160, 6);
    for (int i = 0; i < 6; ++i) {
      scene.Render(i, sources_.emplace_back());
      frames_.push_back(dir_ / ("frame" + std::to_string(i) + ".png"));
      WritePng(frames_.back(), sources_.back(), 90, 160);
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args) {
    const std::string command = std::string(PW_GIFENC_PATH) + " " + args + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string FrameList() const {
    std::string list;
    for (const fs::path& f : frames_) list += " " + f.string();
    return list;
  }

  fs::path dir_;
  std::vector<fs::path> frames_;
  std::vector<std::vector<std::uint8_t>> sources_;
};

TEST_F(GifEncToolTest, EncodesFramesAtTheGivenRate) {
  const fs::path out = dir_ / "out.gif";
  ASSERT_EQ(Run("--fps 15 --threads 2 -o " + out.string() + FrameList()), 0);
  const testing::DecodedGif gif = testing::DecodeGif(out.string());
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  ASSERT_EQ(gif.frames.size(), 6u);
  EXPECT_EQ(gif.delays, (std::vector<int>{7, 6, 7, 7, 6, 7}));
  EXPECT_TRUE(gif.loops);
  for (int i = 0; i < 6; ++i) EXPECT_GT(testing::Psnr(gif.frames[i], sources_[i]), 36.0);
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
  const std::string cases[] = {
      frames_[0].string() + " " + (dir_ / "broken.png").string(),
      frames_[0].string() + " " + (dir_ / "cut.png").string(),
      (dir_ / "missing.png").string(),
  };
  for (const std::string& inputs : cases) {
    SCOPED_TRACE(inputs);
    EXPECT_EQ(Run("-o " + out.string() + " " + inputs), 1);
    EXPECT_FALSE(fs::exists(out));
  }
  EXPECT_EQ(Run("--fps 0 -o " + out.string() + FrameList()), 2);
  EXPECT_EQ(Run(FrameList()), 2) << "no output named";
}

}  // namespace
}  // namespace pw
