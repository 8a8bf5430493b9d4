/*
 * Fills one map of texts per language and looks texts up by language index and key. Load passes
 * the base tables through FromTables, then merges the listed groups' texts into the same maps. Get
 * tries the language's own map, then English, then the key itself. Lookups return references into
 * the object, so it must outlive their use.
 */
#include "app/Localization.h"

#include "app/PluralRules.h"
#include "platform/resources/Resources.h"

namespace pennywhim {
namespace {

// Adds to out rather than replacing it, so tables can be merged; a key read twice keeps the later
// text. On false, out and code are untouched.
bool ReadStrings(const nlohmann::json& table, std::map<std::string, std::string, std::less<>>& out,
                 std::string& code) {
  if (!table.is_object() || !table.contains("strings") || !table["strings"].is_object()) {
    return false;
  }
  for (const auto& [key, value] : table["strings"].items()) {
    if (value.is_string()) out[key] = value.get<std::string>();
  }
  if (table.contains("code") && table["code"].is_string()) code = table["code"].get<std::string>();
  return true;
}

}  // namespace

pw::Result<Localization> Localization::FromTables(
    const std::array<nlohmann::json, kLanguageCount>& tables) {
  Localization texts;
  for (int i = 0; i < kLanguageCount; ++i) {
    bool ok = ReadStrings(tables[i], texts.strings_[i], texts.codes_[i]);
    if (!ok && i == 0) return pw::MakeError("the English text table is missing or malformed");
  }
  return texts;
}

pw::Result<Localization> Localization::Load(pw::Resources& resources) {
  std::array<nlohmann::json, kLanguageCount> tables;
  for (int i = 0; i < kLanguageCount; ++i) {
    auto table = resources.LoadTable("Text/Language_" + std::to_string(i));
    // A table that fails to load stays a null value, which ReadStrings rejects like a malformed
    // one.
    if (table) tables[i] = (*table)->json();
  }
  auto texts = FromTables(tables);
  if (!texts) return texts;
  // The work screens' groups ("Text/<Group>/Language_<index>"), as the cook listed them.
  if (resources.Exists("Text/Groups")) {
    auto index = resources.LoadTable("Text/Groups");
    if (index && (*index)->json().contains("groups") && (*index)->json()["groups"].is_array()) {
      for (const auto& group : (*index)->json()["groups"]) {
        if (!group.is_string()) continue;
        for (int i = 0; i < kLanguageCount; ++i) {
          auto table = resources.LoadTable("Text/" + group.get<std::string>() + "/Language_" +
                                           std::to_string(i));
          // A group's code is dropped, so the base table's code keeps choosing the plural rules.
          std::string ignored_code;
          if (table) ReadStrings((*table)->json(), texts->strings_[i], ignored_code);
        }
      }
    }
  }
  return texts;
}

bool Localization::Has(int language, std::string_view key) const {
  const Strings& s = strings_[Effective(language)];
  return s.find(key) != s.end();
}

const std::string& Localization::GetCounted(int language, std::string_view key,
                                            long long count) const {
  // A form is taken from the language's own table only: English's "one" must never stand in
  // for a language that has no such form.
  const int shown = Has(language, key) ? Effective(language) : 0;
  // Rules, form and fallback all use shown: a language without the plain key counts by English's
  // rules even if its table holds a form of that key.
  const std::string_view suffix = PluralSuffix(PluralOf(codes_[shown], count));
  if (!suffix.empty()) {
    const std::string form = std::string(key) + "." + std::string(suffix);
    const Strings& s = strings_[shown];
    if (auto it = s.find(form); it != s.end()) return it->second;
  }
  return Get(shown, key);
}

const std::string& Localization::Get(int language, std::string_view key) const {
  const Strings& s = strings_[Effective(language)];
  if (auto it = s.find(key); it != s.end()) return it->second;
  if (auto it = strings_[0].find(key); it != strings_[0].end()) return it->second;
  // The key is stored so that a reference can be returned; map entries do not move, and emplace
  // keeps one already there.
  auto [it, inserted] = missing_.emplace(std::string(key), std::string(key));
  return it->second;
}

}  // namespace pennywhim
