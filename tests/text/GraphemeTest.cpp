/*
 * Checks the splitting of UTF-8 text into the characters a reader sees, with positions given as
 * byte offsets. A table compares the clusters with ones written out by hand. The walking tests
 * then take the full boundary list as reference and hold the single-step, snapping and query
 * functions to it, over the samples and over random joins of awkward pieces. The last test edits
 * text under a limit that counts clusters, not bytes.
 */
#include "platform/text/Grapheme.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/text/LanguageSamples.h"

namespace pw::text {
namespace {

std::vector<std::string> Clusters(std::string_view text) {
  std::vector<std::string> out;
  const std::vector<size_t> b = GraphemeBoundaries(text);
  for (size_t i = 0; i + 1 < b.size(); ++i) out.emplace_back(text.substr(b[i], b[i + 1] - b[i]));
  return out;
}

using V = std::vector<std::string>;

TEST(Grapheme, ClusterBoundaries) {
  struct Case {
    const char* name;
    std::string text;
    V expected;
  };
  // Flag letters pair off from the left, so five of them make two flags and a single letter. The
  // literal with the invalid byte is split in two because a hex escape would take the following b
  // as another digit.
  const Case cases[] = {
      {"combining acute", "e\u0301x", {"e\u0301", "x"}},
      {"two combining marks", "a\u0323\u0302b", {"a\u0323\u0302", "b"}},
      {"thai tone over upper vowel", "ที่นี่", {"ที่", "นี่"}},
      {"thai sara am joins", "น้ำใจ", {"น้ำ", "ใ", "จ"}},
      {"thai leading vowel stands alone", "เด็ก", {"เ", "ด็", "ก"}},
      {"thai lower vowel and tone", "ปู่", {"ปู่"}},
      {"vietnamese precomposed", "Tiếng", {"T", "i", "ế", "n", "g"}},
      {"vietnamese decomposed stack", "A\u0302\u0301n", {"A\u0302\u0301", "n"}},
      {"hangul jamo LVT", "\u1100\u1161\u11A8\uAC00", {"\u1100\u1161\u11A8", "\uAC00"}},
      {"hangul syllable plus trailing jamo", "\uAC00\u11A8", {"\uAC00\u11A8"}},
      {"crlf is one", "a\r\nb", {"a", "\r\n", "b"}},
      {"lf cr is two", "\n\r", {"\n", "\r"}},
      {"zwj family", "👨‍👩‍👧x", {"👨‍👩‍👧", "x"}},
      {"skin tone modifier", "👍🏽👍", {"👍🏽", "👍"}},
      {"flag pairs", "🇹🇭🇯🇵🇰", {"🇹🇭", "🇯🇵", "🇰"}},
      {"emoji variation selector", "❤️a", {"❤️", "a"}},
      {"keycap", "#️⃣1", {"#️⃣", "1"}},
      {"zwj after a letter does not join", "a\u200Db", {"a\u200D", "b"}},
      {"tab is a control", "a\tb", {"a", "\t", "b"}},
      {"invalid byte is its own character",
       "a\xFF"
       "b",
       {"a", "\xFF", "b"}},
      {"a mark joins a replaced byte like any base", "a\xFF\xCC\x81", {"a", "\xFF\xCC\x81"}},
      {"kana voiced mark", "か\u3099き", {"か\u3099", "き"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Clusters(c.text), c.expected) << c.name;
    // The count must agree with the split without building the pieces.
    EXPECT_EQ(CountGraphemes(c.text), c.expected.size()) << c.name;
  }
}

// Walking forward and backward visits the same boundaries, and every other offset snaps back to
// the boundary before it.
void CheckWalks(std::string_view text) {
  const std::vector<size_t> bounds = GraphemeBoundaries(text);
  std::vector<size_t> forward{0};
  for (size_t at = 0; at < text.size();) {
    const size_t next = NextGraphemeBoundary(text, at);
    // A step that does not advance would loop for ever, so the walk stops here.
    ASSERT_GT(next, at);
    forward.push_back(next);
    at = next;
  }
  EXPECT_EQ(forward, bounds) << text;
  std::vector<size_t> backward{text.size()};
  for (size_t at = text.size(); at > 0;) {
    const size_t previous = PreviousGraphemeBoundary(text, at);
    ASSERT_LT(previous, at);
    // Inserting at the front keeps the list ascending, so it can be compared with the reference as
    // it is.
    backward.insert(backward.begin(), previous);
    at = previous;
  }
  EXPECT_EQ(backward, bounds) << text;
  // Index of the last boundary at or before offset. With boundaries 0, 3, 4, offsets 1 and 2 must
  // snap to 0. The end of the text is tried too, as it is a boundary itself.
  size_t b = 0;
  for (size_t offset = 0; offset <= text.size(); ++offset) {
    while (b + 1 < bounds.size() && bounds[b + 1] <= offset) ++b;
    EXPECT_EQ(SnapToGraphemeBoundary(text, offset), bounds[b]) << text << " @" << offset;
    EXPECT_EQ(IsGraphemeBoundary(text, offset), bounds[b] == offset) << text << " @" << offset;
  }
}

TEST(Grapheme, ForwardAndBackwardWalksAgree) {
  for (std::string_view sample : samples::kLanguageSamples) CheckWalks(sample);
  CheckWalks(samples::kMixedLine);
  CheckWalks("line one\r\nline two\n\nที่\n👨‍👩‍👧\r\n");
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 rng(11);
  const char* pieces[] = {"a",
                          "\xCC\x81",
                          "\r",
                          "\n",
                          "\xE2\x80\x8D",
                          "\xF0\x9F\x91\xA8",
                          "\xF0\x9F\x87\xB9",
                          "\xE0\xB8\xB5",
                          "\xFF",
                          "\xE1\x84\x80",
                          " "};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // Takes 0 to 11 pieces, so the empty text comes up as well.
    for (int i = rng() % 12; i > 0; --i) text += pieces[rng() % std::size(pieces)];
    CheckWalks(text);
  }
}

TEST(Grapheme, EditsNeverExceedTheLimit) {
  struct Case {
    const char* name;
    std::string current;
    // Byte range of current that is replaced; equal values only insert.
    size_t from, to;
    std::string insertion;
    // Counted in clusters, while caret is a byte offset into the result.
    size_t limit;
    std::string expected;
    size_t caret;
    bool clipped;
  };
  // In "replace a selection", h and o remain and use two of the five places, so three of the four
  // new letters fit and the caret lands at 1 + 3 = 4. Each invalid byte turns into U+FFFD, which
  // takes 3 bytes but one place: 1 + 3 + 3 = 7.
  const Case cases[] = {
      {"typing within the limit", "ab", 2, 2, "c", 5, "abc", 3, false},
      {"paste clipped at the limit", "abc", 3, 3, "defgh", 5, "abcde", 5, true},
      {"thai cluster counts once", "ab", 2, 2, "ที่", 3, "abที่", 2 + 9, false},
      {"mark joining the letter before adds nothing", "ab", 2, 2, "\u0301", 2, "ab\u0301", 4,
       false},
      {"emoji family refused whole", "ab", 2, 2, "👨‍👩‍👧", 2, "ab", 2, true},
      {"insert in the middle", "ad", 1, 1, "bcx", 3, "abd", 2, true},
      {"replace a selection", "hello", 1, 4, "ELLO", 5, "hELLo", 4, true},
      {"invalid bytes are replaced, then counted", "a", 1, 1, "\xFF\xFEx", 3, "a\uFFFD\uFFFD", 7,
       true},
      {"zero means no limit", "", 0, 0, "any length at all", 0, "any length at all", 17, false},
      {"text over the limit only shrinks", "abcdef", 6, 6, "x", 3, "abc", 3, true},
  };
  for (const Case& c : cases) {
    const LimitedEdit edit = ReplaceWithinLimit(c.current, c.from, c.to, c.insertion, c.limit);
    EXPECT_EQ(edit.text, c.expected) << c.name;
    EXPECT_EQ(edit.caret, c.caret) << c.name;
    EXPECT_EQ(edit.clipped, c.clipped) << c.name;
    // A limit of 0 means unlimited, so there is no bound to check.
    if (c.limit > 0) {
      EXPECT_LE(CountGraphemes(edit.text), c.limit) << c.name;
    }
  }
  // Two clusters here are six code points and 18 bytes.
  EXPECT_EQ(TruncateToGraphemes("ที่นี่abc", 2), "ที่นี่");
}

}  // namespace
}  // namespace pw::text
