#pragma once
// A record picture of random bytes, Base64 as stored: it compresses as little as a real PNG's
// bytes do, so encode, decode and archive figures are not flattered.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "records/Base64.h"

namespace pennywhim {

inline std::string RandomPicture(std::size_t bytes, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> data(bytes);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  return Base64Encode(data);
}

}  // namespace pennywhim
