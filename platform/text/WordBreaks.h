#pragma once
// Word boundaries inside text written without spaces between words. Thai is the one such script
// among our languages: a line may only break between two of its words, and finding them takes a
// dictionary. The dictionary and its segmenter come from libthai (with libdatrie); this file is
// the one place the text engine reaches it, so a build for another platform links its own build
// of the same library here and nothing else changes.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace pw::text {

// The byte offsets strictly inside `thai` (UTF-8 holding a run of Thai letters and marks) where a
// new word starts, in order. Empty optional when no dictionary could be opened: the caller then
// falls back to breaking between syllable clusters.
std::optional<std::vector<size_t>> ThaiWordStarts(std::string_view thai);

}  // namespace pw::text
