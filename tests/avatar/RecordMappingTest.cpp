// Record <-> rig: what saving reads from the nodes and what reading a record back puts on.
#include <gtest/gtest.h>

#include "avatar/AvatarRecord.h"
#include "records/RecordCodec.h"
#include "tests/avatar/RigFixture.h"

namespace pennywhim {
namespace {

using testing::RigFixture;

// Every test gets its own harness and root from the fixture's SetUp, so rigs left standing at the
// end of one test don't reach the next.
class RecordMappingTest : public RigFixture {};

// The 14 nodes that may be empty. The plan read back in the first test must hide exactly as many,
// so a new optional slot changes both places.
const char* const kOptionalNodes[] = {
    "GO_Mouth", "GO_FaceAdorment", "GO_HairFrontB", "GO_HairBackB", "GO_HairAddB",
    "GO_Pants", "GO_Socks",        "GO_Shoes",      "GO_Necklace",  "GO_Earring",
    "GO_Hat",   "GO_Glass",        "GO_Wing",       "GO_Tail"};

TEST_F(RecordMappingTest, EverySlotTakenOffIsNoneWithItsMirrorFalse) {
  pw::Node* rig = BuildRig();
  ASSERT_NE(rig, nullptr);
  for (const char* node : kOptionalNodes) TakeOff(*rig, node);
  AvatarLooks looks;
  // With all flags on, a false flag in the record can only come from the slot being taken off.
  looks.bMirror.fill(true);
  auto record = RecordFromRig(*rig, looks);
  ASSERT_TRUE(record.ok()) << record.error().message;
  for (const AvatarSlot& slot : AvatarSlots()) {
    SCOPED_TRACE(slot.node);
    if (slot.can_be_none) {
      EXPECT_EQ(*record.*slot.code, "none");
      EXPECT_FALSE(*record.*slot.mirror);
    } else {
      EXPECT_NE(*record.*slot.code, "none");
      EXPECT_TRUE(*record.*slot.mirror) << "worn items keep their mirror flag";
    }
  }
  // Read back: every optional slot hidden, the legs bare.
  const AvatarLoadPlan plan = PlanFromRecord(*record);
  EXPECT_FALSE(plan.pants_worn);
  int hidden = 0;
  // A step with an empty code means that its node is to be hidden.
  for (const AvatarLoadStep& step : plan.steps) hidden += step.code.empty();
  EXPECT_EQ(hidden, 14);
}

// One row is one item on a node that several categories share: 8, 9 and 10 for shirts, 11 and 12
// for pants. The first letter of the code settles which category's flag counts.
struct KindCase {
  const char* what;
  const char* node;
  std::string code;
  int mirrored_category;  // the only category whose mirror flag is on
  bool saved_mirror;
  int read_category;
};

TEST_F(RecordMappingTest, SharedNodesTakeTheFlagOfTheWornKind) {
  // K002U belongs to category 10, so flag 10 is saved. I001D belongs to category 8, so flag 10
  // says nothing about it and false is saved.
  const KindCase cases[] = {
      {"kind-K shirt, flag 10 on", "GO_ShirtB", "K002U", 10, true, 10},
      {"kind-I shirt, only flag 10 on", "GO_ShirtB", "I001D", 10, false, 8},
      {"kind-J shirt, flag 9 on", "GO_ShirtB", "J000X", 9, true, 9},
      {"kind-L pants, flag 11 on", "GO_Pants", "L003", 11, true, 11},
      {"kind-M pants, only flag 11 on", "GO_Pants", "M001", 11, false, 12},
      {"kind-M pants, flag 12 on", "GO_Pants", "M001", 12, true, 12},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a fresh rig, destroyed at its end, so the item of one row can't be read in the
    // next.
    pw::Node* rig = BuildRig();
    ASSERT_NE(rig, nullptr);
    Wear(*rig, c.node, c.code);
    AvatarLooks looks;
    looks.bMirror[static_cast<std::size_t>(c.mirrored_category)] = true;
    auto record = RecordFromRig(*rig, looks);
    ASSERT_TRUE(record.ok()) << record.error().message;
    const bool is_shirt = std::string(c.node) == "GO_ShirtB";
    EXPECT_EQ(is_shirt ? record->sShirt : record->sPants, c.code);
    EXPECT_EQ(is_shirt ? record->bMShirt : record->bMPants, c.saved_mirror);

    const AvatarLoadPlan plan = PlanFromRecord(*record);
    // Only the flag of the item's own kind may come back on; the other kinds on the node must stay
    // false.
    for (int k : is_shirt ? std::vector<int>{8, 9, 10} : std::vector<int>{11, 12}) {
      EXPECT_EQ(plan.looks.bMirror[static_cast<std::size_t>(k)],
                c.saved_mirror && k == c.read_category)
          << "flag " << k;
    }
    bool found = false;
    // The loop goes on after a match, so a second step for the same node would be checked too.
    for (const AvatarLoadStep& step : plan.steps) {
      if (std::string(step.node) != c.node) continue;
      found = true;
      EXPECT_EQ(step.category, c.read_category);
      EXPECT_EQ(step.code, c.code);
    }
    EXPECT_TRUE(found);
    rig->Destroy();
  }
}

// A test dresser: carries a plan out on the nodes as the screen's own dressing does.
void Dress(pw::Node& rig, const AvatarLoadPlan& plan) {
  // Nodes that the plan doesn't mention keep what the template gave them.
  for (const AvatarLoadStep& step : plan.steps) {
    if (step.code.empty()) {
      rig.FindInSubtree(step.node)->SetActive(false);
    } else {
      testing::RigFixture::Wear(rig, step.node, step.code);
    }
  }
}

TEST_F(RecordMappingTest, RecordSurvivesTheFileAndTheRig) {
  pw::Node* rig = BuildRig();
  ASSERT_NE(rig, nullptr);
  Wear(*rig, "GO_ShirtB", "K001D");
  Wear(*rig, "GO_Pants", "M002");
  Wear(*rig, "GO_Wing", "T001");
  Wear(*rig, "GO_Hat", "R002U");
  TakeOff(*rig, "GO_Mouth");
  AvatarLooks looks;
  // Flags are set only for things worn: 10 for the K shirt, 12 for the M pants, 19 for the wings
  // and 0. The flag of an empty slot is saved as false, so setting one would break the comparison
  // of looks below.
  looks.bMirror[10] = looks.bMirror[12] = looks.bMirror[19] = looks.bMirror[0] = true;
  looks.colors = {3, 2, 1, -1, 4, -1};
  looks.layers = {1, 0, 1, 0, 1, 1};
  auto saved = RecordFromRig(*rig, looks);
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  // The picture and the new-style flag don't come from the rig, so they are filled in by hand here
  // and again on the second record before the two are compared.
  saved->SAvatarImage = "AAAA";
  saved->bAvatarNew = true;

  auto reread = DecodeAvatar(EncodeRecord(*saved));
  ASSERT_TRUE(reread.ok()) << reread.error().message;
  const AvatarLoadPlan plan = PlanFromRecord(*reread);
  EXPECT_EQ(plan.looks, looks);
  // A second rig is dressed from the plan, so nothing still on the first one can hide a lost
  // field.
  pw::Node* other = BuildRig();
  ASSERT_NE(other, nullptr);
  Dress(*other, plan);
  auto again = RecordFromRig(*other, plan.looks);
  ASSERT_TRUE(again.ok());
  again->SAvatarImage = saved->SAvatarImage;
  again->bAvatarNew = true;
  EXPECT_EQ(*again, *saved);
  EXPECT_EQ(saved->sWing, "T001");
  EXPECT_TRUE(saved->bMWing);
  EXPECT_EQ(saved->sMouth, "none");
}

TEST_F(RecordMappingTest, ARigWithoutANodeOrWithoutArtIsNotSaved) {
  pw::Node* rig = BuildRig();
  ASSERT_NE(rig, nullptr);
  // A worn node without a sprite has no name to take a code from, so the whole reading fails
  // instead of giving a partial record.
  rig->FindInSubtree("GO_FaceB")->GetComponent<pw::SpriteRenderer>()->sprite.reset();
  EXPECT_FALSE(RecordFromRig(*rig, {}).ok());
  pw::Node bare("GO_Avatar");
  EXPECT_FALSE(RecordFromRig(bare, {}).ok());
}

// The code starts after the last slash or number sign; a name with neither is the code itself.
TEST(ItemCodeTest, CodeIsTheLastSegmentOfTheSpriteName) {
  EXPECT_EQ(ItemCodeOfSprite("Images/Avatar/F/F0010"), "F0010");
  EXPECT_EQ(ItemCodeOfSprite("SA/UI#058"), "058");
  EXPECT_EQ(ItemCodeOfSprite("K001D"), "K001D");
}

}  // namespace
}  // namespace pennywhim
