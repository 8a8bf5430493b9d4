/*
 * Maps palette and layer numbers to the look's fields and brings stored values into range.
 */
#include "avatar/AvatarLook.h"

namespace pennywhim {

// Indexed by palette number; an unknown palette gives 1, so the result can be used as a divisor.
int EntriesPerChoice(int palette) {
  static constexpr std::array<int, kPaletteCount> kEntries = {2, 4, 4, 1, 2, 1};
  if (palette < 0 || palette >= kPaletteCount) return 1;
  return kEntries[static_cast<std::size_t>(palette)];
}

bool AcceptsNone(int palette) {
  return palette == kPaletteEyeM || palette == kPaletteFaceM || palette == kPaletteMouthM;
}

int& AvatarLook::Layer(LayerPart part) {
  switch (part) {
    case LayerPart::kPants:
      return iLayerPants;
    case LayerPart::kShoes:
      return iLayerShoes;
    case LayerPart::kNecklace:
      return iLayerNecklace;
    case LayerPart::kEarring:
      return iLayerEarring;
    case LayerPart::kGlass:
      return iLayerGlass;
    case LayerPart::kWing:
      // Wings share the final return, so every path yields a reference.
      break;
  }
  return iLayerWing;
}

// The cast holds only while the non-const overload selects a field without writing.
int AvatarLook::Layer(LayerPart part) const { return const_cast<AvatarLook*>(this)->Layer(part); }

int& AvatarLook::ColorIndex(int palette) {
  switch (palette) {
    case kPaletteHair:
      return iColorHairIndex;
    case kPaletteEye:
      return iColorEyeIndex;
    case kPaletteEyeM:
      return iColorEyeMIndex;
    case kPaletteFaceM:
      return iColorFaceMIndex;
    case kPaletteMouthM:
      return iColorMouthMIndex;
    // Skin and any unknown palette number share this field.
    default:
      return iColorSkinIndex;
  }
}

int AvatarLook::ColorIndex(int palette) const {
  return const_cast<AvatarLook*>(this)->ColorIndex(palette);
}

int ReadLayerValue(int value) { return value == 1 ? 1 : 0; }

// With 10 choices, 9 stays and 10 becomes 0; kNoMakeUp survives only for make-up palettes.
int ReadColorIndex(int palette, int index, int choices) {
  if (index == kNoMakeUp && AcceptsNone(palette)) return kNoMakeUp;
  return index >= 0 && index < choices ? index : 0;
}

}  // namespace pennywhim
