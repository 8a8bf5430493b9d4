// The avatar strip on a store of full captures (600 x 1200 PNG): listing 100 and 1000 records
// into slots, one page turn of the thumbnails, a copy and a delete at 999 records, and the
// process's memory after the 1000-slot strip.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/harness/TempDirectory.h"
#include "platform/image/PngCodec.h"
#include "platform/storage/Storage.h"
#include "records/Base64.h"
#include "records/RecordStore.h"
#include "scene/AvatarStrip.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_avatar_strip: %s\n", why.c_str());
  std::exit(1);
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

std::string Capture() {
  pw::Bitmap b(600, 1200);
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 600; ++x)
      b.SetPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255});
  auto png = pw::PngCodec::Encode(b);
  if (!png) Fail("no PNG");
  return pennywhim::Base64Encode(*png);
}

void Run(int records, const std::string& picture) {
  auto dir = pw::TempDirectory::Create("strip-bench");
  if (!dir) Fail("no temporary folder");
  pw::Storage storage(dir->path());
  {
    pennywhim::AvatarStore store(storage);
    pennywhim::ASaveData a;
    a.SAvatarImage = picture;
    for (int i = 0; i < records; ++i)
      if (!store.Write(i, a)) Fail("cannot write record " + std::to_string(i));
  }
  pw::World world;
  pw::Node* content = world.AddRoot(std::make_unique<pw::Node>("Content"));
  pennywhim::AvatarStrip strip(storage, nullptr, content, {0.5f, 0.5f}, pennywhim::kMaxRecords);

  auto t0 = Clock::now();
  auto listed = strip.LoadAvatarList();
  const double list_ms = Ms(Clock::now() - t0);
  if (!listed || listed->count != records) Fail("listing failed");

  t0 = Clock::now();
  strip.ScrollViewChanged(6 * pennywhim::AvatarStrip::iScrollItemInter);
  const double page_ms = Ms(Clock::now() - t0);

  double copy_ms = 0, delete_ms = 0;
  if (records < pennywhim::kMaxRecords) {
    t0 = Clock::now();
    if (!strip.Copy(0)) Fail("copy failed");
    copy_ms = Ms(Clock::now() - t0);
    t0 = Clock::now();
    if (!strip.Delete(0)) Fail("delete failed");
    delete_ms = Ms(Clock::now() - t0);
  }
  // The same on the bare store, to tell the strip's share from the files'.
  double store_copy_ms = 0, store_delete_ms = 0;
  if (records < pennywhim::kMaxRecords) {
    pennywhim::AvatarStore store(storage);
    t0 = Clock::now();
    if (!store.Copy(0)) Fail("store copy failed");
    store_copy_ms = Ms(Clock::now() - t0);
    t0 = Clock::now();
    if (!store.Delete(0)) Fail("store delete failed");
    store_delete_ms = Ms(Clock::now() - t0);
  }
  std::printf("%5d records: the store alone: copy %7.1f ms, delete %7.1f ms\n", records,
              store_copy_ms, store_delete_ms);
  std::printf(
      "%5d records: list %8.1f ms (%.2f ms a record), page turn %6.1f ms, copy of the "
      "oldest %7.1f ms, delete of the oldest %7.1f ms, peak RSS %ld MB\n",
      records, list_ms, list_ms / records, page_ms, copy_ms, delete_ms, PeakRssKb() / 1024);
}

}  // namespace

int main() {
  const std::string picture = Capture();
  std::printf("record picture: %zu bytes of Base64\n", picture.size());
  Run(100, picture);
  Run(999, picture);
  return 0;
}
