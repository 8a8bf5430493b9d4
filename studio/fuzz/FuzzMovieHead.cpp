// libFuzzer entry for the movie list's head scan, a second reader of the movie record's format:
// it never claims more bytes than the stream holds, any prefix of a stream whose head it finds
// either finds the same head or asks for more, and a head it finds is what the full reader shows
// of the same bytes whenever that reader takes them.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "records/SlotRecord.h"
#include "studio/MovieHead.h"

namespace {

using pennywhim::HeadScan;
using pennywhim::ScanMovieHead;
using pennywhim::SlotRecord;

bool Same(const SlotRecord& a, const SlotRecord& b) {
  return a.title == b.title && a.picture == b.picture && a.new_style == b.new_style;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  SlotRecord head;
  const HeadScan whole = ScanMovieHead(bytes, head, size);
  // The whole stream is at hand: there is no more to ask for.
  if (whole == HeadScan::kNeedMore) std::abort();
  if (whole != HeadScan::kFound) return 0;
  for (std::size_t cut : {size / 7, size / 2, size - size / 5, size - 1}) {
    for (std::uint64_t stream_size : {std::uint64_t{size}, ~std::uint64_t{0}}) {
      SlotRecord part;
      const HeadScan scan = ScanMovieHead(bytes.first(cut), part, stream_size);
      if (scan == HeadScan::kOther) std::abort();
      if (scan == HeadScan::kFound && !Same(part, head)) std::abort();
    }
  }
  auto full = pennywhim::ReadMovieSlot(bytes);
  if (full && !Same(*full, head)) std::abort();
  return 0;
}
