#pragma once
// The app's language index and what the text engine derives from it.

namespace pw::text {

enum class Language : int {
  kEnglish = 0,
  kJapanese = 1,
  kKorean = 2,
  kSimplifiedChinese = 3,
  kTraditionalChinese = 4,
  kFrench = 5,
  kGerman = 6,
  kSpanish = 7,
  kPortuguese = 8,
  kRussian = 9,
  kThai = 10,
  kVietnamese = 11,
  kItalian = 12,
  kIndonesian = 13,
};

inline constexpr int kLanguageCount = 14;

// Any index outside 0..13 shows English.
inline Language LanguageFromIndex(int index) {
  return index >= 0 && index < kLanguageCount ? static_cast<Language>(index) : Language::kEnglish;
}

// fontconfig language tag ("en", "ja", "zh-cn", ...).
inline const char* LanguageTag(Language language) {
  static const char* const kTags[kLanguageCount] = {"en", "ja", "ko", "zh-cn", "zh-tw", "fr", "de",
                                                    "es", "pt", "ru", "th",    "vi",    "it", "id"};
  return kTags[static_cast<int>(language)];
}

}  // namespace pw::text
