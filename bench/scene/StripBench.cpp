// The scene's avatar strip on a store of full captures (600 x 1200 PNG with transparency):
// listing 100 and 999 records into slots (up to the first frame, and until every picture is
// read in the background), a copy and a delete of the oldest record through the strip next to
// the same two operations on the bare store, and the process's peak memory.
//
//   build/bin/bench_avatar_strip

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/harness/Harness.h"
#include "platform/image/PngCodec.h"
#include "platform/storage/Storage.h"
#include "platform/widgets/ScrollView.h"
#include "records/Base64.h"
#include "records/RecordStore.h"
#include "scene/AvatarStrip.h"

namespace {

using pennywhim::bench::PeakRssKb;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_avatar_strip: %s\n", why.c_str());
  std::exit(1);
}

std::string Capture() {
  pw::Bitmap b(600, 1200);
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 600; ++x)
      b.SetPixel(x, y,
                 {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90,
                  static_cast<std::uint8_t>(x < 100 ? 0 : 255)});
  auto png = pw::PngCodec::Encode(b);
  if (!png) Fail("no PNG");
  return pennywhim::Base64Encode(*png);
}

// A horizontal strip as the scene screen has it: the add button first, then the slots.
pw::ScrollView& MakeStrip(pw::Harness& h) {
  auto root = std::make_unique<pw::Node>("Canvas");
  root->set_size({1080, 1920});
  pw::Node* canvas = root.get();
  h.world().AddRoot(std::move(root));
  pw::Node* view = canvas->CreateChild("SR_Avatar");
  view->set_size({880, 340});
  pw::Node* content = view->CreateChild("GO_AvatarShelf");
  content->SetAnchors({0, 0.5f}, {0, 0.5f});
  content->set_pivot({0, 0.5f});
  content->set_size({0, 320});
  pw::Node* add = content->CreateChild("Button_AvatarAdd");
  add->SetAnchors({0, 0.5f}, {0, 0.5f});
  add->set_position({118.5f, 0, 0});
  add->set_size({224, 320});
  add->AddComponent<pw::Image>();
  auto& scroll = view->AddComponent<pw::ScrollView>();
  scroll.content = content;
  scroll.horizontal = true;
  scroll.vertical = false;
  h.RunFrames(1);
  return scroll;
}

void Run(int records, const std::string& picture) {
  auto started = pw::Harness::Start({.screen = "", .resource_root = PW_RESOURCE_DIR, .setup = {}});
  if (!started) Fail(started.error().message);
  pw::Harness& h = **started;
  pw::Storage storage(h.data_dir());
  {
    pennywhim::AvatarStore store(storage);
    pennywhim::ASaveData a;
    a.SAvatarImage = picture;
    for (int i = 0; i < records; ++i)
      if (!store.Write(i, a)) Fail("cannot write record " + std::to_string(i));
  }
  // The records just written are still being written back; the first operation that syncs the
  // folder would pay for all of them, whichever of the two measured below came first.
  ::sync();
  pw::ScrollView& scroll = MakeStrip(h);
  auto noop = [](int) {};
  auto made = pennywhim::AvatarStrip::Create(h.engine().services(), scroll, storage,
                                             {noop, noop, noop, noop}, {.proportion = {2, 2}});
  if (!made) Fail(made.error().message);
  pennywhim::AvatarStrip& strip = **made;

  auto t0 = Clock::now();
  auto listed = strip.LoadAvatarList();
  if (!listed || strip.iAvatarCount() != records) Fail("listing failed");
  h.RunFrames(1);
  const double first_frame_ms = Ms(Clock::now() - t0);
  while (!strip.slots().Settled()) h.RunFrames(1);
  const double settled_ms = Ms(Clock::now() - t0);

  double copy_ms = 0, delete_ms = 0, store_copy_ms = 0, store_delete_ms = 0;
  if (records < pennywhim::kMaxRecords) {
    t0 = Clock::now();
    if (!strip.Copy(0)) Fail("copy failed");
    copy_ms = Ms(Clock::now() - t0);
    t0 = Clock::now();
    if (!strip.Delete(0)) Fail("delete failed");
    delete_ms = Ms(Clock::now() - t0);
    if (strip.iAvatarCount() != records) Fail("the strip lost count");
    // The same on the bare store, to tell the strip's share from the files'.
    pennywhim::AvatarStore store(storage);
    t0 = Clock::now();
    if (!store.Copy(0)) Fail("store copy failed");
    store_copy_ms = Ms(Clock::now() - t0);
    t0 = Clock::now();
    if (!store.Delete(0)) Fail("store delete failed");
    store_delete_ms = Ms(Clock::now() - t0);
  }
  std::printf(
      "%4d records: list to the first frame %7.1f ms, every picture read %7.1f ms; "
      "copy of the oldest %7.1f ms (store alone %7.1f), delete %7.1f ms (store alone %7.1f); "
      "peak RSS %ld MB\n",
      records, first_frame_ms, settled_ms, copy_ms, store_copy_ms, delete_ms, store_delete_ms,
      PeakRssKb() / 1024);
}

}  // namespace

int main() {
  const std::string picture = Capture();
  std::printf("record picture: %zu bytes of Base64\n", picture.size());
  Run(100, picture);
  Run(999, picture);
  return 0;
}
