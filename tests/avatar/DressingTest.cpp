// Dressing on the real rig template and catalogues: placing and mirroring, the shirt kinds on one
// node, the shirt and hat draw orders, the layer values, taking things off and the variants.

#include <gtest/gtest.h>

#include "avatar/AvatarCategories.h"
#include "platform/core/Node.h"
#include "tests/avatar/AvatarFixture.h"

namespace pennywhim::testing {
namespace {

// An item with a position off the centre line, so that mirroring it can be seen.
struct MirrorCase {
  int category;
  int index;
  int x;  // the entry's iXPosition
  int y;
  const char* node;
};

// The toggle is read when an item is put on. A mirrored item gets its x position and x scale
// negated, and its category's flag records that: GO_FaceAdorment goes from x 118 and scale 100 to
// x -118 and scale -100, while y stays 125.
TEST(DressingTest, TheMirrorToggleMirrorsOnlyItemsPutOnAfterIt) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  const MirrorCase cases[] = {{4, 1, 118, 125, "GO_FaceAdorment"},
                              {7, 1, 207, 160, "GO_HairAddB"},
                              {20, 0, 139, -86, "GO_Tail"},
                              {17, 4, 120, 430, "GO_Hat"}};
  for (const MirrorCase& c : cases) {
    SCOPED_TRACE(c.node);
    // The click flips the toggle, and the case before leaves it on, so it is turned off first.
    if (a.look().bMirrorToggle) a.OnClickMirror();
    Pick(*app, c.category, c.index);
    pw::Node* node = Rig(*app, c.node);
    EXPECT_EQ(node->LocalPosition().x, c.x);
    EXPECT_EQ(node->LocalPosition().y, c.y);
    EXPECT_EQ(node->scale().x, 100);
    EXPECT_FALSE(a.look().bMirror[c.category]);

    a.OnClickMirror();
    EXPECT_EQ(ImageSprite(a.GO_ButtonMirror.get()), "059");
    EXPECT_EQ(node->LocalPosition().x, c.x) << "the worn item stays as it was";
    EXPECT_EQ(node->scale().x, 100);
    // Putting the same item on again is enough to apply the toggle.
    Pick(*app, c.category, c.index);
    EXPECT_EQ(node->LocalPosition().x, -c.x);
    EXPECT_EQ(node->LocalPosition().y, c.y);
    EXPECT_EQ(node->scale().x, -100);
    EXPECT_EQ(node->scale().y, 100);
    EXPECT_TRUE(a.look().bMirror[c.category]);
  }
  // The last case left the toggle on, so this click turns it off and brings back the other
  // picture.
  a.OnClickMirror();
  EXPECT_EQ(ImageSprite(a.GO_ButtonMirror.get()), "058");
}

// Categories 8, 9 and 10 all dress GO_ShirtB, so a new shirt of one kind replaces a shirt of
// another, yet each category has its own entry in bMirror.
TEST(DressingTest, ShirtKindsShareOneNodeAndKeepAMirrorFlagEach) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  Pick(*app, 8, 3);
  EXPECT_EQ(SpriteName(*app, "GO_ShirtB"), "I003D");
  // Clicked after the T-shirt is on, so only the dress is put on mirrored.
  a.OnClickMirror();
  Pick(*app, 9, 2);
  EXPECT_EQ(SpriteName(*app, "GO_ShirtB"), "J002D") << "the dress replaces the T-shirt";
  // Asked for the T-shirt category, but the answer comes from the shared node and is therefore the
  // dress.
  EXPECT_EQ(a.ItemCode(8), "J002D");
  EXPECT_FALSE(a.look().bMirror[8]);
  EXPECT_TRUE(a.look().bMirror[9]);
  EXPECT_FALSE(a.look().bMirror[10]);
  EXPECT_EQ(Rig(*app, "GO_ShirtB")->scale().x, -100);
}

// The fifth character of a shirt code picks the orders of all three shirt nodes: U gives 38 to 40
// and D gives 20 to 22.
TEST(DressingTest, ShirtAndHatCodesChooseTheirDrawOrders) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  struct Step {
    int category;
    int index;
    const char* code;
    std::array<int, 3> orders;  // GO_ShirtH, GO_ShirtS, GO_ShirtB afterwards
  };
  // "X" as fifth character keeps whatever the shirt before it left.
  const Step steps[] = {{8, 5, "I005U", {38, 39, 40}},  {8, 8, "I008X", {38, 39, 40}},
                        {10, 5, "K005D", {20, 21, 22}}, {9, 10, "J010X", {20, 21, 22}},
                        {10, 2, "K002U", {38, 39, 40}}, {10, 10, "K010X", {38, 39, 40}}};
  // The order of the steps matters: the same X gives 20 to 22 after K005D but 38 to 40 after
  // K002U.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    Pick(*app, s.category, s.index);
    // Makes sure the catalogue index still leads to the code whose letter the step relies on.
    ASSERT_EQ(SpriteName(*app, "GO_ShirtB"), s.code);
    EXPECT_EQ(Order(*app, "GO_ShirtH"), s.orders[0]);
    EXPECT_EQ(Order(*app, "GO_ShirtS"), s.orders[1]);
    EXPECT_EQ(Order(*app, "GO_ShirtB"), s.orders[2]);
  }
  const struct {
    int index;
    int order;
  } hats[] = {{0, 53}, {4, 2}, {1, 53}, {6, 2}};
  // The two orders alternate, so each pick after the first has to change the node; an order left
  // over from the hat before would fail.
  for (const auto& h : hats) {
    Pick(*app, 17, h.index);
    EXPECT_EQ(Order(*app, "GO_Hat"), h.order) << SpriteName(*app, "GO_Hat");
  }
}

TEST(DressingTest, AShirtWithSkinPartsShowsThemInTheSkinColour) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  // Set directly and without a click on the tab; OnClickColorItem takes its palette from this
  // field.
  a.iColorTab = 0;
  a.OnClickColorItem(3);
  // The shirt comes after the colour, so putting it on must tint its skin parts from the stored
  // choice: 3 in runs of two gives entries 6 and 7.
  Pick(*app, 9, 7);  // J007D has "H" and "S"
  ASSERT_TRUE(Shown(*app, "GO_ShirtH"));
  EXPECT_TRUE(Shown(*app, "GO_ShirtS"));
  EXPECT_EQ(SpriteName(*app, "GO_ShirtH"), "J007H");
  EXPECT_EQ(SpriteName(*app, "GO_ShirtS"), "J007S");
  EXPECT_EQ(Tint(*app, "GO_ShirtH"), PaletteEntry(*app, 0, 6));
  EXPECT_EQ(Tint(*app, "GO_ShirtS"), PaletteEntry(*app, 0, 7));
  // The parts of the shirt before must be hidden again and not stay behind under the new one.
  Pick(*app, 9, 6);  // without
  EXPECT_FALSE(Shown(*app, "GO_ShirtH"));
  EXPECT_FALSE(Shown(*app, "GO_ShirtS"));
}

// The orders before and after one click on the layer button, starting from the values the screen
// has on entry.
struct LayerCase {
  int category;
  const char* node;  // the node whose order the button switches; null: refused
  int before = 0;
  int after = 0;
};

// A layer value of 0 or 1 picks one of two orders for a node. The necklace starts at 1, so it goes
// from 43 to 19, while the shoes start at 0 and go from 17 to 42. Shirt categories switch the
// pants: 18 lies below both sets of shirt orders and 41 above them.
TEST(DressingTest, TheLayerButtonSwitchesThePartOfItsCategory) {
  // On entry: pants 0, shoes 0, necklace 1, earring 0, glasses 1, wings 0.
  const LayerCase cases[] = {{8, "GO_Pants", 18, 41},
                             {9, "GO_Pants", 18, 41},
                             {10, "GO_Pants", 18, 41},
                             {11, "GO_Pants", 18, 41},
                             {12, "GO_Pants", 18, 41},
                             {14, "GO_Shoes", 17, 42},
                             {15, "GO_Necklace", 43, 19},
                             {16, "GO_Earring", 44, 51},
                             {18, "GO_Glass", 52, 45},
                             {19, "GO_Wing", 12, 1},
                             {0, nullptr},
                             {1, nullptr},
                             {2, nullptr},
                             {3, nullptr},
                             {4, nullptr},
                             {5, nullptr},
                             {6, nullptr},
                             {7, nullptr},
                             {13, nullptr},
                             {17, nullptr},
                             {20, nullptr}};
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  // All the nodes a click might move by mistake, including the shirt and hat, whose orders come
  // from their codes.
  const char* switchable[] = {"GO_Pants", "GO_Shoes",  "GO_Necklace", "GO_Earring", "GO_Glass",
                              "GO_Wing",  "GO_ShirtB", "GO_ShirtH",   "GO_ShirtS",  "GO_Hat"};
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.category);
    a.OnClickCategory(c.category);
    EXPECT_EQ(ImageSprite(a.GO_ButtonLayer.get()), c.node ? "063" : "062");
    // Taken anew for each case, after the category is chosen, so that only the click itself is
    // measured.
    std::map<std::string, int> before;
    for (const char* n : switchable) before[n] = Order(*app, n);
    const Sound sound = SoundOf(*app, [&] { a.OnClickLayer(); });
    // A refused category has no node, so for it this loop demands that nothing moves.
    for (const char* n : switchable) {
      if (c.node && std::string(n) == c.node) {
        EXPECT_EQ(before[n], c.before);
        EXPECT_EQ(Order(*app, n), c.after);
      } else {
        EXPECT_EQ(Order(*app, n), before[n]) << n;
      }
    }
    EXPECT_EQ(sound, c.node ? Sound::kClick : Sound::kWarning);
    if (c.node) a.OnClickLayer();  // back, for the next case
  }
}

// Each field is set by hand and applied by AdjustLayer. Pants and glasses hold a valid 1 and must
// keep the order for 1, so a reader that turned everything into 0 would fail.
TEST(DressingTest, LayerValuesOutsideZeroAndOneReadAsZero) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  AvatarLook& look = a.look();
  look.iLayerPants = 1;
  look.iLayerShoes = 2;
  look.iLayerNecklace = -1;
  look.iLayerEarring = 7;
  look.iLayerGlass = 1;
  look.iLayerWing = 100;
  a.AdjustLayer();
  EXPECT_EQ(Order(*app, "GO_Pants"), 41);
  EXPECT_EQ(Order(*app, "GO_Shoes"), 17);
  EXPECT_EQ(Order(*app, "GO_Necklace"), 19);
  EXPECT_EQ(Order(*app, "GO_Earring"), 44);
  EXPECT_EQ(Order(*app, "GO_Glass"), 52);
  EXPECT_EQ(Order(*app, "GO_Wing"), 12);
  // The bad value is corrected in the look as well, and the next click depends on that.
  EXPECT_EQ(look.iLayerShoes, 0);
  // Category 14 is the shoes; from the corrected 0 the button goes to 1, which is order 42.
  a.OnClickCategory(14);
  a.OnClickLayer();
  EXPECT_EQ(Order(*app, "GO_Shoes"), 42) << "a damaged value switches like 0";
}

// Goes through all categories: those that CanTakeOff refuses keep their item and sound the
// warning, the others hide it. The delete button's picture has to tell the two apart before the
// click.
TEST(DressingTest, TakingOffHidesTheItemAndPantsBareTheLowerBody) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  EXPECT_EQ(SpriteName(*app, "SR_SkinBodyL"), "BodyL");
  for (int c = 0; c < kAvatarCategoryCount; ++c) {
    SCOPED_TRACE(c);
    // Puts an item on first, so that a node hidden afterwards was hidden by the click.
    Pick(*app, c, 1);
    pw::Node* node = a.CategoryNode(c);
    ASSERT_TRUE(AvatarRig::Shown(node));
    EXPECT_EQ(ImageSprite(a.GO_ButtonDelete.get()), CanTakeOff(c) ? "061" : "060");
    const Sound sound = SoundOf(*app, [&] { a.OnClickDelete(); });
    EXPECT_EQ(sound, CanTakeOff(c) ? Sound::kDelete : Sound::kWarning);
    EXPECT_EQ(AvatarRig::Shown(node), !CanTakeOff(c));
    // Categories 11 and 12 both cover the lower body. Without them the skin changes to BodyP, and
    // putting on an item of the other category is enough to bring BodyL back.
    if (c == 11 || c == 12) {
      EXPECT_EQ(SpriteName(*app, "SR_SkinBodyL"), "BodyP");
      Pick(*app, c == 11 ? 12 : 11, 2);
      EXPECT_EQ(SpriteName(*app, "SR_SkinBodyL"), "BodyL");
    }
  }
}

// For nearly every layer an item that has the sprite comes before one that lacks it, so the layer
// must also be hidden again and not just left alone.
TEST(DressingTest, OptionalVariantsShowOnlyWhereTheItemHasThem) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  struct Case {
    int category;
    int index;
    const char* layer;
    bool shown;
  };
  const Case cases[] = {
      {1, 1, "GO_EyeM", true},       {1, 0, "GO_EyeM", false},       {1, 13, "GO_EyeM", false},
      {2, 0, "GO_MouthM", true},     {2, 2, "GO_MouthM", false},     {3, 0, "GO_FaceM", true},
      {3, 0, "GO_FaceU", true},      {3, 1, "GO_FaceU", false},      {3, 3, "GO_FaceM", false},
      {3, 3, "GO_FaceU", false},     {5, 11, "GO_HairFrontA", true}, {5, 0, "GO_HairFrontA", false},
      {6, 11, "GO_HairBackA", true}, {6, 0, "GO_HairBackA", false},  {7, 0, "GO_HairAddA", true},
      {7, 2, "GO_HairAddA", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.index));
    Pick(*app, c.category, c.index);
    EXPECT_EQ(Shown(*app, c.layer), c.shown);
  }
  // The always-loaded variants follow the item.
  Pick(*app, 5, 3);
  EXPECT_EQ(SpriteName(*app, "GO_HairFrontW"), "F003W");
  EXPECT_EQ(SpriteName(*app, "GO_HairFrontS"), "F003S");
  EXPECT_EQ(SpriteName(*app, "GO_HairFrontL"), "F003L");
  Pick(*app, 1, 4);
  for (const char* n : {"GO_EyeB", "GO_EyeS", "GO_EyeT", "GO_EyeK"}) {
    // The last character names the variant and differs between these nodes, so only the item's
    // part of the name is compared.
    EXPECT_EQ(SpriteName(*app, n).substr(0, 4), "B004") << n;
  }
}

// A code must match an entry exactly: a missing digit, an extra one, a small letter or a trailing
// space all lead to the first item.
TEST(DressingTest, SavedCodesThatNoEntryHasPutOnTheFirstItem) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  const char* codes[] = {"", "A", "A00", "none", "A0009", "a001", "A001 "};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    // Starts from another item, so that A000 can only come from the fallback.
    Pick(*app, 0, 5);
    a.LoadData(a.CategoryNode(0), 0, code);
    EXPECT_EQ(a.ItemCode(0), "A000");
  }
  // The counterpart: a code that does exist is found and not replaced.
  a.LoadData(a.CategoryNode(0), 0, "A007");
  EXPECT_EQ(a.ItemCode(0), "A007");
  // Hats and shirts read their fifth character; a short code must not reach past its end.
  a.LoadData(a.CategoryNode(17), 17, "R00");
  // The fallback hat is R000U, and its own fifth character sets the order, not the short code that
  // was asked for.
  EXPECT_EQ(a.ItemCode(17), "R000U");
  EXPECT_EQ(Order(*app, "GO_Hat"), 53);
}

// LoadData and LoadClothes put items back without a click, so they follow the flag stored for the
// category and leave the toggle alone.
TEST(DressingTest, ReadingBackUsesTheStoredMirrorFlagAndLeavesTheLowerBody) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  // Taking the item off first brings BodyP, so a change of the lower body by the later calls would
  // show.
  a.OnClickCategory(11);
  a.OnClickDelete();
  ASSERT_EQ(SpriteName(*app, "SR_SkinBodyL"), "BodyP");
  // Stored flag on and toggle off: if the toggle were read, U001 would stand at x 161 and not at
  // -161.
  a.look().bMirror[20] = true;
  a.LoadData(a.CategoryNode(20), 20, "U001");
  EXPECT_EQ(Rig(*app, "GO_Tail")->LocalPosition().x, -161);
  EXPECT_EQ(Rig(*app, "GO_Tail")->scale().x, -100);
  EXPECT_FALSE(a.look().bMirrorToggle);
  a.LoadClothes(a.CategoryNode(11), 11, 3);
  EXPECT_EQ(a.ItemCode(11), "L003");
  EXPECT_EQ(SpriteName(*app, "SR_SkinBodyL"), "BodyP") << "the reader sets the lower body";
  // Whoever reads an avatar back has to make this call after dressing it, or the lower body keeps
  // its earlier sprite.
  a.SetLowerBody(true);
  EXPECT_EQ(SpriteName(*app, "SR_SkinBodyL"), "BodyL");
}

}  // namespace
}  // namespace pennywhim::testing
