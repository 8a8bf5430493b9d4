#pragma once
// Rules read from item codes: letter, stem, and the fifth character of shirts, hats and scene
// items.

#include <string>
#include <string_view>

#include "catalog/CatalogTables.h"

namespace pennywhim {

// Avatar categories that the code's first letter decides when a saved avatar is read back.
inline constexpr int kShirtCategoryI = 8;
inline constexpr int kShirtCategoryJ = 9;
inline constexpr int kShirtCategoryK = 10;
inline constexpr int kPantsCategoryL = 11;
inline constexpr int kPantsCategoryM = 12;

inline constexpr int kAvatarCategoryCount = 21;
inline constexpr int kPaletteCount = 6;
inline constexpr int kSceneTableCount = 6;  // scene categories 1..6, letters B..G

// Position of the first entry whose code equals `code` exactly (ordinal); 0 when none does,
// so an item that vanished from the catalogue falls back to the category's first item.
int FindCodePosition(const AvatarData& table, std::string_view code);
int FindCodePosition(const SceneData& table, std::string_view code);

// The first four characters, from which variant sprite names are formed.
std::string CodeStem(std::string_view code);

// "I" → 8, "J" → 9, anything else → 10.
int ShirtCategoryOfCode(std::string_view code);
// "L" → 11, anything else → 12.
int PantsCategoryOfCode(std::string_view code);

enum class ShirtLayerSet { kKeep, kLower, kUpper };
// Fifth character "D" picks the lower draw-order set, "U" the upper; anything else (or a short
// code) keeps the draw order the previous shirt left.
ShirtLayerSet ShirtLayerSetOfCode(std::string_view code);

// A hat whose fifth character is "U" is drawn in front of the hair; every other hat behind.
bool HatIsInFront(std::string_view code);

// Fifth character "0" marks a still scene item; anything else an animated one.
bool SceneCodeIsAnimated(std::string_view code);

// Background codes beginning with "#" are plain colours, not images.
bool IsColorCode(std::string_view code);

char AvatarCategoryLetter(int category);  // 0..20 → 'A'..'U'
char PaletteLetter(int palette);          // 0..5 → 'A'..'F'
char SceneCategoryLetter(int category);   // 1..7 → 'B'..'H'

}  // namespace pennywhim
