#pragma once
// The avatar's choices apart from the worn items: the mirror toggle and the mirror state of every
// category, the six layer values and the six colour indexes. The saved-avatar record copies these
// in and out; the rig shows them.

#include <array>

#include "avatar/AvatarCategories.h"
#include "catalog/ItemCodes.h"

namespace pennywhim {

inline constexpr int kPaletteSkin = 0;
inline constexpr int kPaletteHair = 1;
inline constexpr int kPaletteEye = 2;
inline constexpr int kPaletteEyeM = 3;
inline constexpr int kPaletteFaceM = 4;
inline constexpr int kPaletteMouthM = 5;
// Colour index of "no make-up", offered by the three make-up palettes only.
inline constexpr int kNoMakeUp = -1;

// Palette entries that make one colour choice: skin 2, hair 4, eyes 4, eye make-up 1, face
// make-up 2, mouth make-up 1.
int EntriesPerChoice(int palette);
bool AcceptsNone(int palette);

struct AvatarLook {
  bool bMirrorToggle = false;
  std::array<bool, kAvatarCategoryCount> bMirror{};

  // As the screen is entered.
  int iLayerWing = 0;
  int iLayerShoes = 0;
  int iLayerPants = 0;
  int iLayerNecklace = 1;
  int iLayerEarring = 0;
  int iLayerGlass = 1;

  int iColorSkinIndex = 0;
  int iColorHairIndex = 0;
  int iColorEyeIndex = 0;
  int iColorEyeMIndex = 0;
  int iColorFaceMIndex = 0;
  int iColorMouthMIndex = 0;

  int& Layer(LayerPart part);
  int Layer(LayerPart part) const;
  int& ColorIndex(int palette);
  int ColorIndex(int palette) const;
};

// A stored layer value as the rig reads it: 1 is 1, anything else (an old or damaged record) 0.
int ReadLayerValue(int value);

// A stored colour index as the rig reads it: a choice the palette has, -1 where the palette
// offers none, otherwise (an old or damaged record, a palette that shrank) choice 0.
int ReadColorIndex(int palette, int index, int choices);

}  // namespace pennywhim
