/*
 * Turns the look's six colour indexes into tints on the rig's sprite nodes. The constructor parses
 * the palettes into lists of colours, and ChoiceEntry then maps an index and an offset to one
 * entry, writing a corrected index back into the shared look. Skin, hair and eyes only need tints,
 * while make-up also picks its sprite from the name of the item worn at that moment. So the worn
 * eyes, face and mouth must be on the rig before LoadColors or PickColor applies make-up, and
 * make-up has to be applied again after one of them changes.
 */
#include "avatar/AvatarPainter.h"

#include <string>

#include "avatar/AvatarLook.h"
#include "avatar/AvatarRig.h"
#include "catalog/HtmlColor.h"

namespace pennywhim {

AvatarPainter::AvatarPainter(AvatarRig& rig, const std::array<ColorData, kPaletteCount>& palettes,
                             AvatarLook& look)
    : rig_(rig), look_(look) {
  // Parsed once: dressing a whole avatar tints dozens of nodes.
  for (int p = 0; p < kPaletteCount; ++p) {
    auto& out = colors_[static_cast<std::size_t>(p)];
    for (const auto& entry : palettes[static_cast<std::size_t>(p)].Llist) {
      const Rgba8 c = ParseHtmlColor(entry.sCode);
      out.push_back(pw::Color::FromBytes(c.r, c.g, c.b, c.a));
    }
  }
}

// The division drops an incomplete run at the end of a palette: nine hair entries at four per
// choice give two choices, and the ninth entry is never reached through a choice.
int AvatarPainter::Choices(int palette) const {
  if (palette < 0 || palette >= kPaletteCount) return 0;
  return static_cast<int>(colors_[static_cast<std::size_t>(palette)].size()) /
         EntriesPerChoice(palette);
}

pw::Color AvatarPainter::Entry(int palette, int entry) const {
  if (palette < 0 || palette >= kPaletteCount) return pw::Color::White();
  const auto& list = colors_[static_cast<std::size_t>(palette)];
  if (entry < 0 || entry >= static_cast<int>(list.size())) return pw::Color::White();
  return list[static_cast<std::size_t>(entry)];
}

// The index is a reference into the look, so the correction outlives this call. A choice starts at
// index times its run length: hair choice 2 with k = 1 reads entry 2 * 4 + 1 = 9. A "no make-up"
// index of -1 stays stored, but the colour is taken from choice 0.
pw::Color AvatarPainter::ChoiceEntry(int palette, int k) {
  int& index = look_.ColorIndex(palette);
  index = ReadColorIndex(palette, index, Choices(palette));
  const int choice = index < 0 ? 0 : index;
  return Entry(palette, choice * EntriesPerChoice(palette) + k);
}

void AvatarPainter::ApplyColorSkin() {
  const pw::Color base = ChoiceEntry(kPaletteSkin, 0);
  const pw::Color shade = ChoiceEntry(kPaletteSkin, 1);
  AvatarRig::SetTint(rig_.Find("SR_SkinFace"), base);
  AvatarRig::SetTint(rig_.Find("SR_SkinBody"), base);
  AvatarRig::SetTint(rig_.Find("SR_SkinFaceS"), shade);
  AvatarRig::SetTint(rig_.Find("SR_SkinBodyS"), shade);
  TintShirtSkin();
}

// Tests only GO_ShirtH and lets it decide for GO_ShirtS too. A shirt put on after the skin colour
// was applied needs this call again, because hidden parts were skipped then.
void AvatarPainter::TintShirtSkin() {
  pw::Node* skin = rig_.Find("GO_ShirtH");
  if (!AvatarRig::Shown(skin)) return;
  AvatarRig::SetTint(skin, ChoiceEntry(kPaletteSkin, 0));
  AvatarRig::SetTint(rig_.Find("GO_ShirtS"), ChoiceEntry(kPaletteSkin, 1));
}

// Hidden nodes are tinted as well, so hair pieces shown later already have the right colour. The
// first three entries go to the front, back and added hair alike; the fourth goes to the front
// piece GO_HairFrontW alone.
void AvatarPainter::ApplyColorHair() {
  static constexpr const char* kMain[] = {"GO_HairFrontB", "GO_HairBackB", "GO_HairAddB"};
  static constexpr const char* kShade[] = {"GO_HairFrontS", "GO_HairBackS", "GO_HairAddS"};
  static constexpr const char* kLine[] = {"GO_HairFrontL", "GO_HairBackL", "GO_HairAddL"};
  const pw::Color base = ChoiceEntry(kPaletteHair, 0);
  const pw::Color shade = ChoiceEntry(kPaletteHair, 1);
  const pw::Color line = ChoiceEntry(kPaletteHair, 2);
  for (int i = 0; i < 3; ++i) {
    AvatarRig::SetTint(rig_.Find(kMain[i]), base);
    AvatarRig::SetTint(rig_.Find(kShade[i]), shade);
    AvatarRig::SetTint(rig_.Find(kLine[i]), line);
  }
  AvatarRig::SetTint(rig_.Find("GO_HairFrontW"), ChoiceEntry(kPaletteHair, 3));
}

void AvatarPainter::ApplyColorEye() {
  static constexpr const char* kNodes[] = {"GO_EyeB", "GO_EyeS", "GO_EyeT", "GO_EyeK"};
  for (int k = 0; k < 4; ++k) AvatarRig::SetTint(rig_.Find(kNodes[k]), ChoiceEntry(kPaletteEye, k));
}

// The stem is the first four characters of the worn sprite's name: a worn "B0010" with prefix
// "Images/Avatar/B/" and suffix "M" gives "Images/Avatar/B/B001M". Existence is tested before
// SetSprite because SetSprite clears the node's image when the path is missing.
bool AvatarPainter::ReadMakeUp(const char* prefix, const char* worn, const char* suffix,
                               const char* layer) {
  const std::string stem = AvatarRig::SpriteName(rig_.Find(worn)).substr(0, 4);
  const std::string path = std::string(prefix) + stem + suffix;
  if (!rig_.Exists(path)) return false;
  pw::Node* node = rig_.Find(layer);
  rig_.SetSprite(node, path);
  AvatarRig::Show(node, true);
  return true;
}

void AvatarPainter::ApplyColorEyeM() {
  ReadMakeUp("Images/Avatar/B/", "GO_Eye", "M", "GO_EyeM");
  AvatarRig::SetTint(rig_.Find("GO_EyeM"), ChoiceEntry(kPaletteEyeM, 0));
}

void AvatarPainter::ApplyColorFaceM() {
  ReadMakeUp("Images/Avatar/D/", "GO_FaceB", "M", "GO_FaceM");
  AvatarRig::SetTint(rig_.Find("GO_FaceM"), ChoiceEntry(kPaletteFaceM, 0));
  // The second face layer is optional per face, so it is hidden when the worn face has no "U"
  // sprite; otherwise the previous face's layer would stay visible.
  if (!ReadMakeUp("Images/Avatar/D/", "GO_FaceB", "U", "GO_FaceU")) {
    AvatarRig::Show(rig_.Find("GO_FaceU"), false);
  }
  AvatarRig::SetTint(rig_.Find("GO_FaceU"), ChoiceEntry(kPaletteFaceM, 1));
}

void AvatarPainter::ApplyColorMouthM() {
  ReadMakeUp("Images/Avatar/C/", "GO_Mouth", "M", "GO_MouthM");
  AvatarRig::SetTint(rig_.Find("GO_MouthM"), ChoiceEntry(kPaletteMouthM, 0));
}

// Changes visibility only; sprite and tint stay on the node. Skin, hair and eye palettes fall to
// the default and hide nothing.
void AvatarPainter::HideMakeUp(int palette) {
  switch (palette) {
    case kPaletteEyeM:
      AvatarRig::Show(rig_.Find("GO_EyeM"), false);
      break;
    case kPaletteFaceM:
      AvatarRig::Show(rig_.Find("GO_FaceM"), false);
      AvatarRig::Show(rig_.Find("GO_FaceU"), false);
      break;
    case kPaletteMouthM:
      AvatarRig::Show(rig_.Find("GO_MouthM"), false);
      break;
    default:
      break;
  }
}

void AvatarPainter::LoadColors() {
  ApplyColorSkin();
  ApplyColorHair();
  ApplyColorEye();
  for (int palette : {kPaletteEyeM, kPaletteFaceM, kPaletteMouthM}) {
    int& index = look_.ColorIndex(palette);
    // Corrected before the test for -1, so an index beyond the palette becomes choice 0 and shows
    // make-up rather than hiding it.
    index = ReadColorIndex(palette, index, Choices(palette));
    if (index == kNoMakeUp) {
      HideMakeUp(palette);
    } else if (palette == kPaletteEyeM) {
      ApplyColorEyeM();
    } else if (palette == kPaletteFaceM) {
      ApplyColorFaceM();
    } else {
      ApplyColorMouthM();
    }
  }
}

void AvatarPainter::PickColor(int tab, int index) {
  if (tab < 0 || tab >= kPaletteCount) return;
  // Stored before anything is applied, because the Apply methods take no index and read it from
  // the look.
  look_.ColorIndex(tab) = ReadColorIndex(tab, index, Choices(tab));
  switch (tab) {
    case kPaletteSkin:
      ApplyColorSkin();
      return;
    case kPaletteHair:
      ApplyColorHair();
      return;
    case kPaletteEye:
      ApplyColorEye();
      return;
    default:
      break;
  }
  if (look_.ColorIndex(tab) == kNoMakeUp) {
    HideMakeUp(tab);
  } else if (tab == kPaletteEyeM) {
    ApplyColorEyeM();
  } else if (tab == kPaletteFaceM) {
    ApplyColorFaceM();
  } else {
    ApplyColorMouthM();
  }
}

}  // namespace pennywhim
