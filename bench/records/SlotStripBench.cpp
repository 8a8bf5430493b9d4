// Figures for the slot strip over full stores: 1000 avatars (600 x 1200 pictures with
// transparency, as the avatar maker captures them on the 1080 x 1920 canvas) and 1000 scenes
// (296 x 296 thumbnails, each scene also holding two placed avatar pictures). For each, in one
// run, headless on the software renderer:
//   first interactive frame   listing the store and making every slot, up to the first frame
//   window's thumbnails shown up to the frame that shows every thumbnail of the window
//   scrolling end to end      mean and worst frame while the content moves one slot a frame
//   all decoded               until every record is read and every picture kept
//   peak RSS                  of the process that ran that strip
//   floor                     reading and decoding every thumbnail one after the other
// Each store runs in its own child process, so its peak RSS is its own.
//
//   build/bin/bench_slot_strip [records]

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/core/Image.h"
#include "platform/harness/Harness.h"
#include "platform/image/PngCodec.h"
#include "platform/storage/Storage.h"
#include "records/Base64.h"
#include "records/RecordStore.h"
#include "records/SlotStrip.h"
#include "tests/records/DollPicture.h"

namespace {

using pennywhim::bench::PeakRssMb;

using namespace pennywhim;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double CurrentRssMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// CPU time of the calling thread: a frame's own work, apart from waits for a busy machine.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Distinct pictures, a few of them: drawing and encoding 1000 would take longer than the run.
constexpr int kVariants = 24;

std::size_t WriteAvatars(pw::Storage& storage, int count) {
  AvatarStore store(storage);
  std::vector<std::string> pictures;
  for (int v = 0; v < kVariants; ++v) {
    pictures.push_back(
        pennywhim::bench::RecordPng(testing::DrawDoll(560 + v * 4, 1180 + v * 2, v)));
  }
  std::size_t bytes = 0;
  for (int i = 0; i < count; ++i) {
    ASaveData a;
    a.sFace = "F0001";
    a.sEye = "G0002";
    a.sEyebrow = "H0003";
    a.sShirt = "I0004";
    a.SAvatarImage = pictures[static_cast<std::size_t>(i % kVariants)];
    a.bAvatarNew = true;
    auto encoded = EncodeRecord(a);
    bytes += encoded.size();
    if (!store.WriteBytes(i, encoded)) std::abort();
  }
  return bytes;
}

std::size_t WriteScenes(pw::Storage& storage, int count) {
  SceneStore store(storage);
  std::vector<std::string> thumbnails, avatars;
  for (int v = 0; v < kVariants; ++v) {
    thumbnails.push_back(pennywhim::bench::RecordPng(testing::DrawSceneThumbnail(296, 296, v)));
    avatars.push_back(pennywhim::bench::RecordPng(testing::DrawDoll(240, 480, v)));
  }
  std::size_t bytes = 0;
  for (int i = 0; i < count; ++i) {
    SSaveData s;
    s.Init(20, 100);
    s.SSceneImage = thumbnails[static_cast<std::size_t>(i % kVariants)];
    s.sSceneTitle = "Scene " + std::to_string(i);
    s.iCountAvatar = 2;
    for (int k = 0; k < 2; ++k) {
      s.SAvatarImage[static_cast<std::size_t>(k)] =
          avatars[static_cast<std::size_t>((i + k) % kVariants)];
      s.iAvatarX[static_cast<std::size_t>(k)] = -200 + 400 * k;
    }
    s.iPresetIndex = i % 7;
    s.iBackgroundIndex = -1;
    auto encoded = EncodeRecord(s);
    bytes += encoded.size();
    if (!store.WriteBytes(i, encoded)) std::abort();
  }
  return bytes;
}

struct Host {
  std::unique_ptr<pw::Harness> harness;
  pw::ScrollView* scroll = nullptr;
  pw::Node* content = nullptr;
};

Host MakeHost(bool vertical) {
  Host host;
  auto h = pw::Harness::Start({.screen = "", .resource_root = PW_RESOURCE_DIR, .setup = {}});
  if (!h) {
    std::fprintf(stderr, "%s\n", h.error().message.c_str());
    std::exit(1);
  }
  host.harness = std::move(h).value();
  auto root = std::make_unique<pw::Node>("Canvas");
  root->set_size({1080, 1920});
  pw::Node* canvas = root.get();
  host.harness->world().AddRoot(std::move(root));
  pw::Node* view = canvas->CreateChild("SR_Strip");
  view->set_size(vertical ? pw::Vec2{940, 1500} : pw::Vec2{1080, 340});
  view->AddComponent<pw::Image>().color = {0.93f, 0.9f, 0.97f, 1};
  host.content = view->CreateChild("GO_Content");
  if (vertical) {
    host.content->SetAnchors({0.5f, 1}, {0.5f, 1});
    host.content->set_pivot({0.5f, 1});
    host.content->set_size({920, 0});
  } else {
    host.content->SetAnchors({0, 0.5f}, {0, 0.5f});
    host.content->set_pivot({0, 0.5f});
    host.content->set_size({0, 330});
  }
  pw::Node* add = host.content->CreateChild("GO_Add");
  add->SetAnchors(vertical ? pw::Vec2{0.5f, 1} : pw::Vec2{0, 0.5f},
                  vertical ? pw::Vec2{0.5f, 1} : pw::Vec2{0, 0.5f});
  add->set_position(vertical ? pw::Vec3{0, -175, 0} : pw::Vec3{118.5f, 0, 0});
  add->set_size(vertical ? pw::Vec2{920, 330} : pw::Vec2{224, 320});
  add->AddComponent<pw::Image>();
  host.scroll = &view->AddComponent<pw::ScrollView>();
  host.scroll->content = host.content;
  host.scroll->horizontal = !vertical;
  host.scroll->vertical = vertical;
  host.scroll->inertia = false;
  host.harness->RunFrames(1);
  return host;
}

// Reading and decoding every thumbnail in turn, at full size: what building the list with
// every picture decoded up front costs at least.
double Floor(const RecordStore& store, const SlotReader& reader, int count) {
  auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    auto bytes = store.ReadBytes(i);
    if (!bytes) std::abort();
    auto record = reader(*bytes);
    if (!record) std::abort();
    auto picture = DecodePicture(record->picture);
    if (!picture) std::abort();
  }
  return Seconds(start, Clock::now());
}

int Run(bool avatars, int count) {
  Host host = MakeHost(!avatars);
  pw::Harness& h = *host.harness;
  pw::Storage storage(h.data_dir());
  const std::size_t bytes = avatars ? WriteAvatars(storage, count) : WriteScenes(storage, count);
  std::unique_ptr<RecordStore> store;
  if (avatars) {
    store = std::make_unique<AvatarStore>(storage);
  } else {
    store = std::make_unique<SceneStore>(storage);
  }
  SlotLayout layout = avatars ? AvatarStripLayout() : SceneListLayout();
  SlotReader reader = avatars ? SlotReader(ReadAvatarSlot) : SlotReader(ReadSceneSlot);
  SlotHandlers handlers;
  for (const SlotControl& c : layout.controls) handlers.clicks[c.handler] = [](int) {};
  handlers.clicks.erase("CallbackEnterTitle");
  handlers.end_edit = [](int, const std::string&) {};
  auto made = SlotStrip::Create(h.engine().services(), *host.scroll, layout, std::move(handlers));
  if (!made) {
    std::fprintf(stderr, "%s\n", made.error().message.c_str());
    return 1;
  }
  SlotStrip& strip = **made;

  const double base_rss = CurrentRssMb();
  const auto start = Clock::now();
  auto listing = strip.List(*store, reader);
  if (!listing || strip.Count() != count) {
    std::fprintf(stderr, "listing failed\n");
    return 1;
  }
  h.RunFrames(1);
  const auto first_frame = Clock::now();
  auto window_shown = [&] {
    for (int i = std::max(0, count - 6); i < count; ++i)
      if (!strip.ShowsThumbnail(i)) return false;
    return true;
  };
  int frames = 1;
  while (!window_shown() && frames < 100000) {
    h.RunFrames(1);
    ++frames;
  }
  const auto window = Clock::now();
  const double window_rss = CurrentRssMb();

  // End to end at one slot a frame (a fast fling), every frame timed whole.
  std::vector<double> frame_ms, frame_cpu_ms;
  const float spacing = layout.spacing;
  const float end = static_cast<float>(count + 1) * spacing;
  for (float along = 0; along < end; along += spacing) {
    pw::Vec3 p = host.content->position();
    if (avatars) {
      p.x = -along;
    } else {
      p.y = along;
    }
    host.content->set_position(p);
    auto a = Clock::now();
    const double cpu = ThreadCpuSeconds();
    h.RunFrames(1);
    frame_ms.push_back(Seconds(a, Clock::now()) * 1000);
    frame_cpu_ms.push_back((ThreadCpuSeconds() - cpu) * 1000);
  }
  while (!strip.Settled()) h.RunFrames(1);
  const auto all_decoded = Clock::now();
  const double peak = PeakRssMb();
  const double end_rss = CurrentRssMb();

  std::size_t kept = 0;
  for (int i = 0; i < count; ++i) {
    if (const auto& sprite = strip.Sprite(i)) kept += sprite->texture->pixels().data().size();
  }
  const double floor = Floor(*store, reader, count);
  double mean = 0;
  for (double ms : frame_ms) mean += ms;
  mean /= static_cast<double>(frame_ms.size());
  const double worst = *std::max_element(frame_ms.begin(), frame_ms.end());
  double cpu_mean = 0;
  for (double ms : frame_cpu_ms) cpu_mean += ms;
  cpu_mean /= static_cast<double>(frame_cpu_ms.size());
  const double cpu_worst = *std::max_element(frame_cpu_ms.begin(), frame_cpu_ms.end());
  const double first = Seconds(start, first_frame);

  std::printf("%d %s (store %.0f MB)\n", count, avatars ? "avatars" : "scenes",
              static_cast<double>(bytes) / 1e6);
  std::printf("  first interactive frame   %7.3f s   (%.2f x the floor)\n", first, first / floor);
  std::printf("  window's thumbnails shown %7.3f s   after %d frames\n", Seconds(start, window),
              frames);
  std::printf("  scrolling end to end      mean %.2f ms, worst %.2f ms over %zu frames\n", mean,
              worst, frame_ms.size());
  std::printf("  main thread's CPU a frame  mean %.2f ms, worst %.2f ms\n", cpu_mean, cpu_worst);
  std::printf("  all decoded               %7.3f s\n", Seconds(start, all_decoded));
  std::printf("  pictures kept             %7.1f MB\n", static_cast<double>(kept) / 1e6);
  std::printf(
      "  peak RSS                  %7.1f MB (before listing %.1f, window shown %.1f, "
      "all decoded %.1f)\n",
      peak, base_rss, window_rss, end_rss);
  std::printf("  floor (one after another) %7.3f s\n", floor);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : kMaxRecords;
  int failed = 0;
  for (bool avatars : {true, false}) {
    const pid_t child = fork();
    if (child == 0) _exit(Run(avatars, count));
    int status = 0;
    waitpid(child, &status, 0);
    failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  return failed;
}
