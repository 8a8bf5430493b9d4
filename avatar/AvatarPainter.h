#pragma once
// Tints the rig from the six palettes by the look's colour indexes. One colour choice is a run of
// consecutive palette entries (base, shade, line, highlight...); make-up layers are re-read from
// the worn eyes, face and mouth whenever their colour is applied.

#include <array>
#include <vector>

#include "catalog/CatalogTables.h"
#include "catalog/ItemCodes.h"
#include "platform/core/Color.h"

namespace pennywhim {

class AvatarRig;
struct AvatarLook;

class AvatarPainter {
 public:
  AvatarPainter(AvatarRig& rig, const std::array<ColorData, kPaletteCount>& palettes,
                AvatarLook& look);

  // Colour choices a palette has (its entries divided into choices).
  int Choices(int palette) const;
  // Entry `entry` of a palette; white when the palette has no such entry.
  pw::Color Entry(int palette, int entry) const;
  // Entry k of the look's choice in `palette`; an index the palette lacks is read as choice 0
  // (and stored so), so a damaged record never tints from outside the palette.
  pw::Color ChoiceEntry(int palette, int k);

  void ApplyColorSkin();
  void ApplyColorHair();
  void ApplyColorEye();
  void ApplyColorEyeM();
  void ApplyColorFaceM();
  void ApplyColorMouthM();
  // All six palettes; hides a make-up layer whose index is -1.
  void LoadColors();
  // The skin parts of a shirt take the skin colour while they are shown.
  void TintShirtSkin();
  // A colour picked in tab `tab` (0..5): stores it and applies it; -1 hides the make-up layers.
  void PickColor(int tab, int index);

 private:
  // Shows the make-up sprite "{prefix}{stem of the worn item}{suffix}" when it exists; otherwise
  // leaves the layer's visibility as it is. Whether it exists.
  bool ReadMakeUp(const char* prefix, const char* worn, const char* suffix, const char* layer);
  void HideMakeUp(int palette);

  AvatarRig& rig_;
  AvatarLook& look_;
  std::array<std::vector<pw::Color>, kPaletteCount> colors_;
};

}  // namespace pennywhim
