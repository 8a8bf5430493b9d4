#pragma once
// Small helpers the figure-printing benchmarks share: the process's peak memory, and a bitmap as
// a record stores its pictures (Base64 of a PNG).

#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "platform/image/Bitmap.h"
#include "platform/image/PngCodec.h"
#include "records/Base64.h"

namespace pennywhim::bench {

inline long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

inline double PeakRssMb() { return static_cast<double>(PeakRssKb()) / 1024.0; }

// A benchmark's own pictures always encode; a failure is a broken benchmark.
inline std::string RecordPng(const pw::Bitmap& bitmap) {
  auto png = pw::PngCodec::Encode(bitmap);
  if (!png) std::abort();
  return Base64Encode(*png);
}

}  // namespace pennywhim::bench
