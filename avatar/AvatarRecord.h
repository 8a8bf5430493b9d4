#pragma once
// What a saved avatar record says about the rig, both ways. Saving reads the worn items from the
// rig's nodes (a worn item's sprite name is its item code; a hidden optional node is "none") and
// the mirror flags, colours and layers from the screen; reading a record back gives a plan the
// screen carries out with its own dressing methods, in the order the make-up and pants rules
// need.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ItemCodes.h"
#include "platform/base/Result.h"
#include "records/ASaveData.h"

namespace pw {
class Node;
}

namespace pennywhim {

inline constexpr const char* kNoItem = "none";
inline constexpr const char* kLowerBodyWithPants = "Images/Avatar/BodyL";
inline constexpr const char* kLowerBodyBare = "Images/Avatar/BodyP";

// The screen's state that the rig's nodes do not show.
struct AvatarLooks {
  std::array<bool, kAvatarCategoryCount> bMirror{};
  // Skin, hair, eyes, eye make-up, face make-up, mouth make-up (-1: no make-up).
  std::array<std::int32_t, 6> colors{};
  // Wings, shoes, pants, necklace, earring, glasses.
  std::array<std::int32_t, 6> layers{};
  bool operator==(const AvatarLooks&) const = default;
};

// One of the 18 record slots: the rig's main node, the record members it fills, whether it may
// be taken off, and its category (shirts and pants choose theirs by the code's first letter).
struct AvatarSlot {
  const char* node;
  std::string ASaveData::*code;
  bool ASaveData::*mirror;
  bool can_be_none;
  int category;  // kShirtKinds / kPantsKinds for the shared nodes
  static constexpr int kShirtKinds = -1;
  static constexpr int kPantsKinds = -2;
};

// The slots in the order saving fills them and reading puts them on.
const std::array<AvatarSlot, 18>& AvatarSlots();

// Shirts: "I" 8, "J" 9, anything else 10. Pants: "L" 11, anything else 12.
int ShirtCategory(std::string_view code);
int PantsCategory(std::string_view code);
int SlotCategory(const AvatarSlot& slot, std::string_view code);

// The item code a sprite name shows: its last path segment ("Images/Avatar/F/F0010" -> "F0010").
std::string_view ItemCodeOfSprite(std::string_view sprite_name);

// Fills a record (picture aside) from the rig under `rig_root` and the screen's looks. Fails when
// a slot's node is missing or shows no sprite, rather than saving a broken avatar.
pw::Result<ASaveData> RecordFromRig(const pw::Node& rig_root, const AvatarLooks& looks);

struct AvatarLoadStep {
  int category;
  const char* node;
  std::string code;  // empty: hide the node
};

struct AvatarLoadPlan {
  AvatarLooks looks;
  std::vector<AvatarLoadStep> steps;  // in the order they are put on
  bool pants_worn = true;             // false: the lower body shows the bare legs
};

// How to dress the rig as `record` says.
AvatarLoadPlan PlanFromRecord(const ASaveData& record);

}  // namespace pennywhim
