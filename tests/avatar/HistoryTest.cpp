// Undo and redo on the real avatar screen, compared by what a save would write, and the dice.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "avatar/AvatarDice.h"
#include "avatar/AvatarHistory.h"
#include "avatar/AvatarRecord.h"
#include "catalog/ItemCodes.h"
#include "tests/avatar/AvatarFixture.h"

namespace pennywhim::testing {
namespace {

// What a save would write of the rig now (the picture aside).
ASaveData Saved(AppRun& app) {
  // The record is built from two sources, the rig's nodes and the controller's looks, so a step
  // that restores one and forgets the other makes the comparison fail. If building fails, the
  // EXPECT marks the test and an empty record is returned so that the caller can go on.
  AvatarController& a = Avatar(app);
  auto record = RecordFromRig(*a.GO_Avatar(), a.CurrentLooks());
  EXPECT_TRUE(record.ok());
  return record ? *record : ASaveData{};
}

// One row of the step table. `before` may be empty; `act` must add exactly one step to the
// history, because the steps are counted at the end.
struct Action {
  const char* what;
  std::function<void(AppRun&)> before;  // sets the screen up; no step of its own
  std::function<void(AppRun&)> act;
};

// The rows share one app and build on each other, so their order matters. Taking the hat off needs
// the hat of the first row, the wings layer needs the wings picked just before, and the mirrored
// pick needs the toggle switched on above it.
TEST(AvatarHistoryTest, EveryKindOfStepIsUndoneToTheRecordBeforeItAndRedoneToTheOneAfter) {
  auto app = StartAvatarScreen();
  AvatarController& a = Avatar(*app);
  // The inner function captures c by value because it is stored in the table and runs long after
  // this call has returned.
  const auto category = [](int c) { return [c](AppRun& r) { Avatar(r).OnClickCategory(c); }; };
  const std::vector<Action> actions = {
      {"pick a hat", {}, [](AppRun& r) { Pick(r, kCategoryHat, 2); }},
      {"pick back hair", {}, [](AppRun& r) { Pick(r, kCategoryHairBack, 4); }},
      {"replace the shirt by a dress", {}, [](AppRun& r) { Pick(r, 9, 3); }},
      {"trousers over bare legs", {}, [](AppRun& r) { Pick(r, 11, 5); }},
      {"skin colour",
       [](AppRun& r) {
         // Opening the colour window and choosing a tab must leave no step behind, or the count at
         // the end would be too high.
         Avatar(r).OnClickColor();
         Avatar(r).OnClickColorTab(0);
       },
       [](AppRun& r) { Avatar(r).OnClickColorItem(6); }},
      {"no mouth make-up", [](AppRun& r) { Avatar(r).OnClickColorTab(5); },
       [](AppRun& r) { Avatar(r).OnClickColorItem(-1); }},
      {"mirror toggle", {}, [](AppRun& r) { Avatar(r).OnClickMirror(); }},
      {"mirrored pick", {}, [](AppRun& r) { Pick(r, kCategoryWings, 1); }},
      {"wings layer", category(kCategoryWings), [](AppRun& r) { Avatar(r).OnClickLayer(); }},
      {"take the hat off", category(kCategoryHat), [](AppRun& r) { Avatar(r).OnClickDelete(); }},
      {"take the trousers off", category(11), [](AppRun& r) { Avatar(r).OnClickDelete(); }},
      {"reset", {}, [](AppRun& r) { Avatar(r).Init(); }},
      {"dice", {}, [](AppRun& r) { Avatar(r).OnClickDice(); }},
  };
  for (const Action& action : actions) {
    SCOPED_TRACE(action.what);
    // Calling an empty std::function throws, so rows without a preparation are skipped here.
    if (action.before) action.before(*app);
    app->h().RunFrames(1);
    const ASaveData before = Saved(*app);
    // The mirror toggle is compared apart from the record, because switching it can leave
    // everything a save writes unchanged.
    const bool toggle_before = a.look().bMirrorToggle;
    action.act(*app);
    app->h().RunFrames(1);
    const ASaveData after = Saved(*app);
    const bool toggle_after = a.look().bMirrorToggle;
    // Guards the checks below: with a step that did nothing, undo and redo would seem to work
    // whatever they did.
    ASSERT_TRUE(!(before == after) || toggle_before != toggle_after) << "the step changed nothing";

    // The click sound tells that a step was undone. With nothing left to undo the same button
    // gives the warning sound, as checked after the walk back.
    EXPECT_EQ(SoundOf(*app, [&] { a.OnClickUndo(); }), Sound::kClick);
    app->h().RunFrames(1);
    EXPECT_TRUE(Saved(*app) == before);
    EXPECT_EQ(a.look().bMirrorToggle, toggle_before);
    // Each row ends redone, so its step stays on the history and the next row starts from its
    // result.
    a.OnClickRedo();
    app->h().RunFrames(1);
    EXPECT_TRUE(Saved(*app) == after);
    EXPECT_EQ(a.look().bMirrorToggle, toggle_after);
  }
  // Walking the whole way back gives the avatar the screen opened with.
  int undone = 0;
  while (a.history()->steps().CanUndo()) {
    a.OnClickUndo();
    ++undone;
  }
  // Thirteen rows must give thirteen steps. Reset and dice change many items at once and still
  // count as one step each.
  EXPECT_EQ(undone, static_cast<int>(actions.size()));
  EXPECT_EQ(SoundOf(*app, [&] { a.OnClickUndo(); }), Sound::kWarning);
  app->h().RunFrames(1);
  // A second, untouched screen supplies the expected record, so the test needs no list of starting
  // codes.
  auto fresh = StartAvatarScreen();
  EXPECT_TRUE(Saved(*app) == Saved(*fresh));
}

TEST(AvatarHistoryTest, ANewStepLosesTheRedoAndTheHistoryKeepsItsLimit) {
  auto app = StartAvatarScreen();
  AvatarController& a = Avatar(*app);
  Pick(*app, kCategoryHat, 1);
  app->h().RunFrames(1);
  const ASaveData hat1 = Saved(*app);
  Pick(*app, kCategoryHat, 2);
  app->h().RunFrames(1);
  a.OnClickUndo();
  // Hat 2 was undone and could still be redone. Picking hat 3 drops it, so redo warns and changes
  // nothing, and the next undo leads from hat 3 straight to hat 1.
  Pick(*app, kCategoryHat, 3);
  app->h().RunFrames(1);
  const ASaveData hat3 = Saved(*app);
  EXPECT_EQ(SoundOf(*app, [&] { a.OnClickRedo(); }), Sound::kWarning);
  EXPECT_TRUE(Saved(*app) == hat3);
  a.OnClickUndo();
  EXPECT_TRUE(Saved(*app) == hat1);

  // Many colour taps: the oldest are forgotten, the last ones all come back.
  a.OnClickColor();
  a.OnClickColorTab(1);
  const std::size_t limit = a.history()->steps().limit();
  ASSERT_GE(limit, 50u);
  std::vector<ASaveData> states;
  // Ten taps more than fit push the oldest steps out. The colours alternate between 0 and 1, so
  // neighbouring states differ and landing one step off is noticed. With a limit of 50 there would
  // be 60 states, and 50 undos from states[59] end at states[9].
  for (std::size_t i = 0; i < limit + 10; ++i) {
    a.OnClickColorItem(static_cast<int>(i % 2));
    app->h().RunFrames(1);
    states.push_back(Saved(*app));
  }
  std::size_t undone = 0;
  while (a.history()->Undo()) ++undone;
  EXPECT_EQ(undone, limit);
  // The oldest state kept is the one `limit` steps before the last.
  EXPECT_TRUE(Saved(*app) == states[states.size() - 1 - limit]);
}

TEST(AvatarHistoryTest, SavingIsNoStep) {
  auto app = StartAvatarScreen();
  AvatarController& a = Avatar(*app);
  Pick(*app, kCategoryGlasses, 1);
  app->h().RunFrames(1);
  // The count is taken after the pick, so it already holds that step and any further growth would
  // come from the save.
  const std::size_t steps = a.history()->steps().undo_steps();
  bool saved = false;
  a.SaveData([&](pw::Status st) { saved = st.ok(); });
  app->h().RunFrames(3);
  EXPECT_TRUE(saved);
  EXPECT_EQ(a.history()->steps().undo_steps(), steps);
}

// The dice: any seed gives codes the catalogues hold, a top always, a dress never with pants,
// a bright top only with calm bottoms, hair of one texture; skin tones and textures come up
// evenly.
TEST(AvatarDiceTest, ThrowsAreCompleteCoherentAndEvenlySpread) {
  auto app = StartAvatarScreen();
  const AvatarCatalogues& data = Avatar(*app).catalogues();
  // A fixed seed repeats the same throws on every run, so the tolerances below cannot fail by
  // chance.
  std::mt19937 rng(7);
  std::map<int, int> skins;
  std::map<std::string, int> textures;
  int bright_bottoms = 0;  // with a calm top
  constexpr int kThrows = 4200;
  for (int i = 0; i < kThrows; ++i) {
    const ASaveData r = RollAvatar(data, rng);
    for (const AvatarSlot& slot : AvatarSlots()) {
      const std::string& code = r.*slot.code;
      if (code == kNoItem) {
        // Whether a place may stay empty is decided by the slot, not by the throw.
        ASSERT_TRUE(slot.can_be_none) << slot.node;
        continue;
      }
      // One slot can hold items of several categories, so the catalogue to search is worked out
      // from the code itself.
      const int c = SlotCategory(slot, code);
      ASSERT_GE(FindCodePosition(data.avatar[static_cast<std::size_t>(c)], code), 0)
          << slot.node << " " << code;
      // A position alone does not prove a match, so the entry found there must carry the very same
      // code.
      ASSERT_EQ(data.avatar[static_cast<std::size_t>(c)]
                    .Llist[static_cast<std::size_t>(
                        FindCodePosition(data.avatar[static_cast<std::size_t>(c)], code))]
                    .sCode,
                code);
    }
    // A top whose code starts with J is a dress and excludes pants. Any other top requires them.
    if (r.sShirt.starts_with('J')) EXPECT_EQ(r.sPants, kNoItem);
    if (!r.sShirt.starts_with('J')) EXPECT_NE(r.sPants, kNoItem);
    const auto listed = [](std::span<const std::string_view> codes, const std::string& code) {
      return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    const bool calm_bottom = listed(CalmBottoms(), r.sPants);
    // The rule runs one way: a top that is neither a dress nor listed as calm needs a calm bottom.
    // A calm top with another bottom is allowed, and is counted to show that it does happen.
    if (!r.sShirt.starts_with('J') && !listed(CalmTops(), r.sShirt)) {
      EXPECT_TRUE(calm_bottom) << r.sShirt << " with " << r.sPants;
    }
    if (listed(CalmTops(), r.sShirt) && !calm_bottom) ++bright_bottoms;
    int matching = 0;
    for (const HairTexture& t : HairTextures()) {
      const bool front =
          std::find(t.fronts.begin(), t.fronts.end(), r.sHairFront) != t.fronts.end();
      const bool back = r.sHairBack == kNoItem ||
                        std::find(t.backs.begin(), t.backs.end(), r.sHairBack) != t.backs.end();
      const bool extra = r.sHairAdd == kNoItem ||
                         std::find(t.extras.begin(), t.extras.end(), r.sHairAdd) != t.extras.end();
      // Without back hair a throw can fit several textures, so it is left out of the spread. It
      // still has to fit at least one texture as a whole.
      if (front && back && extra && r.sHairBack != kNoItem) ++textures[std::string(t.name)];
      matching += front && back && extra;
    }
    EXPECT_GE(matching, 1) << r.sHairFront << " " << r.sHairBack << " " << r.sHairAdd;
    ++skins[r.iColorSkinIndex];
  }
  const int tones = static_cast<int>(data.palettes[0].Llist.size()) / 2;
  ASSERT_EQ(static_cast<int>(skins.size()), tones);
  // The allowed spread is 30 percent around an even share. With 14 tones, for example, 4200 throws
  // give 300 each, and 210 to 390 pass.
  for (auto [tone, n] : skins) EXPECT_NEAR(n, kThrows / tones, kThrows / tones * 0.3) << tone;
  // Every texture's back hair shows up, none crowding out the others.
  ASSERT_EQ(textures.size(), HairTextures().size());
  for (auto [name, n] : textures) EXPECT_GT(n, kThrows / 10) << name;
  EXPECT_GT(bright_bottoms, 0) << "a calm top may take any bottom";
}

// What the dice throws is what the rig then shows and a save writes.
TEST(AvatarDiceTest, TheRigShowsTheThrow) {
  auto app = StartAvatarScreen();
  AvatarController& a = Avatar(*app);
  std::mt19937 rng(11);
  // All throws dress the same rig, so each one must also clear away what the last one left, such
  // as pants under a new dress.
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    const ASaveData thrown = RollAvatar(a.catalogues(), rng);
    a.DressAs(thrown);
    app->h().RunFrames(1);
    const ASaveData shown = Saved(*app);
    // Comparing slot by slot first names the node that differs. The comparison of whole records
    // after it covers the rest, such as the colours.
    for (const AvatarSlot& slot : AvatarSlots()) {
      EXPECT_EQ(shown.*slot.code, thrown.*slot.code) << slot.node;
      EXPECT_EQ(shown.*slot.mirror, thrown.*slot.mirror) << slot.node;
    }
    EXPECT_TRUE(shown == thrown);
  }
}

}  // namespace
}  // namespace pennywhim::testing
