/*
 * Translates between a saved record and the dressed rig, with one slot table driving both
 * directions. RecordFromRig walks the table to read codes from the nodes' sprites and mirror flags
 * from the looks, and PlanFromRecord walks it to produce the looks and an ordered list of dressing
 * steps. Neither changes the rig; the caller carries out the plan. Shirts and pants each share one
 * node between several categories, so their category is worked out from the item code every time.
 */
#include "avatar/AvatarRecord.h"

#include "platform/core/Node.h"
#include "platform/core/SpriteRenderer.h"

namespace pennywhim {
// Each row ties a node to its record fields through member pointers, so a new slot needs a row
// here and no new code in the two walks. Row order is also the order of the load steps. Eyebrows,
// eyes, face and shirt can't be taken off.
const std::array<AvatarSlot, 18>& AvatarSlots() {
  static const std::array<AvatarSlot, 18> slots{{
      {"GO_Eyebrow", &ASaveData::sEyebrow, &ASaveData::bMEyebrow, false, 0},
      {"GO_Eye", &ASaveData::sEye, &ASaveData::bMEye, false, 1},
      {"GO_Mouth", &ASaveData::sMouth, &ASaveData::bMMouth, true, 2},
      {"GO_FaceB", &ASaveData::sFace, &ASaveData::bMFace, false, 3},
      {"GO_FaceAdorment", &ASaveData::sFaceAdorment, &ASaveData::bMFaceAdorment, true, 4},
      {"GO_HairFrontB", &ASaveData::sHairFront, &ASaveData::bMHairFront, true, 5},
      {"GO_HairBackB", &ASaveData::sHairBack, &ASaveData::bMHairBack, true, 6},
      {"GO_HairAddB", &ASaveData::sHairAdd, &ASaveData::bMHairAdd, true, 7},
      {"GO_ShirtB", &ASaveData::sShirt, &ASaveData::bMShirt, false, AvatarSlot::kShirtKinds},
      {"GO_Pants", &ASaveData::sPants, &ASaveData::bMPants, true, AvatarSlot::kPantsKinds},
      {"GO_Socks", &ASaveData::sSocks, &ASaveData::bMSocks, true, 13},
      {"GO_Shoes", &ASaveData::sShoes, &ASaveData::bMShoes, true, 14},
      {"GO_Necklace", &ASaveData::sNecklace, &ASaveData::bMNecklace, true, 15},
      {"GO_Earring", &ASaveData::sEarring, &ASaveData::bMEarring, true, 16},
      {"GO_Hat", &ASaveData::sHat, &ASaveData::bMHat, true, 17},
      {"GO_Glass", &ASaveData::sGlass, &ASaveData::bMGlass, true, 18},
      {"GO_Wing", &ASaveData::sWing, &ASaveData::bMWing, true, 19},
      {"GO_Tail", &ASaveData::sTail, &ASaveData::bMTail, true, 20},
  }};
  return slots;
}

// Codes without a known first letter, including "none" and an empty string, fall into the last
// category, so the result is always a valid index for the mirror flags.
int ShirtCategory(std::string_view code) {
  if (code.starts_with('I')) return 8;
  if (code.starts_with('J')) return 9;
  return 10;
}

int PantsCategory(std::string_view code) { return code.starts_with('L') ? 11 : 12; }

int SlotCategory(const AvatarSlot& slot, std::string_view code) {
  if (slot.category == AvatarSlot::kShirtKinds) return ShirtCategory(code);
  if (slot.category == AvatarSlot::kPantsKinds) return PantsCategory(code);
  return slot.category;
}

// Cuts after the last '/' or '#', whichever comes later, and returns the whole name when there is
// neither. The result is a view into the argument, so copy it if it must outlive the sprite's
// name.
std::string_view ItemCodeOfSprite(std::string_view sprite_name) {
  const std::size_t cut = sprite_name.find_last_of("/#");
  return cut == std::string_view::npos ? sprite_name : sprite_name.substr(cut + 1);
}

// Stops at the first slot that fails, and the partly filled record is dropped with the error.
pw::Result<ASaveData> RecordFromRig(const pw::Node& rig_root, const AvatarLooks& looks) {
  ASaveData record;
  auto& root = const_cast<pw::Node&>(rig_root);  // the search is not const; nothing is changed
  for (const AvatarSlot& slot : AvatarSlots()) {
    const pw::Node* node = root.FindInSubtree(slot.node);
    if (!node) return pw::MakeError(std::string("the rig has no node ") + slot.node);
    // Cleared first so that a slot saved as "none" never carries the mirror flag of an item taken
    // off earlier.
    record.*slot.mirror = false;
    // Only optional slots may be saved as "none". For the others the active flag is ignored and a
    // sprite is still required.
    if (slot.can_be_none && !node->active_self()) {
      record.*slot.code = kNoItem;
      continue;
    }
    const auto* sprite = node->GetComponent<pw::SpriteRenderer>();
    if (!sprite || !sprite->sprite || sprite->sprite->name.empty()) {
      return pw::MakeError(std::string(slot.node) + " shows no item");
    }
    const std::string code(ItemCodeOfSprite(sprite->sprite->name));
    record.*slot.code = code;
    // The flag is looked up by the worn kind: a shirt coded "J0020" belongs to category 9, so
    // bMirror[9] is saved and the flags of the other two shirt kinds are not.
    record.*slot.mirror = looks.bMirror[static_cast<std::size_t>(SlotCategory(slot, code))];
  }
  // The positions in both arrays are fixed by AvatarLooks and must match the lists in
  // PlanFromRecord, or colours and layers would come back swapped.
  record.iColorSkinIndex = looks.colors[0];
  record.iColorHairIndex = looks.colors[1];
  record.iColorEyeIndex = looks.colors[2];
  record.iColorEyeMIndex = looks.colors[3];
  record.iColorFaceMIndex = looks.colors[4];
  record.iColorMouthMIndex = looks.colors[5];
  record.iLayerWing = looks.layers[0];
  record.iLayerShoes = looks.layers[1];
  record.iLayerPants = looks.layers[2];
  record.iLayerNecklace = looks.layers[3];
  record.iLayerEarring = looks.layers[4];
  record.iLayerGlass = looks.layers[5];
  return record;
}

// Colours and layers are copied as stored, without range checks.
AvatarLoadPlan PlanFromRecord(const ASaveData& record) {
  AvatarLoadPlan plan;
  AvatarLooks& looks = plan.looks;
  // Of the kinds that share one node only the worn kind's flag is set; the others are cleared.
  for (const AvatarSlot& slot : AvatarSlots()) {
    const std::string& code = record.*slot.code;
    looks.bMirror[static_cast<std::size_t>(SlotCategory(slot, code))] = record.*slot.mirror;
  }
  looks.colors = {record.iColorSkinIndex, record.iColorHairIndex,  record.iColorEyeIndex,
                  record.iColorEyeMIndex, record.iColorFaceMIndex, record.iColorMouthMIndex};
  looks.layers = {record.iLayerWing,     record.iLayerShoes,   record.iLayerPants,
                  record.iLayerNecklace, record.iLayerEarring, record.iLayerGlass};
  for (const AvatarSlot& slot : AvatarSlots()) {
    const std::string& code = record.*slot.code;
    const bool off = slot.can_be_none && code == kNoItem;
    // An empty code tells the caller to hide the node. "none" is turned into it only for optional
    // slots; in a slot that can't be empty it is passed on as if it were an item code.
    plan.steps.push_back({SlotCategory(slot, code), slot.node, off ? std::string() : code});
    if (slot.category == AvatarSlot::kPantsKinds) plan.pants_worn = !off;
  }
  return plan;
}

}  // namespace pennywhim
