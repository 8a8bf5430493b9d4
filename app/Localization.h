#pragma once
// The app's texts in its 14 languages, one table per language ("Text/Language_<index>":
// {"code": "ja", "strings": {"privacy": "...", ...}}). Every text is chosen by the language index
// at the moment it is shown; an index outside 0..13 shows English, and a text a language lacks
// falls back to its English text.

#include <array>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"

namespace pw {
class Resources;
}

namespace pennywhim {

class Localization {
 public:
  static constexpr int kLanguageCount = 14;

  // Reads the 14 tables. The English one is required; a missing or malformed other table shows
  // English in its place.
  static pw::Result<Localization> Load(pw::Resources& resources);
  // From parsed tables (index = language); the English table must be an object with "strings".
  static pw::Result<Localization> FromTables(
      const std::array<nlohmann::json, kLanguageCount>& tables);

  // The language whose texts an index shows.
  static int Effective(int language) {
    return language >= 0 && language < kLanguageCount ? language : 0;
  }

  // The text `key` in `language`; the key itself when even English lacks it (a visible fault
  // rather than an empty label).
  const std::string& Get(int language, std::string_view key) const;
  bool Has(int language, std::string_view key) const;
  // The form of a counted text `key` that `count` takes in `language` (PluralRules.h):
  // "<key>.one", "<key>.few", ... when the language has that form, else "<key>" itself. A
  // language without the text at all shows English, chosen by English's rules.
  const std::string& GetCounted(int language, std::string_view key, long long count) const;
  const std::string& Code(int language) const { return codes_[Effective(language)]; }

 private:
  using Strings = std::map<std::string, std::string, std::less<>>;
  std::array<Strings, kLanguageCount> strings_;
  std::array<std::string, kLanguageCount> codes_;
  mutable std::map<std::string, std::string, std::less<>> missing_;
};

}  // namespace pennywhim
