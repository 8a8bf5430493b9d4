// The scene stage filled to its limits: 20 avatars of a full capture (600 x 1200 PNG) and 100 of
// each other kind, animated ones among them, spread over the whole catalogue (so every page of
// every still atlas is in use). Prints: the first load a child waits for (from the tap on the
// scene to the frame that shows it: the rebuild, which also loads the art it shows, and that
// frame, which hands every picture to the renderer); the rebuild again with the art loaded;
// frame times on the software renderer at 1080 x 1920, idle and while a finger drags a thing,
// against a bare SDL loop that draws the same textures at the same places; and the process's peak
// memory. With a file name, also saves the full stage as drawn there (PNG).
//
//   bench_scene_stage [--first-load] [FILE]
//
// --first-load stops after the first load and prints its wait and the peak memory: the figure to
// compare in paired runs, in a second rather than a minute.

#include <sys/resource.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "bench/BenchSupport.h"
#include "bench/scene/BusyStage.h"
#include "bench/scene/SceneScreenRun.h"
#include "catalog/ItemCodes.h"
#include "composition/WorkScreens.h"
#include "platform/core/CanvasScaler.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/core/Texture.h"
#include "platform/core/World.h"
#include "platform/harness/Harness.h"
#include "platform/image/PngCodec.h"
#include "records/Base64.h"
#include "scene/SceneComponents.h"
#include "scene/SceneController.h"
#include "scene/StageKind.h"
#include "scene/StageRebuild.h"

namespace {

using pennywhim::bench::PeakRssKb;

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kFrames = 120;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_scene_stage: %s\n", why.c_str());
  std::exit(1);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

long CurrentRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// What the screen draws: every shown image's texture, source and target rectangle.
struct Draw {
  std::shared_ptr<pw::Texture> texture;
  SDL_Rect src;
  SDL_FRect dst;
  bool flip;
};

std::vector<Draw> DrawList(pw::World& world) {
  std::vector<Draw> out;
  const pw::CanvasScaler scaler(kWidth, kHeight);
  const float s = scaler.scale();
  world.Walk([&](pw::Node& n) {
    if (!n.active_in_hierarchy()) return;
    auto* image = n.GetComponent<pw::Image>();
    if (!image || !image->sprite || !image->sprite->texture) return;
    const pw::Affine2 t = n.WorldTransform();
    const pw::RectF r = t.ApplyRect(n.LocalRect());
    const pw::Sprite& sprite = *image->sprite;
    const pw::PixelRect& p = sprite.rect;
    // A trimmed sprite covers only its part of the node's rectangle, as the engine draws it.
    const float x0 = kWidth / 2.0f + r.x * s, y0 = kHeight / 2.0f - (r.y + r.h) * s;
    const float kx = sprite.full_size.x > 0 ? r.w * s / sprite.full_size.x : 0;
    const float ky = sprite.full_size.y > 0 ? r.h * s / sprite.full_size.y : 0;
    const bool flip = t.scale.x < 0;
    const float ox = flip ? sprite.full_size.x - sprite.offset.x - p.w : sprite.offset.x;
    out.push_back({sprite.texture,
                   {p.x, p.y, p.w, p.h},
                   {x0 + ox * kx, y0 + sprite.offset.y * ky, p.w * kx, p.h * ky},
                   flip});
  });
  return out;
}

// Pixel bytes (RGBA) of the distinct textures the world shows, by what shows them: each kind of
// placed thing (its catalogue art or picture, its texts apart), and the rest of the screen.
void PrintTextureBytes(pw::World& world) {
  std::map<std::string, std::pair<double, int>> by_what;
  std::set<std::uint64_t> seen;
  auto count = [&](const std::string& what, const pw::Texture* t) {
    if (!t || !seen.insert(t->id()).second) return;
    auto& [bytes, n] = by_what[what];
    bytes += 4.0 * t->width() * t->height();
    ++n;
  };
  world.Walk([&](pw::Node& n) {
    if (!n.active_in_hierarchy()) return;
    std::string owner = "screen";
    for (const pw::Node* p = &n; p; p = p->parent()) {
      if (auto kind = pennywhim::KindOfTag(p->tag())) {
        owner = std::string(pennywhim::KindInfo(*kind).tag);
        break;
      }
    }
    if (auto* image = n.GetComponent<pw::Image>(); image && image->sprite)
      count(owner + " art", image->sprite->texture.get());
    if (auto* text = n.GetComponent<pw::Text>())
      count(owner + " text", text->cache().texture.get());
  });
  double total = 0;
  for (const auto& [what, v] : by_what) {
    std::printf("  textures of %-16s %7.1f MB in %d\n", what.c_str(), v.first / 1048576.0,
                v.second);
    total += v.first;
  }
  std::printf("  textures shown, all          %7.1f MB\n", total / 1048576.0);
}

// The same textures drawn by SDL alone, frame by frame, into the same kind of surface.
double BareSdlFrameMs(const std::vector<Draw>& draws) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) Fail("no software renderer");
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  std::vector<std::pair<const pw::Texture*, SDL_Texture*>> made;
  std::vector<SDL_Texture*> textures;
  for (const Draw& d : draws) {
    auto it =
        std::find_if(made.begin(), made.end(), [&](auto& m) { return m.first == d.texture.get(); });
    if (it == made.end()) {
      // The engine's textures may hold no CPU copy any more: made again here, as a device
      // reset would.
      auto copy = d.texture->CopyPixels();
      if (!copy) Fail(copy.error().message);
      const pw::Bitmap px =
          copy->Converted(pw::PixelFormat::Rgba8).WithRowOrder(pw::RowOrder::TopFirst);
      SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         px.width(), px.height());
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_UpdateTexture(t, nullptr, px.data().data(), px.stride());
      made.emplace_back(d.texture.get(), t);
      textures.push_back(t);
    } else {
      textures.push_back(it->second);
    }
  }
  auto frame = [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (std::size_t i = 0; i < draws.size(); ++i) {
      // As the engine draws: whole-pixel edges, the plain copy unless mirrored.
      const SDL_FRect& f = draws[i].dst;
      const float l = std::round(f.x), t = std::round(f.y);
      const SDL_FRect d{l, t, std::round(f.x + f.w) - l, std::round(f.y + f.h) - t};
      if (draws[i].flip) {
        SDL_RenderCopyExF(renderer, textures[i], &draws[i].src, &d, 0, nullptr,
                          SDL_FLIP_HORIZONTAL);
      } else {
        SDL_RenderCopyF(renderer, textures[i], &draws[i].src, &d);
      }
    }
    SDL_RenderPresent(renderer);
  };
  for (int i = 0; i < 5; ++i) frame();
  const auto t0 = Clock::now();
  for (int i = 0; i < kFrames; ++i) frame();
  const double ms = Ms(Clock::now() - t0) / kFrames;
  for (auto& m : made) SDL_DestroyTexture(m.second);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pennywhim;
  bool first_load_only = false;
  const char* picture_file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--first-load") {
      first_load_only = true;
    } else {
      picture_file = argv[i];
    }
  }
  auto run = bench::StartSceneScreen("bench_scene_stage", kWidth, kHeight);
  pw::Harness& h = *run->harness;
  auto* sc = run->sc;
  const long rss_screen = PeakRssKb();

  // The record as the app has it once the tap read it from its file.
  const SSaveData record = bench::FullRecord(*sc->Stage());
  std::vector<double> rebuilds;
  double first_frame = 0;
  RebuildReport report;
  for (int run = 0; run < 5; ++run) {
    const auto t0 = Clock::now();
    report = sc->LoadScene(record);
    rebuilds.push_back(Ms(Clock::now() - t0));
    const long built = CurrentRssKb();
    // Drawn: every new picture goes to the renderer, and the previous run's nodes go at the end
    // of the frame.
    const auto t1 = Clock::now();
    h.RunFrames(1);
    if (run == 0) first_frame = Ms(Clock::now() - t1);
    std::fprintf(stderr, "rebuild %d: RSS %.1f MB built, %.1f MB drawn (peak %.1f)\n", run,
                 built / 1024.0, CurrentRssKb() / 1024.0, PeakRssKb() / 1024.0);
    if (first_load_only) break;
  }
  if (report.total_built() != 520)
    Fail("built " + std::to_string(report.total_built()) + " of 520");
  // The first run also loads what the stage shows (atlas pages, animations, bubble pictures).
  const double cold = rebuilds.front();
  auto print_first_load = [&] {
    std::printf(
        "first load, tap to the stage shown: %.1f ms (target < 150): rebuild %.1f ms (loading the "
        "art it shows), first frame %.1f ms\n",
        cold + first_frame, cold, first_frame);
  };
  if (first_load_only) {
    print_first_load();
    std::printf(
        "peak RSS: %.1f MB with the empty screen, %.1f MB with the full stage (target <= "
        "270)\n",
        rss_screen / 1024.0, PeakRssKb() / 1024.0);
    return 0;
  }
  std::vector<double> warm(rebuilds.begin() + 1, rebuilds.end());
  std::sort(warm.begin(), warm.end());

  h.RunFrames(10);
  auto time_frames = [&](const std::function<void(int)>& before) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      if (before) before(i);
      h.engine().RunFrame();
    }
    return Ms(Clock::now() - t0) / kFrames;
  };
  const double idle = time_frames({});
  // A finger on an avatar, circling.
  pw::Node* avatar = sc->GetListAvatar()[7].get();
  const pw::Vec2 at = avatar->WorldPosition();
  auto window = [&](pw::Vec2 c) {
    const float k = pw::CanvasScaler(kWidth, kHeight).scale();
    return pw::Vec2{kWidth / 2.0f + c.x * k, kHeight / 2.0f - c.y * k};
  };
  h.engine().Inject(pw::PointerEvent{pw::PointerPhase::Down, 0, window(at)});
  h.engine().RunFrame();
  const double drag = time_frames([&](int i) {
    const float a = i * 0.1f;
    h.engine().Inject(pw::PointerEvent{
        pw::PointerPhase::Move, 0, window(at + pw::Vec2{150 * std::cos(a), 150 * std::sin(a)})});
  });
  const bool dragging = sc->DD()->icon() != nullptr && sc->DD()->moved();
  if (!dragging) Fail("the finger did not drag the avatar");
  h.engine().Inject(pw::PointerEvent{pw::PointerPhase::Up, 0, window(at)});
  h.engine().RunFrame();
  const long rss_full = PeakRssKb();
  const long rss_now = CurrentRssKb();

  // The full stage as drawn, for comparing pictures before and after a change.
  if (picture_file) {
    h.RunFrames(1);
    if (auto st = h.SaveScreenshot(picture_file); !st) Fail(st.error().message);
  }
  const std::vector<Draw> draws = DrawList(h.world());
  const double bare = BareSdlFrameMs(draws);

  std::printf(
      "scene stage at %d x %d, software renderer: %d avatars (600 x 1200), %d other things\n",
      kWidth, kHeight, report.built[kKindAvatar], report.total_built() - report.built[kKindAvatar]);
  print_first_load();
  std::printf(
      "rebuild from its record with the art already loaded: %.1f ms (median of %zu; min %.1f, "
      "max %.1f)\n",
      warm[warm.size() / 2], warm.size(), warm.front(), warm.back());
  std::printf("frame idle: %.2f ms; during a drag: %.2f ms\n", idle, drag);
  std::printf(
      "bare SDL loop, same %zu textured draws: %.2f ms; ratio idle %.2fx, drag %.2fx (target <= "
      "1.25x)\n",
      draws.size(), bare, idle / bare, drag / bare);
  std::printf(
      "peak RSS: %.1f MB with the empty screen, %.1f MB with the full stage (now %.1f MB; target "
      "<= 270)\n",
      rss_screen / 1024.0, rss_full / 1024.0, rss_now / 1024.0);
  PrintTextureBytes(h.world());
  return 0;
}
