// The whole save of a full-size avatar on the 1080 x 1920 canvas as the avatar screen makes it
// (the rig camera's draws replayed over black and white and combined, the crop, PNG, Base64,
// record encode, atomic write with fsync), next to its floor: one PNG encode of the picture the
// save writes, with the save's settings. Then the PNG settings side by side: encode time, size and
// the decode time the scene screen pays for each picture it shows.
//
//   build/bin/bench_avatar_save [rounds] [--capture-only | --two-renders | --write PICTURE.png]
//
// --two-renders captures as before the replay: two renders of the camera, read back.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avatar/AvatarCapture.h"
#include "avatar/AvatarRecord.h"
#include "avatar/AvatarSaving.h"
#include "platform/core/Camera.h"
#include "platform/core/Node.h"
#include "platform/core/RenderTexture.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/harness/Harness.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/screen/TemplateInstantiator.h"
#include "platform/storage/Storage.h"
#include "records/Base64.h"
#include "records/RecordCodec.h"

namespace {

using Clock = std::chrono::steady_clock;

// Since this never returns, callers can dereference a result right after checking it, and a failed
// step inside a timed run ends the benchmark instead of counting as a quick round.
[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_avatar_save: %s\n", why.c_str());
  std::exit(1);
}

// Median milliseconds of `rounds` runs.
double MedianMs(int rounds, const std::function<void()>& run) {
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = Clock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  // One slow round hardly moves the middle of the sorted times. 15 rounds give index 7, the eighth
  // fastest; an even count gives the upper middle value, as 4 rounds give index 2. With no rounds
  // there is no element to read, so callers must pass at least 1.
  return ms[ms.size() / 2];
}

// Walks the subtree depth first and activates just the nodes whose renderer already holds a
// sprite. A node without one keeps its state, but its children are still visited.
void ShowAll(pw::Node& node) {
  auto* sprite = node.GetComponent<pw::SpriteRenderer>();
  if (sprite && sprite->sprite) node.SetActive(true);
  for (const auto& child : node.children()) ShowAll(*child);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const bool capture_only = argc > 2 && std::string(argv[2]) == "--capture-only";
  const bool two_renders = argc > 2 && std::string(argv[2]) == "--two-renders";
  // The captured picture as a file, to compare captures before and after a change pixel by pixel.
  const char* write_to = argc > 3 && std::string(argv[2]) == "--write" ? argv[3] : nullptr;
  constexpr int kWidth = 1080, kHeight = 1920;
  pennywhim::RegisterAvatarLayer();
  auto started =
      pw::Harness::Start({.resource_root = PW_RESOURCE_DIR, .width = kWidth, .height = kHeight});
  if (!started) Fail(started.error().message);
  pw::Harness& h = **started;
  pw::Node* root = h.world().AddRoot(std::make_unique<pw::Node>("Root"));
  auto tpl = h.engine().resources().LoadTemplate("Prefab/GO_Avatar");
  if (!tpl) Fail(tpl.error().message);
  auto built = h.engine().templates().Build(**tpl, root);
  if (!built) Fail(built.error().message);
  pw::Node* rig = *root->AddChild(std::move(built).value());
  // Full size: every item worn (wings and hat widen and heighten the picture), at the avatar
  // screen's scale of one image pixel per canvas unit.
  ShowAll(*rig);
  pennywhim::PutOnAvatarLayer(*rig);
  pw::Camera& camera = root->CreateChild("C_Avatar")->AddComponent<pw::Camera>();
  camera.layer_mask = 1u << pennywhim::kAvatarLayer;
  camera.enabled = false;

  pw::Storage storage(h.data_dir());
  pennywhim::AvatarStore store(storage);
  auto record = pennywhim::RecordFromRig(*rig, {});
  if (!record) Fail(record.error().message);
  pw::DisplayRenderer& display = h.engine().display();
  display.renderer().SetReplayAllowed(!two_renders);

  pw::PixelViewport placed{};
  auto picture = pennywhim::Capture(display, h.world(), camera, kWidth, kHeight, &placed);
  if (!picture) Fail(picture.error().message);

  if (write_to) {
    if (auto st = pw::PngCodec::EncodeFile(*picture, write_to); !st) Fail(st.error().message);
    return 0;
  }
  // For a profiler: captures only.
  if (capture_only) {
    for (int i = 0; i < rounds; ++i) {
      (void)pennywhim::Capture(display, h.world(), camera, kWidth, kHeight);
    }
    return 0;
  }
  const double whole = MedianMs(rounds, [&] {
    if (auto st =
            pennywhim::SaveAvatar(store, 0, *record, display, h.world(), camera, kWidth, kHeight);
        !st) {
      Fail(st.error().message);
    }
  });
  const double capture = MedianMs(rounds, [&] {
    if (!pennywhim::Capture(display, h.world(), camera, kWidth, kHeight)) Fail("capture");
  });
  const double floor = MedianMs(rounds, [&] {
    if (!pw::PngCodec::Encode(*picture, pennywhim::kAvatarPngOptions)) Fail("encode");
  });
  const double storing = MedianMs(rounds, [&] {
    if (auto st = pennywhim::StoreAvatar(store, 0, *record, *picture); !st) {
      Fail(st.error().message);
    }
  });
  std::printf("full-size avatar, canvas %d x %d, picture %d x %d, %d rounds (median)\n", kWidth,
              kHeight, picture->width(), picture->height(), rounds);
  std::printf("  whole save            %7.2f ms\n", whole);
  std::printf("    capture             %7.2f ms (%s, combine, crop)\n", capture,
              two_renders ? "two renders, read-back" : "draws replayed on two backgrounds");
  std::printf("    store               %7.2f ms (PNG, Base64, record, atomic write with fsync)\n",
              storing);
  std::printf("  floor: one PNG encode %7.2f ms\n", floor);
  std::printf("  whole / floor         %7.2f (target <= 1.5)\n\n", whole / floor);

  struct Setting {
    const char* name;
    pw::PngCodec::EncodeOptions options;
  } settings[] = {
      {"zlib 1, adaptive filters", {1, -1}},
      {"zlib 3, adaptive filters", {3, -1}},
      {"zlib 6, adaptive filters (default)", {6, -1}},
      {"zlib 9, adaptive filters", {9, -1}},
      {"zlib 1, no filter", {1, 8}},
      {"zlib 3, no filter (chosen)", {3, 8}},
      {"zlib 6, no filter", {6, 8}},
      {"zlib 9, no filter", {9, 8}},
      {"zlib 3, sub filter only", {3, 16}},
      {"zlib 3, up filter only", {3, 32}},
      {"zlib 3, paeth filter only", {3, 128}},
  };
  std::printf("  %-36s %9s %9s %9s %9s\n", "PNG setting", "encode", "bytes", "base64", "decode");
  for (const Setting& s : settings) {
    std::vector<std::uint8_t> bytes;
    const double enc = MedianMs(rounds, [&] {
      auto out = pw::PngCodec::Encode(*picture, s.options);
      if (!out) Fail("encode");
      bytes = std::move(out).value();
    });
    const double dec = MedianMs(rounds, [&] {
      if (!pw::PngCodec::Decode(bytes)) Fail("decode");
    });
    std::printf("  %-36s %6.2f ms %9zu %9zu %6.2f ms\n", s.name, enc, bytes.size(),
                pennywhim::Base64Encode(bytes).size(), dec);
  }
  return 0;
}
