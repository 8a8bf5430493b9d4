#pragma once
// Character properties the text engine needs, reduced to what our 14 languages and text typed by
// users (emoji, accents, other scripts) call for. Tables are ranges derived from the Unicode
// character database; they cover the common blocks, not every rare script.

#include <cstdint>

namespace pw::text {

enum class GraphemeBreak : uint8_t {
  kOther,
  kCR,
  kLF,
  kControl,
  kExtend,
  kZWJ,
  kRegionalIndicator,
  kPrepend,
  kSpacingMark,
  kL,
  kV,
  kT,
  kLV,
  kLVT,
};

GraphemeBreak GraphemeBreakOf(char32_t cp);
bool IsExtendedPictographic(char32_t cp);

enum class Script : uint8_t {
  kCommon,     // spaces, digits, punctuation, symbols, emoji: take the script of their neighbours
  kInherited,  // combining marks: belong to the character they sit on
  kLatin,
  kGreek,
  kCyrillic,
  kThai,
  kLao,
  kHangul,
  kHan,  // ideographs together with kana and bopomofo: one font face shapes them alike
  kArabic,
  kHebrew,
  kDevanagari,
  kOther,
};

Script ScriptOf(char32_t cp);
// Four-letter ISO 15924 tag for the shaper ("Latn", "Thai", ...).
const char* ScriptTag(Script script);

// Default ignorables (joiners, variation selectors, tags): a font need not provide them.
bool IsDefaultIgnorable(char32_t cp);

// Line breaking classes, as far as our wrapping rules need them.
bool IsBreakingSpace(char32_t cp);     // a line may break after it; it hangs at the line end
bool IsIdeographicBreak(char32_t cp);  // CJK and emoji: a line may break before and after
bool IsNoBreakBefore(char32_t cp);     // closing punctuation, small kana, prolonged sound mark
bool IsNoBreakAfter(char32_t cp);      // opening punctuation
// Marks that French sets apart with a space and that still may not start a line ("? ! : ; »"),
// and the guillemet that may not end one with the space after it ("«").
bool IsNoBreakBeforeEvenAfterSpace(char32_t cp);
bool IsNoBreakAfterEvenBeforeSpace(char32_t cp);
bool IsThaiLeadingVowel(char32_t cp);
// Katakana letters and the prolonged sound mark: the loanwords and names written in them read as
// one word, so a line keeps a run of them whole where it can.
bool IsKatakanaWord(char32_t cp);
bool IsThaiFollowingVowel(char32_t cp);
bool IsHardLineBreak(char32_t cp);  // LF, CR, NEL, line and paragraph separators

}  // namespace pw::text
