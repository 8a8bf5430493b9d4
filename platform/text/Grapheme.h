#pragma once
// Grapheme clusters: what a reader sees as one character. A Thai consonant with its vowel and
// tone mark, a Vietnamese letter with stacked accents, a Hangul syllable typed as jamo, a flag
// and a family emoji joined by ZWJ are each one cluster. The caret moves, backspace deletes and
// the character limit counts by these clusters, so no mark is ever split from its base.
//
// The rules are the extended grapheme clusters of Unicode's text segmentation annex, without the
// Indic conjunct rule. Input need not be valid UTF-8: each ill-formed byte counts as one U+FFFD.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pw::text {

// Offset of the next cluster boundary after `offset` (text.size() at the end). `offset` is
// expected to be a boundary; any other offset is first moved back to one.
size_t NextGraphemeBoundary(std::string_view text, size_t offset);

// Offset of the cluster boundary before `offset` (0 at the start).
size_t PreviousGraphemeBoundary(std::string_view text, size_t offset);

// Every boundary from 0 to text.size(), both included (just {0} for empty text).
std::vector<size_t> GraphemeBoundaries(std::string_view text);

bool IsGraphemeBoundary(std::string_view text, size_t offset);

// The nearest boundary at or before `offset`.
size_t SnapToGraphemeBoundary(std::string_view text, size_t offset);

size_t CountGraphemes(std::string_view text);

// The longest prefix of `text` with at most `limit` clusters.
std::string_view TruncateToGraphemes(std::string_view text, size_t limit);

// Character limits count grapheme clusters (what the child sees as letters: "ที่" is one, an
// emoji family is one). A limit of 0 means no limit.
struct LimitedEdit {
  std::string text;      // the resulting text, never over the limit
  size_t caret = 0;      // byte offset just after the inserted part
  bool clipped = false;  // part of the insertion was refused
};

// Replaces bytes [from, to) of `current` with as much of `insertion` as the limit allows, taking
// whole clusters of the insertion from its start. Ill-formed UTF-8 in the insertion is replaced
// by U+FFFD first. Used for typing, pasting and committing an input method's composition alike.
LimitedEdit ReplaceWithinLimit(std::string_view current, size_t from, size_t to,
                               std::string_view insertion, size_t limit);

// The same with a test of the whole resulting text in place of a count (a field that stops where
// its box is full): whole clusters of the insertion are taken from its start while `holds` is
// true of the text they make. A text `holds` already refuses takes none of the insertion, though
// [from, to) is still replaced.
LimitedEdit ReplaceWhileHolds(std::string_view current, size_t from, size_t to,
                              std::string_view insertion,
                              const std::function<bool(const std::string&)>& holds);

}  // namespace pw::text
