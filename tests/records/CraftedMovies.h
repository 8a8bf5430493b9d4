#pragma once
// Hand-made movie streams whose frames all refer to one frame object, so a small file would
// expand into far more values than it holds: the hostile-input tests and the records benchmark
// read them.

#include <cstdint>
#include <vector>

namespace pennywhim::testing {

// `frames` references to one frame whose six bool[] members all refer to one array of `flags`
// flags (about `flags` bytes of file).
std::vector<std::uint8_t> SharedArrayMovie(std::int32_t frames, std::int32_t flags);

// `frames` references to one frame whose seven string[] members all refer to one array of
// `slots` references to one string of `text_bytes` bytes; the title takes `title_bytes`.
std::vector<std::uint8_t> SharedStringMovie(std::int32_t frames, std::int32_t slots,
                                            std::size_t text_bytes, std::size_t title_bytes);

}  // namespace pennywhim::testing
