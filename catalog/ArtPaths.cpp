/*
 * Turns categories, letters, codes and indexes into the resource paths of tables, sprites,
 * animations, templates and buttons, and tells which extra sprites an avatar category has. The
 * functions keep no changing state and only build text: none of them checks that a resource
 * exists. Tables are reached by category number, which is first mapped to a letter, while pictures
 * take the letter directly. The suffixes listed by AvatarVariants are the kind AvatarVariantSprite
 * appends, and the presence beside each says whether that sprite can be missing.
 */
#include "catalog/ArtPaths.h"

#include <array>
#include <cstdio>

#include "catalog/ItemCodes.h"

namespace pennywhim {

// Pads to at least three digits and never cuts: 7 gives "007", 1234 stays "1234".
std::string FormatIndex3(int index) {
  // The sign does not count towards the three digits: -1 is "-001", not "-01".
  char text[16];
  // Widened before the minus, because negating the lowest int would overflow.
  const long long magnitude = index < 0 ? -static_cast<long long>(index) : index;
  std::snprintf(text, sizeof text, "%s%03lld", index < 0 ? "-" : "", magnitude);
  return text;
}

std::string AvatarTablePath(int category) {
  return std::string("Data/Avatar") + AvatarCategoryLetter(category);
}

std::string PaletteTablePath(int palette) {
  return std::string("Data/Color") + PaletteLetter(palette);
}

std::string SceneTablePath(int category) {
  return std::string("Data/Scene") + SceneCategoryLetter(category);
}

std::string AvatarMainSprite(char letter, std::string_view code) {
  // The std::string has to come first: a literal plus a char would move the pointer instead of
  // appending the letter.
  return std::string("Images/Avatar/") + letter + "/" + std::string(code);
}

std::string AvatarVariantSprite(char letter, std::string_view code, std::string_view suffix) {
  // The suffix follows the code's stem, not the whole code that AvatarMainSprite uses.
  return std::string("Images/Avatar/") + letter + "/" + CodeStem(code) + std::string(suffix);
}

std::string LowerBodySprite(bool pantsWorn) {
  return pantsWorn ? "Images/Avatar/BodyL" : "Images/Avatar/BodyP";
}

// The spans view static arrays, so they stay valid after the return. Keep the order of entries:
// kWithPrevious ties an entry to the one just before it. A category without variants gets an empty
// span.
std::span<const AvatarVariant> AvatarVariants(int category) {
  static constexpr std::array<AvatarVariant, 5> kEyes = {{{"B", VariantPresence::kAlways},
                                                          {"S", VariantPresence::kAlways},
                                                          {"T", VariantPresence::kAlways},
                                                          {"K", VariantPresence::kAlways},
                                                          {"M", VariantPresence::kIfPresent}}};
  static constexpr std::array<AvatarVariant, 1> kMouth = {{{"M", VariantPresence::kIfPresent}}};
  static constexpr std::array<AvatarVariant, 4> kFace = {{{"S", VariantPresence::kAlways},
                                                          {"L", VariantPresence::kAlways},
                                                          {"M", VariantPresence::kIfPresent},
                                                          {"U", VariantPresence::kIfPresent}}};
  static constexpr std::array<AvatarVariant, 4> kFrontHair = {{{"W", VariantPresence::kAlways},
                                                               {"S", VariantPresence::kAlways},
                                                               {"L", VariantPresence::kAlways},
                                                               {"A", VariantPresence::kIfPresent}}};
  static constexpr std::array<AvatarVariant, 3> kHair = {{{"S", VariantPresence::kAlways},
                                                          {"L", VariantPresence::kAlways},
                                                          {"A", VariantPresence::kIfPresent}}};
  // A shirt's skin part "H" comes with its shade "S"; both only where the item has them.
  static constexpr std::array<AvatarVariant, 2> kShirt = {
      {{"H", VariantPresence::kIfPresent}, {"S", VariantPresence::kWithPrevious}}};
  switch (category) {
    case 1:
      return kEyes;
    case 2:
      return kMouth;
    case 3:
      return kFace;
    case 5:
      return kFrontHair;
    case 6:
    case 7:
      return kHair;
    case kShirtCategoryI:
    case kShirtCategoryJ:
    case kShirtCategoryK:
      return kShirt;
    default:
      return {};
  }
}

std::string SceneStillSpriteName(char letter, int index) {
  // A bare name without a folder: letter B and index 12 give "B0120".
  return std::string(1, letter) + FormatIndex3(index) + "0";
}

std::string SceneStillImage(char letter, std::string_view code) {
  return std::string("Images/Scene/") + letter + "/" + std::string(code);
}

std::string SceneAnimation(char letter, std::string_view code) {
  return std::string("ImagesAni/") + letter + "/" + std::string(code);
}

std::optional<std::string> BackgroundImage(std::string_view code) {
  // A colour code has no picture, so it must be caught before a path is made from it.
  if (IsColorCode(code)) return std::nullopt;
  return SceneCodeIsAnimated(code) ? SceneAnimation('G', code) : SceneStillImage('G', code);
}

// The number is not padded here: preset 3 gives "Prefab/Theme/Image_3".
std::string PresetTemplate(int preset) { return "Prefab/Theme/Image_" + std::to_string(preset); }

// Buttons are found by index rather than item code: letter A and index 7 give
// "ClothesButtons/Avatar/A/007".
std::string AvatarButtonImage(char letter, int index) {
  return std::string("ClothesButtons/Avatar/") + letter + "/" + FormatIndex3(index);
}

std::string ColorButtonImage(char palette, int index) {
  return std::string("ClothesButtons/Color/") + palette + "/" + FormatIndex3(index);
}

std::string SceneButtonImage(char letter, int index) {
  return std::string("ClothesButtons/Scene/") + letter + "/" + FormatIndex3(index);
}

}  // namespace pennywhim
