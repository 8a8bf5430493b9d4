#pragma once
// Small helpers the figure-printing benchmarks share: the process's peak and present memory, and
// a bitmap as a record stores its pictures (Base64 of a PNG).

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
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

// Resident memory now (not the peak): what the process holds after a piece of work has ended.
inline double CurrentRssMb() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

// A benchmark's own pictures always encode; a failure is a broken benchmark.
inline std::string RecordPng(const pw::Bitmap& bitmap) {
  auto png = pw::PngCodec::Encode(bitmap);
  if (!png) std::abort();
  return Base64Encode(*png);
}

}  // namespace pennywhim::bench
