#pragma once
// The app's language index from a system locale.

#include <string_view>

namespace pw {

// Language indices the app knows; any other value shows English.
enum LanguageIndex : int {
  kLanguageEnglish = 0,
  kLanguageJapanese = 1,
  kLanguageKorean = 2,
  kLanguageChineseSimplified = 3,
  kLanguageChineseTraditional = 4,
  kLanguageFrench = 5,
  kLanguageGerman = 6,
  kLanguageSpanish = 7,
  kLanguagePortuguese = 8,
  kLanguageRussian = 9,
  kLanguageThai = 10,
  kLanguageVietnamese = 11,
  kLanguageItalian = 12,
  kLanguageIndonesian = 13,
};

// Maps a locale such as "th_TH", "pt-BR", "zh-Hant-TW" or "fr_FR.UTF-8@euro" to the language
// index. Chinese needs a script (Hans/Hant) or a region that implies one (CN/SG simplified,
// TW/HK/MO traditional); a bare "zh" gives English, as does every language the app lacks.
int LanguageIndexFromLocale(std::string_view locale);

}  // namespace pw
