// Undo and redo on the real stage, compared by what a save would write: every kind of step, the
// names after a thing comes back from the trash, a load, the limit and the redo a new step loses.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "app/Localization.h"
#include "app/Singleton.h"
#include "catalog/ItemCodes.h"
#include "library/SceneRecordBuilder.h"
#include "platform/core/Image.h"
#include "platform/storage/Storage.h"
#include "platform/widgets/InputField.h"
#include "records/RecordStore.h"
#include "scene/SceneControls.h"
#include "scene/StageHistory.h"
#include "scene/StoryStarter.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

namespace fs = std::filesystem;

// Each test starts on the scene screen with two saved avatars in slots 0 and 1. Undo and redo are
// judged by comparing whole records from `Saved()`, so a step counts as taken back only when all
// that a save would hold is equal again, not just the thing that was touched.
class StageHistoryTest : public StageTest {
 public:
  // The avatars must be in the data directory before the screen opens, so they are written in the
  // callback that `Enter` runs first. Width and green differ by slot (300 and 310 pixels, 0 and
  // 60), so the two pictures can be told apart in a record.
  void SetUp() override {
    StageTest::SetUp();
    Enter([](const fs::path& data) {
      pw::Storage storage(data);
      AvatarStore store(storage);
      for (int i = 0; i < 2; ++i) {
        ASaveData a;
        a.SAvatarImage =
            AvatarPictureText(300 + 10 * i, 420, {200, static_cast<std::uint8_t>(60 * i), 90, 255});
        a.bAvatarNew = true;
        ASSERT_TRUE(store.Write(i, a).ok());
      }
    });
  }
  // What a save would write of the stage now.
  SSaveData Saved() {
    // A failed build is reported with EXPECT, because ASSERT can't be used in a function that
    // returns a value. The caller then gets a default record and goes on.
    auto r = BuildSceneRecord(stage(), {sc().GetPresetIndex(), sc().GetBackgroundIndex()}, "");
    EXPECT_TRUE(r.ok()) << (r ? "" : r.error().message);
    return r ? *r : SSaveData{};
  }
  // Joins each node's name with its catalogue code in list order, so a comparison catches a thing
  // that returns under another name, with another picture or at another place in the list.
  std::vector<std::string> Names(int kind) {
    std::vector<std::string> names;
    for (const auto& n : stage().Nodes(kind))
      names.push_back(n->name() + "=" + SceneStage::CodeOf(*n));
    return names;
  }
  pw::Node* At(int kind, int i) {
    return stage().Nodes(kind).at(static_cast<std::size_t>(i)).get();
  }
  // Moves a thing clear of the panels without a step of its own being tested.
  void Put(pw::Node* n, pw::Vec2 at) { n->SetLocalPosition({at.x, at.y, n->LocalPosition().z}); }
  // The drag is the difference between the trash centre and the node's present position, so the
  // finger lifts over the trash wherever the thing stands.
  void Trash(pw::Node* n) { DragBy(n, TrashCentre() - CanvasOf(n)); }
  void Undo() {
    sc().OnClickUndo();
    h().RunFrames(1);
  }
  void Redo() {
    sc().OnClickRedo();
    h().RunFrames(1);
  }
};

// An empty `before` is skipped. What it does is part of the saved state the step is measured from,
// so only `act` has to be one undoable step.
struct StageAction {
  const char* what;
  std::function<void(StageHistoryTest&)> before;
  std::function<void(StageHistoryTest&)> act;
};

TEST_F(StageHistoryTest, EveryKindOfStepIsUndoneToTheSaveBeforeItAndRedoneToTheOneAfter) {
  using T = StageHistoryTest;
  // The rows share one stage and depend on their order: each ends redone, so its result is the
  // next row's start. The avatars placed by the second and third rows are moved and trashed later,
  // and the mirror switched on for the pet is switched off again before the bubble. A new row must
  // leave behind what the later ones need.
  const std::vector<StageAction> actions = {
      {"place a sticker", {}, [](T& t) { t.Pick(kKindEmoticon, 3); }},
      {"place an avatar", {}, [](T& t) { t.sc().OnClickAvatarSlot(0); }},
      {"place a second avatar", {}, [](T& t) { t.sc().OnClickAvatarSlot(1); }},
      {"mirrored place", [](T& t) { t.sc().OnClickMirror(); }, [](T& t) { t.Pick(kKindPet, 2); }},
      {"place a bubble", [](T& t) { t.sc().OnClickMirror(); },
       [](T& t) { t.Pick(kKindSpeechBubble, 0); }},
      {"move an avatar",
       [](T& t) {
         t.Put(t.At(kKindAvatar, 0), {-250, 350});
       },
       [](T& t) {
         t.DragBy(t.At(kKindAvatar, 0), {-60, 120});
       }},
      {"move a pet",
       [](T& t) {
         t.Put(t.At(kKindPet, 0), {250, -350});
       },
       [](T& t) {
         t.DragBy(t.At(kKindPet, 0), {140, -90});
       }},
      {"trash the first avatar", {}, [](T& t) { t.Trash(t.At(kKindAvatar, 0)); }},
      {"bubble text",
       [](T& t) {
         t.Put(t.At(kKindSpeechBubble, 0), {-150, 200});
       },
       [](T& t) {
         // The tap 45 units above the bubble's centre opens its text for typing, and the tap at
         // (300, -300) away from it ends the typing. Only then does the text become a step.
         t.TapAt(t.CanvasOf(t.At(kKindSpeechBubble, 0)) + pw::Vec2{0, 45});
         t.h().engine().Inject(pw::TextInputEvent{"Hello"});
         t.h().RunFrames(1);
         t.TapAt({300, -300});
       }},
      {"background", {}, [](T& t) { t.sc().OnClickBackground(4); }},
      {"preset", {}, [](T& t) { t.sc().OnClickPreset(1); }},
      {"background after a preset", {}, [](T& t) { t.sc().OnClickBackground(2); }},
      {"delete all pets", [](T& t) { t.sc().OnClickCategory(kKindPet); },
       [](T& t) { t.sc().DeleteAllItems(); }},
      {"load a saved scene",
       {},
       [](T& t) {
         // Scene and backdrop are set by two calls with no frame between them, so they must come
         // back with a single undo.
         t.sc().LoadScene(RecordWithAvatars(2, 50, 70));
         t.sc().ApplySavedBackdrop(-1, 3);
       }},
      {"reset", {}, [](T& t) { t.sc().node()->GetComponent<SceneControls>()->Init(); }},
  };
  for (const StageAction& a : actions) {
    SCOPED_TRACE(a.what);
    // `before` gets a frame of its own ahead of the first `Saved()`, so its effects are settled
    // when the comparison starts.
    if (a.before) a.before(*this);
    h().RunFrames(1);
    const SSaveData before = Saved();
    a.act(*this);
    h().RunFrames(1);
    const SSaveData after = Saved();
    // Stops here because an act without effect would leave no step of its own, and the undo below
    // would take back the row before it.
    ASSERT_FALSE(before == after) << "the step changed nothing";
    Undo();
    EXPECT_TRUE(Saved() == before);
    Redo();
    EXPECT_TRUE(Saved() == after);
  }
}

TEST_F(StageHistoryTest, AThingBackFromTheTrashIsWhereItWasWithTheSameNames) {
  for (int i : {1, 4, 6}) Pick(kKindEtc, i);
  // The middle of the three is moved, then trashed. On its return it has to go back between its
  // neighbours, which shows whether names and list order are restored and not merely the count.
  DragBy(At(kKindEtc, 1), {90, 60});
  h().RunFrames(1);
  const auto names = Names(kKindEtc);
  const pw::Vec3 where = At(kKindEtc, 1)->LocalPosition();
  const SSaveData before = Saved();
  Trash(At(kKindEtc, 1));
  ASSERT_EQ(stage().Count(kKindEtc), 2);
  Undo();
  EXPECT_EQ(Names(kKindEtc), names);
  EXPECT_EQ(At(kKindEtc, 1)->LocalPosition().x, where.x);
  EXPECT_EQ(At(kKindEtc, 1)->LocalPosition().y, where.y);
  EXPECT_TRUE(Saved() == before);
  // Redo and undo again never let it drift.
  for (int k = 0; k < 3; ++k) {
    Redo();
    Undo();
  }
  EXPECT_EQ(At(kKindEtc, 1)->LocalPosition().x, where.x);
  EXPECT_TRUE(Saved() == before);
}

TEST_F(StageHistoryTest, UndoTakesALoadBackAndStepsBeforeItStayReachable) {
  // Three states are kept: sticker and avatar, the same with a letter, and the loaded scene. Two
  // undos walk back through them in reverse, and two redos must reach the load again.
  Pick(kKindEmoticon, 2);
  sc().OnClickAvatarSlot(1);
  h().RunFrames(1);
  const SSaveData composed = Saved();
  Pick(kKindFont, 3);
  h().RunFrames(1);
  const SSaveData with_letter = Saved();
  sc().LoadScene(RecordWithAvatars(3));
  sc().ApplySavedBackdrop(2, 0);
  h().RunFrames(1);
  const SSaveData loaded = Saved();
  EXPECT_EQ(loaded.iCountAvatar, 3);
  Undo();
  EXPECT_TRUE(Saved() == with_letter);
  Undo();
  EXPECT_TRUE(Saved() == composed);
  Redo();
  Redo();
  EXPECT_TRUE(Saved() == loaded);
}

TEST_F(StageHistoryTest, LoadAfterLoadKeepsOnlyTheBudgetOfPicturesInReserve) {
  // Room for two 300 x 400 pictures off the stage: one load of two avatars.
  StageHistory history(sc(), 64, 2 * 4 * 300 * 400);
  std::set<std::uint64_t> let_go;
  // A picture is let go when it leaves the stage, even while an undo can still bring it back.
  // After four loads of two avatars the six ids belong to loads 0 to 2, although load 2 is still
  // one undo away.
  history.let_go = [&](const pw::Texture& t) { let_go.insert(t.id()); };
  auto shown = [&] {
    std::set<std::uint64_t> out;
    for (const auto& n : stage().Nodes(kKindAvatar))
      out.insert(n->GetComponent<pw::Image>()->sprite->texture->id());
    return out;
  };
  // Takes the empty stage as the starting state before the first load.
  history.Check();
  std::vector<SSaveData> loads;
  // At the second load the first pair of pictures fills the reserve exactly, 2 * 480,000 bytes. At
  // the third the second pair needs that room, so the oldest pair and the step that needs it have
  // to go.
  for (int i = 0; i < 4; ++i) {
    sc().LoadScene(RecordWithAvatars(2));
    history.Check();
    loads.push_back(Saved());
    EXPECT_LE(history.ReservedPictureBytes(), 2u * 4 * 300 * 400) << "load " << i;
    // A picture on the stage must not be among those let go, or it would be drawn after its
    // release.
    for (std::uint64_t t : shown()) EXPECT_FALSE(let_go.contains(t)) << "load " << i;
  }
  EXPECT_EQ(let_go.size(), 6u);  // the pictures of the first three loads, once each

  // The load before the last is still one step back; older ones are forgotten.
  ASSERT_TRUE(history.Undo());
  EXPECT_TRUE(Saved() == loads[2]);
  EXPECT_FALSE(history.Undo());
  ASSERT_TRUE(history.Redo());
  EXPECT_TRUE(Saved() == loads[3]);
}

TEST_F(StageHistoryTest, ANewStepLosesTheRedoAndTheHistoryKeepsItsLimit) {
  Pick(kKindEmoticon, 1);
  Pick(kKindEmoticon, 2);
  Undo();
  ASSERT_TRUE(sc().history()->steps().CanRedo());
  Pick(kKindEtc, 0);
  EXPECT_FALSE(sc().history()->steps().CanRedo());
  const SSaveData now = Saved();
  // With nothing left to redo, the button must leave the stage as it is.
  Redo();
  EXPECT_TRUE(Saved() == now);

  const std::size_t limit = sc().history()->steps().limit();
  ASSERT_GE(limit, 50u);
  std::vector<SSaveData> states;
  // Five steps more than fit. The backgrounds run 1, 2, 3, 1 and so on, so each differs from the
  // one before and makes a real step.
  for (std::size_t i = 0; i < limit + 5; ++i) {
    sc().OnClickBackground(static_cast<int>(i % 3) + 1);
    h().RunFrames(1);
    states.push_back(Saved());
  }
  std::size_t undone = 0;
  while (sc().history()->Undo()) ++undone;
  EXPECT_EQ(undone, limit);
  // The undos end at the state just before the oldest step kept. With a limit of 50 there are 55
  // states; from the last, index 54, fifty undos lead to index 4.
  EXPECT_TRUE(Saved() == states[states.size() - 1 - limit]);
}

TEST_F(StageHistoryTest, AHeldThingOrABubbleBeingTypedIsNoStepYet) {
  pw::Node* bubble = Pick(kKindSpeechBubble, 0);
  bubble->SetLocalPosition({-150, 200, bubble->LocalPosition().z});
  h().RunFrames(1);
  // Counted after the bubble has been placed and moved, so that whatever those add is already in
  // the number.
  const std::size_t steps = sc().history()->steps().undo_steps();
  TapAt(CanvasOf(bubble) + pw::Vec2{0, 45});
  // Each letter gets its own frame, giving the history three chances to record a half-typed text.
  // The count must not move until the tap elsewhere ends the typing.
  for (const char* letters : {"H", "i", "!"}) {
    h().engine().Inject(pw::TextInputEvent{letters});
    h().RunFrames(1);
  }
  EXPECT_EQ(sc().history()->steps().undo_steps(), steps);
  TapAt({300, -300});
  h().RunFrames(1);
  EXPECT_EQ(sc().history()->steps().undo_steps(), steps + 1);  // the whole text, one step
  Undo();
  EXPECT_EQ(SceneStage::BubbleText(*At(kKindSpeechBubble, 0)), "");
}

// Animated stickers play their frames without being steps.
TEST_F(StageHistoryTest, AnAnimatedThingIsOneStepHoweverLongItPlays) {
  // Looks up the first animated row by its code instead of fixing an index, so the test holds when
  // the catalogue's order changes.
  const auto& rows = stage().Table(kKindEtc).Llist;
  const auto animated = std::find_if(rows.begin(), rows.end(), [](const SceneData::Contents& r) {
    return SceneCodeIsAnimated(r.sCode);
  });
  ASSERT_NE(animated, rows.end());
  const std::size_t steps = sc().history()->steps().undo_steps();
  sc().OnClickCategory(kKindEtc);
  sc().OnClickItem(static_cast<int>(animated - rows.begin()));
  // Over 90 frames the shown picture changes while the code a save writes stays the same, so
  // placing the sticker must remain the only step.
  h().RunFrames(90);
  EXPECT_EQ(sc().history()->steps().undo_steps(), steps + 1);
}

TEST_F(StageHistoryTest, AStoryReplacesTheStageAsOneStepAndSpeaksTheScreensLanguage) {
  Pick(kKindPet, 4);
  h().RunFrames(1);
  const SSaveData before = Saved();
  // Every round ends with an undo back to `before`, so each language starts from the same stage
  // with its one pet.
  for (int language : {0, 10, 3}) {
    SCOPED_TRACE(language);
    // The language is set before the click because the opener is put into the bubble as finished
    // text when the story is made.
    Singleton::Get()->SetLanguage(language);
    sc().OnClickStory();
    h().RunFrames(1);
    const SSaveData story = Saved();
    EXPECT_EQ(story.iCountAvatar, 2);  // both saved avatars
    ASSERT_EQ(story.iCountSpeechBubble, 1);
    const Localization* texts = Singleton::Get()->services_of_app().texts;
    // Which opener a story uses is not fixed, so any of them passes as long as it is in the
    // language just set.
    bool an_opener = false;
    for (int i = 0; i < kStoryOpenerCount; ++i) {
      an_opener |= *story.sSpeechBubbleText[0] == texts->Get(language, StoryOpenerKey(i));
    }
    EXPECT_TRUE(an_opener) << *story.sSpeechBubbleText[0];
    EXPECT_GE(story.iCountEtc + story.iCountPet, 1);
    Undo();
    EXPECT_TRUE(Saved() == before);
    Redo();
    EXPECT_TRUE(Saved() == story);
    Undo();
  }
}

// Plans for any number of saved avatars: different avatars, codes the catalogues hold, a bubble
// with room for the line, every place's stickers known, every line in every language.
TEST_F(StageHistoryTest, StoryPlansUseWhatThereIs) {
  const auto& catalogues = sc().catalogues();
  for (const StorySetting& place : StorySettings()) {
    for (std::string_view code : place.stickers) {
      // Place stickers come from two kinds only, told apart by the code's first letter. Avatars
      // are kind 0 and have no catalogue, so the tables start at kind 1 and are reached with `kind
      // - 1`.
      const int kind = code[0] == 'C' ? kKindEtc : kKindPet;
      const SceneData& table = catalogues[static_cast<std::size_t>(kind - 1)];
      // Compares the code of the row that was found, so a lookup that ends on some other row fails
      // as well.
      EXPECT_EQ(table.Llist[static_cast<std::size_t>(FindCodePosition(table, code))].sCode, code)
          << place.place;
    }
  }
  // A fixed seed gives the same 300 plans on each run with the same library, so a failure can be
  // repeated.
  std::mt19937 rng(3);
  std::map<int, int> avatar_counts;
  for (int i = 0; i < 300; ++i) {
    // Runs through 0 to 4 saved avatars, 60 plans for each.
    const int saved = i % 5;
    const StoryPlan plan = PlanStory(catalogues, saved, 18, 45, rng);
    const std::set<int> distinct(plan.avatars.begin(), plan.avatars.end());
    EXPECT_EQ(distinct.size(), plan.avatars.size());
    for (int k : plan.avatars) EXPECT_LT(k, saved);
    if (saved == 0) EXPECT_GE(plan.stickers.size(), 2u);
    if (saved >= 2) ++avatar_counts[static_cast<int>(plan.avatars.size())];
    if (saved < 2) EXPECT_EQ(static_cast<int>(plan.avatars.size()), saved);
    EXPECT_FALSE(plan.stickers.empty());
    const auto& bubbles = catalogues[kKindSpeechBubble - 1].Llist;
    // A bubble takes two neighbouring rows: its picture at `row` and its text box at `row + 1`.
    // The width that must fit the line is therefore read from the second.
    ASSERT_LT(static_cast<std::size_t>(plan.bubble.row + 1), bubbles.size());
    EXPECT_GE(bubbles[static_cast<std::size_t>(plan.bubble.row + 1)].iWidth, 360);
    EXPECT_TRUE(plan.iPresetIndex < 18 && plan.iBackgroundIndex < 45);
  }
  EXPECT_GT(avatar_counts[2], 0);
  EXPECT_GT(avatar_counts[3], 0);
  // With two or more avatars saved, a plan uses two or three, and both must occur. A plan with any
  // other number would add a third key here.
  EXPECT_EQ(avatar_counts.size(), 2u);
  const Localization* texts = Singleton::Get()->services_of_app().texts;
  for (int language = 0; language < 14; ++language) {
    for (int i = 0; i < kStoryOpenerCount; ++i) {
      const std::string line = texts->Get(language, StoryOpenerKey(i));
      // A lookup that gives back the key itself counts as a missing translation, just like an
      // empty line.
      EXPECT_FALSE(line.empty() || line == StoryOpenerKey(i)) << language << " " << i;
    }
  }
}

}  // namespace
}  // namespace pennywhim::testing
