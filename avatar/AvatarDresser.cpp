/*
 * Turns a table position or item code into sprites, placement, visibility and draw orders on the
 * rig. A user's pick and a saved item differ only in where the mirror flag comes from; both then
 * go through PutOn, which places the main node and hands the code to PutOnVariants for the
 * dependent layers. The look is shared with the owner and must already hold the make-up colours
 * when an item goes on, because they decide whether make-up layers show.
 */
#include "avatar/AvatarDresser.h"

#include "avatar/AvatarCategories.h"
#include "avatar/AvatarLook.h"
#include "avatar/AvatarPainter.h"
#include "avatar/AvatarRig.h"
#include "catalog/ArtPaths.h"
#include "platform/core/Node.h"

namespace pennywhim {

// Keeps references only, so the rig, painter, tables and look must all outlive the dresser.
AvatarDresser::AvatarDresser(AvatarRig& rig, AvatarPainter& painter,
                             const std::array<AvatarData, kAvatarCategoryCount>& tables,
                             AvatarLook& look)
    : rig_(rig), painter_(painter), tables_(tables), look_(look) {}

// An unknown category reads as an empty table, so position checks against it fail; the static
// keeps the returned reference valid.
const AvatarData& AvatarDresser::Table(int category) const {
  static const AvatarData kEmpty;
  if (category < 0 || category >= kAvatarCategoryCount) return kEmpty;
  return tables_[static_cast<std::size_t>(category)];
}

void AvatarDresser::ApplyClothes(pw::Node* GO_Category, int category, int iClickedIndex) {
  if (category < 0 || category >= kAvatarCategoryCount) return;
  const auto& list = Table(category).Llist;
  if (iClickedIndex < 0 || iClickedIndex >= static_cast<int>(list.size())) return;
  // Recorded per category, so a later LoadClothes places the item the same way whatever the toggle
  // says by then.
  look_.bMirror[static_cast<std::size_t>(category)] = look_.bMirrorToggle;
  PutOn(GO_Category, category, iClickedIndex, look_.bMirrorToggle);
  if (IsPants(category)) SetLowerBody(true);
}

// The caller must set the category's mirror flag first and call SetLowerBody afterwards, as
// DressAs does.
void AvatarDresser::LoadClothes(pw::Node* GO_Category, int iCategory, int iIndex) {
  if (iCategory < 0 || iCategory >= kAvatarCategoryCount) return;
  const auto& list = Table(iCategory).Llist;
  if (iIndex < 0 || iIndex >= static_cast<int>(list.size())) return;
  PutOn(GO_Category, iCategory, iIndex, look_.bMirror[static_cast<std::size_t>(iCategory)]);
}

void AvatarDresser::LoadData(pw::Node* GO_Clothes, int iCategory, std::string_view sCode) {
  // The lookup compares whole codes only, so a short or damaged one is simply not found.
  LoadClothes(GO_Clothes, iCategory, FindCodePosition(Table(iCategory), sCode));
}

// Expects a category and index already checked by the caller; it does no range test of its own.
void AvatarDresser::PutOn(pw::Node* node, int category, int index, bool mirrored) {
  if (!node) return;
  const auto& entry = Table(category).Llist[static_cast<std::size_t>(index)];
  // Mirroring flips both the offset and the horizontal scale: an item at x = 30 goes to x = -30
  // with scale -100, so it lands on the other side facing the other way.
  const float x = static_cast<float>(mirrored ? -entry.iXPosition : entry.iXPosition);
  node->SetLocalPosition({x, static_cast<float>(entry.iYPosition), 0});
  node->set_scale({mirrored ? -100.f : 100.f, 100.f, node->scale().z});
  rig_.SetSprite(node, AvatarMainSprite(AvatarCategoryLetter(category), entry.sCode));
  AvatarRig::Show(node, true);
  PutOnVariants(category, entry.sCode);
}

// A layer without a usable sprite is hidden, so the previous item's picture does not stay on. The
// result lets callers tie a second layer to this one.
bool AvatarDresser::ShowOptional(pw::Node* layer, const std::string& path, bool allowed) {
  const bool shown = allowed && rig_.Exists(path);
  if (shown) rig_.SetSprite(layer, path);
  AvatarRig::Show(layer, shown);
  return shown;
}

void AvatarDresser::PutOnVariants(int category, const std::string& code) {
  const char letter = AvatarCategoryLetter(category);
  auto variant = [&](const char* suffix) { return AvatarVariantSprite(letter, code, suffix); };
  switch (category) {
    case kCategoryEyes:
      rig_.SetSprite(rig_.Find("GO_EyeB"), variant("B"));
      rig_.SetSprite(rig_.Find("GO_EyeS"), variant("S"));
      rig_.SetSprite(rig_.Find("GO_EyeT"), variant("T"));
      rig_.SetSprite(rig_.Find("GO_EyeK"), variant("K"));
      // Choosing a colour of kNoMakeUp hides the layer even when the item has a sprite for it.
      ShowOptional(rig_.Find("GO_EyeM"), variant("M"), look_.iColorEyeMIndex != kNoMakeUp);
      return;
    case kCategoryMouth:
      ShowOptional(rig_.Find("GO_MouthM"), variant("M"), look_.iColorMouthMIndex != kNoMakeUp);
      return;
    case kCategoryFace: {
      rig_.SetSprite(rig_.Find("GO_FaceS"), variant("S"));
      rig_.SetSprite(rig_.Find("GO_FaceL"), variant("L"));
      const bool makeUp =
          ShowOptional(rig_.Find("GO_FaceM"), variant("M"), look_.iColorFaceMIndex != kNoMakeUp);
      // The second layer comes only with the first.
      ShowOptional(rig_.Find("GO_FaceU"), variant("U"), makeUp);
      return;
    }
    case kCategoryHairFront:
      // The empty suffix gives the bare stem, to which ApplyPostHair adds its own letters.
      ApplyPostHair(AvatarVariantSprite(letter, code, ""), category, rig_.Find("GO_HairFrontS"),
                    rig_.Find("GO_HairFrontL"), rig_.Find("GO_HairFrontA"));
      return;
    case kCategoryHairBack:
      ApplyPostHair(AvatarVariantSprite(letter, code, ""), category, rig_.Find("GO_HairBackS"),
                    rig_.Find("GO_HairBackL"), rig_.Find("GO_HairBackA"));
      return;
    case kCategoryHairAdd:
      ApplyPostHair(AvatarVariantSprite(letter, code, ""), category, rig_.Find("GO_HairAddS"),
                    rig_.Find("GO_HairAddL"), rig_.Find("GO_HairAddA"));
      return;
    case kCategoryHat:
      // Set for each hat, since the previous one may have needed the other order.
      AvatarRig::SetOrder(rig_.Find("GO_Hat"), HatIsInFront(code) ? kHatOrderFront : kHatOrderBack);
      return;
    default:
      break;
  }
  // Categories without a case above arrive here; those that are not shirts have no further layers
  // to set.
  if (IsShirt(category)) {
    pw::Node* skin = rig_.Find("GO_ShirtH");
    pw::Node* shade = rig_.Find("GO_ShirtS");
    // The shade follows the skin layer: a shirt without an H sprite hides both.
    const bool bare = ShowOptional(skin, variant("H"), true);
    if (bare) rig_.SetSprite(shade, variant("S"));
    AvatarRig::Show(shade, bare);
    painter_.TintShirtSkin();
    const ShirtLayerSet set = ShirtLayerSetOfCode(code);
    // With kKeep the three orders stay as the shirt before left them.
    if (set != ShirtLayerSet::kKeep) {
      const auto& orders = set == ShirtLayerSet::kLower ? kShirtOrdersLower : kShirtOrdersUpper;
      AvatarRig::SetOrder(skin, orders[0]);
      AvatarRig::SetOrder(shade, orders[1]);
      AvatarRig::SetOrder(rig_.Find("GO_ShirtB"), orders[2]);
    }
  }
}

void AvatarDresser::ApplyPostHair(const std::string& sPath, int iCategory, pw::Node* GO_HairShadow,
                                  pw::Node* GO_HairLine, pw::Node* GO_HairAcc) {
  // Front hair alone has a W layer, so it is looked up here instead of being passed in.
  if (iCategory == kCategoryHairFront) rig_.SetSprite(rig_.Find("GO_HairFrontW"), sPath + "W");
  rig_.SetSprite(GO_HairShadow, sPath + "S");
  rig_.SetSprite(GO_HairLine, sPath + "L");
  ShowOptional(GO_HairAcc, sPath + "A", true);
}

void AvatarDresser::AdjustLayer() {
  for (int i = 0; i < kLayerPartCount; ++i) {
    const auto part = static_cast<LayerPart>(i);
    int& value = look_.Layer(part);
    // Written back to the look as well as used: a stored 2 becomes 0 and selects order0.
    value = ReadLayerValue(value);
    const LayerOrders& orders = LayerOrdersOf(part);
    AvatarRig::SetOrder(rig_.Find(orders.node), value == 1 ? orders.order1 : orders.order0);
  }
}

bool AvatarDresser::TakeOff(int category) {
  // The result tells whether the category allows bareness, not whether something was worn. The
  // mirror flag in the look is left alone.
  if (!CanTakeOff(category)) return false;
  AvatarRig::Show(rig_.MainNode(category), false);
  if (IsPants(category)) SetLowerBody(false);
  return true;
}

void AvatarDresser::SetLowerBody(bool pantsWorn) {
  rig_.SetSprite(rig_.Find("SR_SkinBodyL"), LowerBodySprite(pantsWorn));
}

}  // namespace pennywhim
