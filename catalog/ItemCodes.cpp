/*
 * Reads the meaning packed into item codes and finds codes in the tables. The first character
 * selects a category or marks a colour, and the fifth one selects layers, hat placement or
 * animation. Codes that are too short or unknown fall back to a default instead of failing.
 */
#include "catalog/ItemCodes.h"

namespace pennywhim {
namespace {

// Returns the first row when no code matches and also when the table is empty, so a result of 0
// does not prove a match, nor that row 0 exists.
template <typename Table>
int FirstMatch(const Table& table, std::string_view code) {
  for (std::size_t i = 0; i < table.Llist.size(); ++i) {
    if (table.Llist[i].sCode == code) return static_cast<int>(i);
  }
  return 0;
}

char FifthCharacter(std::string_view code) { return code.size() >= 5 ? code[4] : '\0'; }

}  // namespace

int FindCodePosition(const AvatarData& table, std::string_view code) {
  return FirstMatch(table, code);
}

int FindCodePosition(const SceneData& table, std::string_view code) {
  return FirstMatch(table, code);
}

// "B1200" gives "B120"; a code shorter than four characters comes back whole.
std::string CodeStem(std::string_view code) { return std::string(code.substr(0, 4)); }

int ShirtCategoryOfCode(std::string_view code) {
  if (code.starts_with('I')) return kShirtCategoryI;
  if (code.starts_with('J')) return kShirtCategoryJ;
  return kShirtCategoryK;
}

int PantsCategoryOfCode(std::string_view code) {
  return code.starts_with('L') ? kPantsCategoryL : kPantsCategoryM;
}

ShirtLayerSet ShirtLayerSetOfCode(std::string_view code) {
  switch (FifthCharacter(code)) {
    case 'D':
      return ShirtLayerSet::kLower;
    case 'U':
      return ShirtLayerSet::kUpper;
    default:
      return ShirtLayerSet::kKeep;
  }
}

bool HatIsInFront(std::string_view code) { return FifthCharacter(code) == 'U'; }

// "B1200" has '0' in fifth place and is still; a four-character code also counts as still.
bool SceneCodeIsAnimated(std::string_view code) { return code.size() >= 5 && code[4] != '0'; }

bool IsColorCode(std::string_view code) { return code.starts_with('#'); }

// Category 0 gives 'A' and 20 gives 'U'. The range is not checked, so callers must pass a valid
// category.
char AvatarCategoryLetter(int category) { return static_cast<char>('A' + category); }
char PaletteLetter(int palette) { return static_cast<char>('A' + palette); }
char SceneCategoryLetter(int category) { return static_cast<char>('A' + category); }

}  // namespace pennywhim
