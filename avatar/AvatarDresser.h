#pragma once
// Puts items on the rig and takes them off: places the category's main node (mirrored or not),
// loads its sprite and the variants the category has, sets the shirt and hat draw orders, and
// applies the six layer values. The item's code is its main sprite's name.

#include <array>
#include <string>
#include <string_view>

#include "catalog/CatalogTables.h"
#include "catalog/ItemCodes.h"

namespace pw {
class Node;
}

namespace pennywhim {

class AvatarPainter;
class AvatarRig;
struct AvatarLook;

class AvatarDresser {
 public:
  AvatarDresser(AvatarRig& rig, AvatarPainter& painter,
                const std::array<AvatarData, kAvatarCategoryCount>& tables, AvatarLook& look);

  // Puts item `iClickedIndex` of `category` on `GO_Category` as the user picks it: mirrored when
  // the toggle is on, which the category's mirror flag then records; pants bring the lower body
  // with them. A position outside the table changes nothing.
  void ApplyClothes(pw::Node* GO_Category, int category, int iClickedIndex);
  // As a saved avatar is read back: mirrored by the category's stored flag, which stays as it is;
  // the lower body is left to the reader.
  void LoadClothes(pw::Node* GO_Category, int iCategory, int iIndex);
  // The item whose code is `sCode` (the first item when the table has none: a vanished item, a
  // short or damaged code, "none").
  void LoadData(pw::Node* GO_Clothes, int iCategory, std::string_view sCode);
  // The variants of a hair item; `sPath` is "Images/Avatar/{letter}/{stem}".
  void ApplyPostHair(const std::string& sPath, int iCategory, pw::Node* GO_HairShadow,
                     pw::Node* GO_HairLine, pw::Node* GO_HairAcc);
  // The six layer values to the draw orders; a value other than 0 or 1 is read (and kept) as 0.
  void AdjustLayer();
  // Hides the category's main node; pants leave the lower body bare. Whether the category can be
  // taken off.
  bool TakeOff(int category);
  void SetLowerBody(bool pantsWorn);

  const AvatarData& Table(int category) const;

 private:
  void PutOn(pw::Node* node, int category, int index, bool mirrored);
  void PutOnVariants(int category, const std::string& code);
  // Shows `layer` with "{stem}{suffix}" when that sprite exists and `allowed`; hides it otherwise.
  bool ShowOptional(pw::Node* layer, const std::string& path, bool allowed);

  AvatarRig& rig_;
  AvatarPainter& painter_;
  const std::array<AvatarData, kAvatarCategoryCount>& tables_;
  AvatarLook& look_;
};

}  // namespace pennywhim
