#pragma once
// Mono 16-bit PCM at one rate as float samples at another, through libswresample.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/Result.h"

namespace pw {

Result<std::vector<float>> ResampleMono(const std::int16_t* samples, std::size_t count,
                                        int from_rate, int to_rate);

}  // namespace pw
