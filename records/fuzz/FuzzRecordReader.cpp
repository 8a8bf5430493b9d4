// libFuzzer entry: every input must come back as a record or an error value, and whatever reads
// must read back the same after writing it again.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "records/RecordCodec.h"

namespace {

template <typename T>
void Check(std::span<const std::uint8_t> bytes) {
  auto record = pennywhim::DecodeRecord<T>(bytes);
  if (!record) return;
  auto again = pennywhim::DecodeRecord<T>(pennywhim::EncodeRecord(*record));
  if (!again || !(*again == *record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  Check<pennywhim::ASaveData>(bytes);
  Check<pennywhim::SSaveData>(bytes);
  Check<pennywhim::MovieData>(bytes);
  return 0;
}
