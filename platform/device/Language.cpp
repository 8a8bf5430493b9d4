/*
 * Turns a locale string into a language index by cutting off encoding and modifier, then looking
 * up the first subtag in lower case. Only Chinese needs the remaining subtags, which go to
 * ChineseIndex; elsewhere the region is ignored, so "pt_BR" and "pt_PT" give the same index. No
 * state is kept and no input is an error: empty or unknown text ends as English.
 */
#include "platform/device/Language.h"

#include <array>
#include <string>
#include <utility>

namespace pw {
namespace {

// Converts ASCII letters only, so the result does not depend on the C locale as std::tolower
// would.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

int ChineseIndex(std::string_view rest) {
  // Subtags after "zh": a 4-letter script wins over the region.
  int by_region = kLanguageEnglish;
  while (!rest.empty()) {
    std::size_t end = rest.find_first_of("-_");
    std::string tag = Lower(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (tag == "hans") return kLanguageChineseSimplified;
    if (tag == "hant") return kLanguageChineseTraditional;
    // English doubles as "no region seen yet", so the first known region stays. A script still
    // overrides it: "CN-Hant" notes simplified at "cn", then returns traditional at "hant".
    if (by_region == kLanguageEnglish) {
      if (tag == "cn" || tag == "sg") by_region = kLanguageChineseSimplified;
      if (tag == "tw" || tag == "hk" || tag == "mo") by_region = kLanguageChineseTraditional;
    }
  }
  return by_region;
}

}  // namespace

int LanguageIndexFromLocale(std::string_view locale) {
  // POSIX forms carry an encoding and a modifier: "de_DE.UTF-8@euro".
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::size_t end = locale.find_first_of("-_");
  std::string language = Lower(locale.substr(0, end));
  std::string_view rest =
      end == std::string_view::npos ? std::string_view() : locale.substr(end + 1);

  if (language == "zh") return ChineseIndex(rest);
  static constexpr std::array<std::pair<std::string_view, int>, 13> kLanguages = {{
      {"ja", kLanguageJapanese},
      {"ko", kLanguageKorean},
      {"fr", kLanguageFrench},
      {"de", kLanguageGerman},
      {"es", kLanguageSpanish},
      {"pt", kLanguagePortuguese},
      {"ru", kLanguageRussian},
      {"th", kLanguageThai},
      {"vi", kLanguageVietnamese},
      {"it", kLanguageItalian},
      {"id", kLanguageIndonesian},
      {"in", kLanguageIndonesian},  // the old code Java still reports for Indonesian
      {"en", kLanguageEnglish},
  }};
  for (const auto& [code, index] : kLanguages) {
    if (language == code) return index;
  }
  return kLanguageEnglish;
}

}  // namespace pw
