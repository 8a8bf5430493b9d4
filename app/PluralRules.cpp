/*
 * Maps a count and a language code to a plural category, and a category to the ending of a text
 * key. The region or script part of the code is ignored.
 */
#include "app/PluralRules.h"

namespace pennywhim {
namespace {

// The language part of a code: "pt" of "pt-BR", "zh" of "zh-Hans".
std::string_view LanguageOf(std::string_view code) {
  const std::size_t dash = code.find_first_of("-_");
  return dash == std::string_view::npos ? code : code.substr(0, dash);
}

// Zero is excluded by hand because 0 % 1000000 is also 0. 2000000 passes, 1500000 does not.
bool IsMillions(long long n) { return n != 0 && n % 1000000 == 0; }

}  // namespace

PluralCategory PluralOf(std::string_view language_code, long long count) {
  const std::string_view language = LanguageOf(language_code);
  // The sign plays no part: -1 takes the form of 1.
  const long long n = count < 0 ? -count : count;
  if (language == "en" || language == "de") {
    return n == 1 ? PluralCategory::One : PluralCategory::Other;
  }
  if (language == "es" || language == "it") {
    if (n == 1) return PluralCategory::One;
    return IsMillions(n) ? PluralCategory::Many : PluralCategory::Other;
  }
  // French and (Brazilian) Portuguese count 0 with 1.
  if (language == "fr" || language == "pt") {
    if (n == 0 || n == 1) return PluralCategory::One;
    return IsMillions(n) ? PluralCategory::Many : PluralCategory::Other;
  }
  if (language == "ru") {
    // 21 ends in 1 and gives One, 22 gives Few. The teens are exceptions caught by the last two
    // digits: 11 and 12 both fall through to Many, as do 5 and 0.
    const long long last = n % 10, last_two = n % 100;
    if (last == 1 && last_two != 11) return PluralCategory::One;
    if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14)) return PluralCategory::Few;
    return PluralCategory::Many;
  }
  // Japanese, Korean, Chinese, Thai, Vietnamese, Indonesian.
  return PluralCategory::Other;
}

// Zero and Two have endings here although PluralOf never returns them.
std::string_view PluralSuffix(PluralCategory category) {
  switch (category) {
    case PluralCategory::Zero:
      return "zero";
    case PluralCategory::One:
      return "one";
    case PluralCategory::Two:
      return "two";
    case PluralCategory::Few:
      return "few";
    case PluralCategory::Many:
      return "many";
    case PluralCategory::Other:
      break;
  }
  return "";
}

}  // namespace pennywhim
