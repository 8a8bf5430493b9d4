#pragma once
// Turns text and a style into a TextLayout: clusters, font choice by coverage, line breaking,
// alignment and best fit.
//
// Line breaking:
// - after spaces (spaced scripts, Korean, Thai between phrases); spaces hang at the line end; not
//   before "?", "!", ":", ";", "»" nor after "«" across a space (French spacing);
// - before and after ideographs, kana and emoji, except before closing punctuation, small kana
//   and the prolonged sound mark, and after opening punctuation, and not inside a run of katakana
//   (a loanword or a name: "フレンズ" stays whole);
// - between two Thai words, found with a dictionary (WordBreaks.h); without one between any two
//   Thai clusters, except after a leading vowel (เ แ โ ใ ไ) and before a following vowel
//   (ะ า ำ ๅ ๆ ฯ), which belong to the syllable before;
// - after a "/" inside a word, so a folder path wraps between its folder names (not before a
//   digit, nor after a leading slash or inside "//");
// - anywhere between clusters when a single word is wider than the line.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextStyle.h"

namespace pw::text {

class LayoutEngine {
 public:
  explicit LayoutEngine(FontLibrary& fonts) : fonts_(fonts) {}

  TextLayout Layout(std::string_view text, const TextStyle& style, TextBox box);

 private:
  struct Cluster {
    size_t begin = 0, end = 0;
    int face = -1;  // -1: draws nothing (controls, line breaks)
    Script script = Script::kCommon;
    char32_t first = 0;
    bool space = false;
    bool hard_break = false;
    bool control = false;
    bool missing = false;
    bool ideographic = false;
    bool thai = false;
    bool thai_word_start = false;  // a Thai word starts here, inside a run of Thai
    bool katakana = false;
    bool no_break_before = false;
    bool no_break_after = false;
    float width = 0;
    float rise = 0;
    float drop = 0;
  };
  struct Prepared {
    std::string text;
    std::vector<Cluster> clusters;
    std::vector<bool> break_before;  // a soft break is allowed before cluster i
    int primary_face = -1;
  };

  Prepared Prepare(std::string_view text, int language);
  static void MarkThaiWordStarts(Prepared& prepared);
  int ChooseFace(const std::vector<char32_t>& cps, Script script, int previous_face,
                 const std::vector<int>& chain, bool& missing);
  TextLayout LayoutAtSize(Prepared& prepared, const TextStyle& style, TextBox box, int pixel_size);

  FontLibrary& fonts_;
};

}  // namespace pw::text
