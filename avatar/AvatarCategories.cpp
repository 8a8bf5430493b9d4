/*
 * Answers questions about avatar categories from fixed tables and ranges: node names, what can be
 * taken off, layer parts with their two orders, and icon names. LayerOrdersOf uses the part's
 * number as a row index, so the enum and its table must keep the same order.
 */
#include "avatar/AvatarCategories.h"

#include <cstdio>

#include "catalog/ItemCodes.h"

namespace pennywhim {

std::string_view MainNodeName(int category) {
  // Indexed by category, so the repeated shirt and pants names must stay or later entries shift. A
  // list that is too short still compiles and leaves empty names at the end.
  static constexpr std::array<std::string_view, kAvatarCategoryCount> kNames = {
      "GO_Eyebrow",   "GO_Eye",      "GO_Mouth",  "GO_FaceB",    "GO_FaceAdorment", "GO_HairFrontB",
      "GO_HairBackB", "GO_HairAddB", "GO_ShirtB", "GO_ShirtB",   "GO_ShirtB",       "GO_Pants",
      "GO_Pants",     "GO_Socks",    "GO_Shoes",  "GO_Necklace", "GO_Earring",      "GO_Hat",
      "GO_Glass",     "GO_Wing",     "GO_Tail"};
  if (category < 0 || category >= kAvatarCategoryCount) return {};
  return kNames[static_cast<std::size_t>(category)];
}

bool IsShirt(int category) { return category >= kShirtCategoryI && category <= kShirtCategoryK; }

bool IsPants(int category) { return category == kPantsCategoryL || category == kPantsCategoryM; }

bool CanTakeOff(int category) {
  // Needed because the test below only names exceptions and would accept an unknown number.
  if (category < 0 || category >= kAvatarCategoryCount) return false;
  return category != kCategoryEyebrows && category != kCategoryEyes && category != kCategoryFace &&
         !IsShirt(category);
}

std::optional<LayerPart> LayerPartOf(int category) {
  // Shirts answer with the pants' part as well, since the pants' order decides which of the two is
  // in front.
  if (IsShirt(category) || IsPants(category)) return LayerPart::kPants;
  switch (category) {
    case kCategoryShoes:
      return LayerPart::kShoes;
    case kCategoryNecklace:
      return LayerPart::kNecklace;
    case kCategoryEarring:
      return LayerPart::kEarring;
    case kCategoryGlasses:
      return LayerPart::kGlass;
    case kCategoryWings:
      return LayerPart::kWing;
    default:
      return std::nullopt;
  }
}

const LayerOrders& LayerOrdersOf(LayerPart part) {
  // Read together: pants 18 sit behind every shirt and 41 in front of it; shoes 17 behind the
  // pants either way, 42 in front; wings at 1 go further back than at 12.
  static constexpr std::array<LayerOrders, kLayerPartCount> kOrders = {{{"GO_Pants", 18, 41},
                                                                        {"GO_Shoes", 17, 42},
                                                                        {"GO_Necklace", 19, 43},
                                                                        {"GO_Earring", 44, 51},
                                                                        {"GO_Glass", 45, 52},
                                                                        {"GO_Wing", 12, 1}}};
  // Unchecked: `part` must be a real enumerator below kLayerPartCount.
  return kOrders[static_cast<std::size_t>(part)];
}

namespace {

std::string Three(int n) {
  char text[8];
  // Pads to three digits, so 7 becomes "007"; longer numbers keep their digits.
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

}  // namespace

std::string TabSprite(int category, bool selected) {
  // Each category owns an even and odd pair: 5 gives "010" plain and "011" selected.
  return Three(2 * category + (selected ? 1 : 0));
}

std::string ColorTabIcon(int tab, bool selected) {
  // Pairs start at 71, so here the odd number is the plain icon: tab 2 gives "075", selected
  // "076".
  return Three(71 + 2 * tab + (selected ? 1 : 0));
}

}  // namespace pennywhim
