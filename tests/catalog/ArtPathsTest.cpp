/*
 * Checks how item codes and positions turn into art paths, how single characters of a code choose
 * categories and layers, and how colour strings are read. The tests compare returned values and
 * open no files, so the expected strings are the naming contract. Much of it rests on
 * five-character codes: a letter, three digits and a last character that selects a variant, a
 * layer set or animation.
 */
#include "catalog/ArtPaths.h"

#include <gtest/gtest.h>

#include "catalog/HtmlColor.h"
#include "catalog/ItemCodes.h"

namespace pennywhim {
namespace {

TEST(ArtPaths, BuildsEveryPathFromCategoryCodeAndPosition) {
  struct Case {
    std::string built, expected;
  };
  // FormatIndex3 pads to three digits but does not cut, so 1234 keeps four, and -1 becomes -001
  // because the sign stands outside the padding. A variant replaces the fifth character, so F0010
  // with L gives F001L, while a still sprite name appends 0 to the padded position, so 120 gives
  // B1200. Scene tables count from 1, which gives SceneB.
  const Case cases[] = {
      {FormatIndex3(7), "007"},
      {FormatIndex3(123), "123"},
      {FormatIndex3(1234), "1234"},
      {FormatIndex3(-1), "-001"},
      {AvatarTablePath(0), "Data/AvatarA"},
      {AvatarTablePath(20), "Data/AvatarU"},
      {PaletteTablePath(5), "Data/ColorF"},
      {SceneTablePath(1), "Data/SceneB"},
      {SceneTablePath(6), "Data/SceneG"},
      {AvatarMainSprite('F', "F0010"), "Images/Avatar/F/F0010"},
      {AvatarVariantSprite('F', "F0010", "L"), "Images/Avatar/F/F001L"},
      {AvatarVariantSprite('I', "I003U", "H"), "Images/Avatar/I/I003H"},
      {LowerBodySprite(true), "Images/Avatar/BodyL"},
      {LowerBodySprite(false), "Images/Avatar/BodyP"},
      {SceneStillSpriteName('B', 0), "B0000"},
      {SceneStillSpriteName('B', 120), "B1200"},
      {SceneStillSpriteName('B', 129), "B1290"},
      {SceneStillSpriteName('D', 7), "D0070"},
      {SceneStillImage('E', "E0030"), "Images/Scene/E/E0030"},
      {SceneAnimation('C', "C0121"), "ImagesAni/C/C0121"},
      {PresetTemplate(12), "Prefab/Theme/Image_12"},
      {PresetTemplate(0), "Prefab/Theme/Image_0"},
      {SceneButtonImage('H', 12), "ClothesButtons/Scene/H/012"},
      {AvatarButtonImage('R', 5), "ClothesButtons/Avatar/R/005"},
      {ColorButtonImage('D', -1), "ClothesButtons/Color/D/-001"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(ArtPaths, BackgroundsAreColoursStillOrAnimatedImages) {
  EXPECT_EQ(BackgroundImage("#8fd3ff"), std::nullopt);
  // The leading # is enough to make a background a colour, even with no digits behind it.
  EXPECT_EQ(BackgroundImage("#"), std::nullopt);
  EXPECT_EQ(BackgroundImage("G0030"), "Images/Scene/G/G0030");
  EXPECT_EQ(BackgroundImage("G0411"), "ImagesAni/G/G0411");
}

TEST(ArtPaths, VariantsFollowTheCategory) {
  // Joins the suffixes in list order, so a reordered list fails as well as an incomplete one. The
  // indexed checks below need that order: in category 1, entry 3 is K and entry 4 is M.
  auto suffixes = [](int category) {
    std::string all;
    for (const auto& v : AvatarVariants(category)) all += v.suffix;
    return all;
  };
  EXPECT_EQ(suffixes(0), "");
  EXPECT_EQ(suffixes(1), "BSTKM");
  EXPECT_EQ(suffixes(3), "SLMU");
  EXPECT_EQ(suffixes(5), "WSLA");
  EXPECT_EQ(suffixes(7), "SLA");
  EXPECT_EQ(suffixes(10), "HS");
  EXPECT_EQ(suffixes(11), "");
  EXPECT_EQ(AvatarVariants(1)[3].presence, VariantPresence::kAlways);
  EXPECT_EQ(AvatarVariants(1)[4].presence, VariantPresence::kIfPresent);
  EXPECT_EQ(AvatarVariants(8)[1].presence, VariantPresence::kWithPrevious);
}

TEST(ItemCodes, FirstLetterAndFifthCharacterRules) {
  EXPECT_EQ(ShirtCategoryOfCode("I001D"), 8);
  EXPECT_EQ(ShirtCategoryOfCode("J001U"), 9);
  EXPECT_EQ(ShirtCategoryOfCode("K001D"), 10);
  // An unknown first letter falls through to the last category of its group, 10 for shirts and 12
  // for pants.
  EXPECT_EQ(ShirtCategoryOfCode("Z001D"), 10);
  EXPECT_EQ(PantsCategoryOfCode("L0020"), 11);
  EXPECT_EQ(PantsCategoryOfCode("M0020"), 12);
  EXPECT_EQ(PantsCategoryOfCode("X0020"), 12);

  EXPECT_EQ(ShirtLayerSetOfCode("I001D"), ShirtLayerSet::kLower);
  EXPECT_EQ(ShirtLayerSetOfCode("I001U"), ShirtLayerSet::kUpper);
  EXPECT_EQ(ShirtLayerSetOfCode("I0010"), ShirtLayerSet::kKeep);
  // With four characters there is no fifth to read, and the answer is the same as for a fifth
  // character that is neither D nor U.
  EXPECT_EQ(ShirtLayerSetOfCode("I001"), ShirtLayerSet::kKeep);

  EXPECT_TRUE(HatIsInFront("R004U"));
  EXPECT_FALSE(HatIsInFront("R004D"));
  EXPECT_FALSE(HatIsInFront("R004u"));

  EXPECT_FALSE(SceneCodeIsAnimated("B0120"));
  EXPECT_TRUE(SceneCodeIsAnimated("B0121"));
  EXPECT_FALSE(SceneCodeIsAnimated("B01"));  // too short to carry the flag
  EXPECT_EQ(CodeStem("F0010"), "F001");
}

TEST(HtmlColor, ParsesSixOrEightDigitsAndFallsBackToTransparentBlack) {
  EXPECT_EQ(ParseHtmlColor("#FF8000"), (Rgba8{255, 128, 0, 255}));
  EXPECT_EQ(ParseHtmlColor("#ff800080"), (Rgba8{255, 128, 0, 128}));
  // Five and seven digits, a trailing space and colour names are all refused. TryParseHtmlColor
  // reports the refusal, while ParseHtmlColor returns transparent black, which a caller cannot
  // tell from a colour written that way.
  for (const char* bad : {"", "#", "FF8000", "#FF800", "#FF80000", "#GG8000", "#FF8000 ", "red"}) {
    EXPECT_EQ(TryParseHtmlColor(bad), std::nullopt) << bad;
    EXPECT_EQ(ParseHtmlColor(bad), (Rgba8{0, 0, 0, 0})) << bad;
  }
}

}  // namespace
}  // namespace pennywhim
