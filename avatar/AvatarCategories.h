#pragma once
// What each of the 21 avatar categories is on the rig and on the screen: its main node, whether it
// can be taken off, which layer value its layer button switches, and the interface sprites of its
// tab. Category indices and letters are the catalogue's (0 eyebrows 'A' ... 20 tail 'U').

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pennywhim {

inline constexpr int kCategoryEyebrows = 0;
inline constexpr int kCategoryEyes = 1;
inline constexpr int kCategoryMouth = 2;
inline constexpr int kCategoryFace = 3;
inline constexpr int kCategoryFaceAdornment = 4;
inline constexpr int kCategoryHairFront = 5;
inline constexpr int kCategoryHairBack = 6;
inline constexpr int kCategoryHairAdd = 7;
inline constexpr int kCategorySocks = 13;
inline constexpr int kCategoryShoes = 14;
inline constexpr int kCategoryNecklace = 15;
inline constexpr int kCategoryEarring = 16;
inline constexpr int kCategoryHat = 17;
inline constexpr int kCategoryGlasses = 18;
inline constexpr int kCategoryWings = 19;
inline constexpr int kCategoryTail = 20;

// The six parts whose draw order the layer buttons switch between two values.
enum class LayerPart { kPants, kShoes, kNecklace, kEarring, kGlass, kWing };
inline constexpr int kLayerPartCount = 6;

// The node a category's items are put on (the three shirt kinds share "GO_ShirtB", the two pants
// kinds "GO_Pants").
std::string_view MainNodeName(int category);
bool IsShirt(int category);
bool IsPants(int category);
// Eyebrows, eyes, face and the shirts are always worn.
bool CanTakeOff(int category);
// The part whose layer value the category's layer button switches; none for the others.
std::optional<LayerPart> LayerPartOf(int category);

struct LayerOrders {
  std::string_view node;
  int order0;  // draw order at layer value 0
  int order1;  // at value 1
};
const LayerOrders& LayerOrdersOf(LayerPart part);

// Shirt draw orders of GO_ShirtH, GO_ShirtS, GO_ShirtB for the lower and the upper set.
inline constexpr std::array<int, 3> kShirtOrdersLower = {20, 21, 22};
inline constexpr std::array<int, 3> kShirtOrdersUpper = {38, 39, 40};
inline constexpr int kHatOrderFront = 53;
inline constexpr int kHatOrderBack = 2;

// Interface atlas and the sprite names the screen shows.
inline constexpr std::string_view kUiAtlas = "UI/UI";
std::string TabSprite(int category, bool selected);  // "000" ... "041"
inline constexpr std::string_view kDeleteOff = "060", kDeleteOn = "061";
inline constexpr std::string_view kLayerOff = "062", kLayerOn = "063";
inline constexpr std::string_view kMirrorOff = "058", kMirrorOn = "059";
std::string ColorTabIcon(int tab, bool selected);  // "071" ... "082"
inline constexpr std::string_view kColorTabBackOther = "083", kColorTabBackShown = "084";

}  // namespace pennywhim
