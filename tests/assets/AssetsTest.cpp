// The cooked resource root holds every clip and interface image the app loads by path, and each
// one decodes to something usable: sounds of a sensible length that are neither silent nor
// clipped, music loops without a jump at the loop point, and UI atlas entries that lie inside
// their pages.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/image/PngCodec.h"

namespace {

namespace fs = std::filesystem;
const fs::path kRoot = PW_RESOURCE_DIR;

std::vector<std::uint8_t> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<fs::path> ClipFile(const std::string& path) {
  for (const char* ext : {".ogg", ".wav"}) {
    fs::path f = kRoot / (path + ext);
    if (fs::exists(f)) return f;
  }
  return std::nullopt;
}

struct Clip {
  const char* path;
  double min_seconds;
  double max_seconds;
  bool loop;
};

// The effect players' five clips and the music of each screen.
const Clip kClips[] = {
    {"Sounds/Click", 0.03, 0.5, false}, {"Sounds/Play", 0.2, 2.0, false},
    {"Sounds/Delete", 0.1, 1.5, false}, {"Sounds/Warning", 0.2, 1.5, false},
    {"Sounds/Camera", 0.1, 1.0, false}, {"Music/Main", 30, 60, true},
    {"Music/Scene", 30, 60, true},      {"Music/Avatar", 30, 60, true},
    {"Music/Studio", 30, 60, true},
};

class SoundClips : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

TEST_F(SoundClips, EveryClipLoadsThroughTheAudioLayerAndDecodesToUsableSound) {
  pw::Audio audio;
  ASSERT_TRUE(audio.device_open()) << audio.device_error();
  audio.SetResourceRoot(kRoot);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
  ASSERT_EQ(format, AUDIO_S16SYS);

  for (const Clip& clip : kClips) {
    SCOPED_TRACE(clip.path);
    auto loaded = audio.LoadClip(clip.path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    auto file = ClipFile(clip.path);
    ASSERT_TRUE(file.has_value());

    // Decode the whole clip into the device's format, as the effect players do.
    Mix_Chunk* chunk = Mix_LoadWAV(file->string().c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const auto* s = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    const std::size_t samples = chunk->alen / 2, frames = samples / channels;
    const double seconds = double(frames) / frequency;
    EXPECT_GE(seconds, clip.min_seconds);
    EXPECT_LE(seconds, clip.max_seconds);

    int peak = 0;
    std::size_t full_scale = 0;
    for (std::size_t i = 0; i < samples; ++i) {
      int a = std::abs(int(s[i]));
      peak = std::max(peak, a);
      if (a >= 32700) ++full_scale;
    }
    EXPECT_GT(peak, 32768 / 10) << "quieter than -20 dBFS at its loudest";
    EXPECT_EQ(full_scale, 0u) << "clipped samples";

    if (clip.loop) {
      // Going round from the last frame to the first must be no bigger a step than the music
      // itself takes; a render that does not wrap its tails clicks here.
      int seam = 0;
      for (int c = 0; c < channels; ++c) {
        seam = std::max(seam, std::abs(int(s[c]) - int(s[(frames - 1) * channels + c])));
      }
      EXPECT_LT(seam, 32768 / 16) << "jump at the loop point";
    }
    Mix_FreeChunk(chunk);
  }
}

TEST_F(SoundClips, WaveEffectsAre16BitPcm) {
  for (const Clip& clip : kClips) {
    auto file = ClipFile(clip.path);
    ASSERT_TRUE(file.has_value()) << clip.path;
    if (file->extension() != ".wav") continue;
    SCOPED_TRACE(file->string());
    auto b = ReadAll(*file);
    ASSERT_GE(b.size(), 44u);
    ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    ASSERT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
    ASSERT_EQ(std::string(b.begin() + 12, b.begin() + 16), "fmt ");
    EXPECT_EQ(b[20] | (b[21] << 8), 1) << "not PCM";
    EXPECT_EQ(b[34] | (b[35] << 8), 16) << "not 16-bit";
  }
}

struct Png {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

std::optional<Png> DecodePng(const fs::path& file) {
  auto bitmap = pw::PngCodec::DecodeFile(file);
  if (!bitmap) return std::nullopt;
  Png png;
  png.width = static_cast<std::uint32_t>(bitmap->width());
  png.height = static_cast<std::uint32_t>(bitmap->height());
  png.rgba = std::move(bitmap->data());
  return png;
}

bool HasVisiblePixels(const Png& png) {
  for (std::size_t i = 3; i < png.rgba.size(); i += 4) {
    if (png.rgba[i] > 0) return true;
  }
  return false;
}

std::string Num(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%03d", n);
  return b;
}

// Every numbered sprite the screens show, by the ranges they use.
std::vector<std::string> NamedUiSprites() {
  std::vector<std::string> names;
  for (int n = 0; n <= 57; ++n) names.push_back(Num(n));  // avatar and scene category tabs
  for (int n : {58, 59, 60, 61, 62, 63, 66, 67}) names.push_back(Num(n));
  for (int n = 71; n <= 84; ++n) names.push_back(Num(n));  // colour tab icons and backgrounds
  for (int n : {138, 167, 168, 169, 170, 171, 172, 187, 188}) names.push_back(Num(n));
  return names;
}

TEST(UiArt, AtlasHoldsEveryNamedSpriteInsideItsPage) {
  const fs::path atlas_file = kRoot / "UI/UI.atlas.json";
  std::ifstream in(atlas_file);
  ASSERT_TRUE(in) << atlas_file;
  const auto atlas = nlohmann::json::parse(in);
  std::vector<Png> pages;
  for (const auto& page : atlas.at("pages")) {
    auto png = DecodePng(kRoot / "UI" / page.get<std::string>());
    ASSERT_TRUE(png.has_value()) << page;
    pages.push_back(std::move(*png));
  }
  const auto& sprites = atlas.at("sprites");
  for (const std::string& name : NamedUiSprites()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(sprites.contains(name));
    const auto& s = sprites.at(name);
    const int page = s.at("page"), x = s.at("x"), y = s.at("y"), w = s.at("w"), h = s.at("h");
    ASSERT_GE(page, 0);
    ASSERT_LT(page, int(pages.size()));
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, int(pages[page].width));
    EXPECT_LE(y + h, int(pages[page].height));
    EXPECT_LE(int(s.at("offsetX")) + w, int(s.at("width")));
    EXPECT_LE(int(s.at("offsetY")) + h, int(s.at("height")));
  }
  // The plain image is tinted and stretched to colour whole backgrounds: it must be opaque white.
  const auto& plain = sprites.at("138");
  const Png& page = pages[plain.at("page")];
  for (int yy = 0; yy < int(plain.at("h")); ++yy) {
    for (int xx = 0; xx < int(plain.at("w")); ++xx) {
      const std::size_t i =
          (std::size_t(int(plain.at("y")) + yy) * page.width + int(plain.at("x")) + xx) * 4;
      ASSERT_EQ(page.rgba[i] & page.rgba[i + 1] & page.rgba[i + 2] & page.rgba[i + 3], 255);
    }
  }
}

// A sliced sprite is drawn by stretching the band between its borders. Each row of the middle
// column band and each column of the middle row band must therefore be one colour along the
// stretch, or the stretched window shows smeared corners or a bent edge.
TEST(UiArt, SlicedSpritesStretchWithoutDistortion) {
  std::ifstream in(kRoot / "UI/UI.atlas.json");
  ASSERT_TRUE(in);
  const auto atlas = nlohmann::json::parse(in);
  std::vector<Png> pages;
  for (const auto& page : atlas.at("pages"))
    pages.push_back(*DecodePng(kRoot / "UI" / page.get<std::string>()));
  // Windows are drawn from the sliced window box; without its border they could not be.
  ASSERT_TRUE(atlas.at("sprites").at("Window").contains("border"));
  for (const auto& [name, s] : atlas.at("sprites").items()) {
    if (!s.contains("border")) continue;
    SCOPED_TRACE(name);
    const Png& page = pages[s.at("page")];
    const int x0 = s.at("x"), y0 = s.at("y"), w = s.at("w"), h = s.at("h");
    const int l = s["border"][0], b = s["border"][1], r = s["border"][2], t = s["border"][3];
    ASSERT_LE(l + r, w);
    ASSERT_LE(t + b, h);
    auto px = [&](int x, int y, int c) {
      return int(page.rgba[(std::size_t(y0 + y) * page.width + x0 + x) * 4 + c]);
    };
    auto close = [&](int ax, int ay, int bx, int by) {
      for (int c = 0; c < 4; ++c) {
        if (std::abs(px(ax, ay, c) - px(bx, by, c)) > 3) return false;
      }
      return true;
    };
    for (int y = 0; y < h; ++y) {
      for (int x = l + 1; x < w - r; ++x)
        ASSERT_TRUE(close(x, y, l, y)) << "row " << y << " varies at x " << x;
    }
    for (int x = 0; x < w; ++x) {
      for (int y = t + 1; y < h - b; ++y)
        ASSERT_TRUE(close(x, y, x, t)) << "column " << x << " varies at y " << y;
    }
  }
}

// An animation names its atlas and frames by name; a frame missing from the atlas would show
// nothing for its time, so every interface animation must resolve completely.
TEST(UiArt, AnimationsResolveEveryFrame) {
  for (const char* key : {"BM", "BS", "BA", "BT"}) {
    const fs::path anim_file = kRoot / (std::string("UI/LoadingIconAni_") + key + ".anim.json");
    SCOPED_TRACE(anim_file.string());
    std::ifstream in(anim_file);
    ASSERT_TRUE(in);
    const auto anim = nlohmann::json::parse(in);
    std::ifstream atlas_in(kRoot / (anim.at("atlas").get<std::string>() + ".atlas.json"));
    ASSERT_TRUE(atlas_in);
    const auto sprites = nlohmann::json::parse(atlas_in).at("sprites");
    ASSERT_FALSE(anim.at("frames").empty());
    for (const auto& frame : anim.at("frames")) {
      EXPECT_TRUE(sprites.contains(frame.at("sprite").get<std::string>())) << frame;
      EXPECT_GT(frame.at("duration").get<double>(), 0);
    }
  }
}

TEST(UiArt, StandaloneImagesExistDecodeAndShowSomething) {
  struct Image {
    std::string path;
    std::uint32_t width, height;  // 0 = any size
  };
  std::vector<Image> images = {{"UI/189", 0, 0}, {"UI/190", 0, 0}};
  for (const char* key : {"BM", "BS", "BA", "BT"}) {
    images.push_back({std::string("UI/Loading_") + key, 1080, 1920});
    images.push_back({std::string("UI/LoadingIcon_") + key, 0, 0});
  }
  for (int language = 0; language < 14; ++language) {
    images.push_back({"UI/Title_" + std::to_string(language), 0, 0});
  }
  for (const auto& image : images) {
    SCOPED_TRACE(image.path);
    auto png = DecodePng(kRoot / (image.path + ".png"));
    ASSERT_TRUE(png.has_value());
    EXPECT_TRUE(HasVisiblePixels(*png));
    if (image.width) {
      EXPECT_EQ(png->width, image.width);
      EXPECT_EQ(png->height, image.height);
    }
  }
}

}  // namespace
