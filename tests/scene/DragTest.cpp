// Dragging with one finger, the trash and bubble text, with pointer events as the platform sends
// them.

#include <functional>
#include <string>

#include "app/AudioSourceComponent.h"
#include "app/SettingController.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "catalog/HtmlColor.h"
#include "platform/collision/BoxCollider.h"
#include "platform/collision/Collision.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/widgets/InputField.h"
#include "scene/SceneControls.h"
#include "scene/Trash.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

// Looks only at the direct children and returns the first input field found, or null when there is
// none. The cases below use the result without a check, so they pass speech bubbles only.
pw::InputField* Field(pw::Node* bubble) {
  for (const auto& c : bubble->children())
    if (auto* f = c->GetComponent<pw::InputField>()) return f;
  return nullptr;
}

// The HTML colour is parsed to bytes and scaled to 0..1 before comparing, alpha included. The
// tolerance of 0.002 is about half a byte step (1/255 is 0.0039), so rounding passes but a
// neighbouring value fails: 127 and 128 are different colours here.
bool SameColour(const pw::Color& c, const char* html) {
  const Rgba8 want = ParseHtmlColor(html);
  auto near = [](float a, int b) { return std::abs(a - b / 255.0f) < 2e-3; };
  return near(c.r, want.r) && near(c.g, want.g) && near(c.b, want.b) && near(c.a, want.a);
}

// Gesture idle: nothing grabbed, drag layer empty, trash hidden, bar shown.
void ExpectIdle(StageTest& t) {
  EXPECT_EQ(t.sc().DD()->icon(), nullptr);
  EXPECT_EQ(t.sc().GO_Drag()->child_count(), 0u);
  EXPECT_FALSE(t.sc().GO_TrashArea()->active_self());
  EXPECT_TRUE(t.sc().GO_MenuCategory()->active_self());
}

// A placed thing moved to a free spot of the stage, clear of the panels.
pw::Node* PlaceAt(StageTest& t, int kind, int index, pw::Vec2 at) {
  pw::Node* n = t.Pick(kind, index);
  // Only x and y change. The depth the stage gave the thing is kept, since the cases check it
  // after a drag, 220 for a pet. A null from Pick is passed on to the caller.
  if (n) n->SetLocalPosition({at.x, at.y, n->LocalPosition().z});
  return n;
}

struct DragCase {
  const char* name;
  // Holds both the gesture and its checks, so each case can look at the stage in the middle of a
  // drag as well as after it.
  std::function<void(StageTest&)> act_and_check;
  // GoogleTest finds this overload by argument lookup and prints the name in its messages; without
  // it a failed case would be shown as raw bytes.
  friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
};

class DragCases : public StageTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragCases, Holds) {
  Enter([](const std::filesystem::path&) {});
  GetParam().act_and_check(*this);
  // Runs after each case, so a case must end with the finger lifted and the gesture over. One that
  // leaves a thing in the drag layer fails here even if its own checks passed.
  ExpectIdle(*this);
}

const DragCase kDragCases[] = {
    {"ItemFollowsTheFingerByItsMovement",
     [](StageTest& t) {
       pw::Node* pet = PlaceAt(t, kKindPet, 2, {-200, 300});
       // Off the pivot: the item moves by the finger's travel, it does not jump to it.
       const pw::Vec2 start = t.CanvasOf(pet) + pw::Vec2{30, -20};
       t.Press(start);
       EXPECT_EQ(t.sc().DD()->icon(), pet);
       // While held, the thing is a child of the drag layer, and the lift must give it back to the
       // layer of its kind. The trash and the category bar swap places for the same time.
       EXPECT_EQ(pet->parent(), t.sc().GO_Drag());
       EXPECT_TRUE(t.sc().GO_TrashArea()->active_self());
       EXPECT_FALSE(t.sc().GO_MenuCategory()->active_self());
       t.MoveTo(start + pw::Vec2{160, -120}, 4);
       t.Lift();
       EXPECT_EQ(pet->parent(), t.stage().layers().GO_Pet.get());
       // The finger goes from (-170, 280) to (-10, 160), and the pet must end at (-40, 180).
       // Centring it on the finger would miss by 30 and 20, far outside the tolerance of 2.
       EXPECT_NEAR(pet->LocalPosition().x, -200 + 160, 2);
       EXPECT_NEAR(pet->LocalPosition().y, 300 - 120, 2);
       EXPECT_EQ(pet->LocalPosition().z, 220);
     }},
    {"GrabTakesTheFrontmostOfOverlappingThings",
     [](StageTest& t) {
       t.sc().LoadScene(RecordWithAvatars(1));
       pw::Node* avatar = t.stage().Nodes(kKindAvatar)[0].get();
       avatar->SetLocalPosition({-200, 200, 0});
       pw::Node* emoticon = PlaceAt(t, kKindEmoticon, 3, {-200, 200});
       pw::Node* font = PlaceAt(t, kKindFont, 3, {-200, 200});
       // Three things share this point, so only their drawing order can decide which one the press
       // takes.
       t.Press({-200, 200});
       EXPECT_EQ(t.sc().DD()->icon(), font);
       t.Lift();
       // The font category is chosen first so that the deletion takes the font thing and leaves
       // the emoticon. The same press must then find the emoticon, still in front of the avatar.
       t.sc().OnClickCategory(kKindFont);
       t.sc().DeleteAllItems();
       t.h().RunFrames(1);
       t.Press({-200, 200});
       EXPECT_EQ(t.sc().DD()->icon(), emoticon);
       t.Lift();
       EXPECT_EQ(t.sc().DD()->icon(), nullptr);
     }},
    {"DraggedItemKeepsItsDrawingOrderInItsLayer",
     [](StageTest& t) {
       PlaceAt(t, kKindEtc, 1, {-250, 0});
       pw::Node* middle = PlaceAt(t, kKindEtc, 2, {-150, 0});
       PlaceAt(t, kKindEtc, 3, {250, -300});
       t.DragBy(middle, {0, 120});
       // The drag takes the thing out of its layer and puts it back. Appending it on return would
       // give index 2, above the third thing; it has to regain slot 1, and its name carries that
       // same index.
       EXPECT_EQ(middle->sibling_index(), 1);
       EXPECT_EQ(middle->name(), "Image_Etc1");
     }},
    {"TrashEnterExitEnterThenDeletes",
     [](StageTest& t) {
       pw::Node* pet = PlaceAt(t, kKindPet, 5, {-200, 300});
       // The reference turns false once the node is destroyed. The raw pointer cannot show that
       // and must not be used after the lift.
       pw::NodeRef ref = pet;
       Trash* trash = t.sc().T_Trash();
       t.Press(t.CanvasOf(pet));
       t.MoveTo(t.TrashCentre());
       // Entering does three things at once: it colours the area, arms the deletion and stops the
       // idle animation. Leaving must undo the arming, and a second entry must arm it again,
       // because the lift acts on the state at that moment.
       EXPECT_TRUE(SameColour(trash->area_color(), Trash::kEnterColor));
       EXPECT_TRUE(t.sc().delete_armed());
       EXPECT_FALSE(trash->idle_playing());
       t.MoveTo({-200, 300});
       EXPECT_TRUE(SameColour(trash->area_color(), Trash::kExitColor));
       EXPECT_FALSE(t.sc().delete_armed());
       t.MoveTo(t.TrashCentre());
       EXPECT_TRUE(t.sc().delete_armed());
       t.Lift();
       t.h().RunFrames(1);
       EXPECT_FALSE(ref);
       EXPECT_EQ(t.stage().Count(kKindPet), 0);
       auto* sounds = SoundsController::OfScreen(t.sc().node());
       EXPECT_GE(sounds->source(2)->source().starts(), 1) << "the delete sound";
       // The next gesture finds the trash calm again, though the last one ended over it.
       pw::Node* next = PlaceAt(t, kKindPet, 6, {-200, 300});
       t.Press(t.CanvasOf(next));
       t.MoveTo({-100, 300});
       EXPECT_FALSE(SameColour(trash->area_color(), Trash::kEnterColor));
       EXPECT_FALSE(t.sc().delete_armed());
       t.Lift();
     }},
    {"ABigThingIsTakenOnlyWhenTheFingerIsOverTheTrash",
     [](StageTest& t) {
       // A tall avatar: its box reaches the trash long before the finger that carries it does.
       t.sc().LoadScene(RecordWithAvatars(1, 500, 1100));
       t.h().RunFrames(1);
       pw::Node* avatar = t.stage().Nodes(kKindAvatar)[0].get();
       avatar->SetLocalPosition({0, -30, 0});
       Trash* trash = t.sc().T_Trash();
       const pw::Vec2 start = t.CanvasOf(avatar);
       t.Press(start);
       t.MoveTo(start + pw::Vec2{0, -160});
       const pw::RectF box = avatar->GetComponent<pw::BoxCollider>()->WorldBounds();
       const pw::RectF area = t.sc().GO_TrashArea()->GetComponent<pw::BoxCollider>()->WorldBounds();
       // A precondition, hence ASSERT: if the boxes did not overlap, the unarmed trash checked
       // next would prove nothing about the finger being what counts.
       ASSERT_TRUE(pw::Overlaps(box, area)) << "the avatar's box is over the trash";
       EXPECT_FALSE(t.sc().delete_armed());
       EXPECT_FALSE(SameColour(trash->area_color(), Trash::kEnterColor));
       t.Lift();
       t.h().RunFrames(1);
       // Stops the case if the avatar is gone, because the second half presses on the same
       // pointer.
       ASSERT_EQ(t.stage().Count(kKindAvatar), 1) << "kept: the finger never reached the trash";
       // Carried to the bin by the finger, it goes.
       t.Press(t.CanvasOf(avatar));
       t.MoveTo(t.TrashCentre());
       EXPECT_TRUE(t.sc().delete_armed());
       EXPECT_TRUE(SameColour(trash->area_color(), Trash::kEnterColor));
       t.Lift();
       t.h().RunFrames(1);
       EXPECT_EQ(t.stage().Count(kKindAvatar), 0);
     }},
    {"AnotherThingLeavingTheTrashLeavesItArmed",
     [](StageTest& t) {
       pw::Node* held = PlaceAt(t, kKindPet, 5, {-200, 300});
       // Lies where the trash shows, so its box is inside the area while the other is carried.
       pw::Node* under = PlaceAt(t, kKindEtc, 2, {0, 0});
       under->SetLocalPosition({t.TrashCentre().x, t.TrashCentre().y, under->LocalPosition().z});
       t.Press(t.CanvasOf(held));
       t.MoveTo(t.TrashCentre());
       ASSERT_TRUE(t.sc().delete_armed());
       // Moving the other thing by code takes its box out of the area while the finger stays put.
       // The two frames give the trash time to notice the exit, which it must ignore because that
       // thing is not the held one.
       under->SetLocalPosition({200, 500, under->LocalPosition().z});
       t.h().RunFrames(2);
       EXPECT_TRUE(t.sc().delete_armed()) << "only the held thing's leaving disarms";
       t.Lift();
       t.h().RunFrames(1);
       EXPECT_EQ(t.stage().Count(kKindPet), 0);
       EXPECT_EQ(t.stage().Count(kKindEtc), 1);
     }},
    {"OffTheTrashAgainKeepsTheItem",
     [](StageTest& t) {
       pw::Node* pet = PlaceAt(t, kKindPet, 5, {-200, 300});
       t.Press(t.CanvasOf(pet));
       t.MoveTo(t.TrashCentre());
       t.MoveTo({100, 100});
       t.Lift();
       t.h().RunFrames(1);
       ASSERT_EQ(t.stage().Count(kKindPet), 1);
       // Comparing the pointer as well as the count shows that the same node went back, not a new
       // one made in its place.
       EXPECT_EQ(t.stage().Nodes(kKindPet)[0].get(), pet);
     }},
    {"DeletingAvatarTwoOfThreeKeepsTheListsAligned",
     [](StageTest& t) {
       SSaveData r = RecordWithAvatars(3);
       r.bAvatarNew = {false, true, true};
       r.bMAvatar = {true, false, false};
       // The lists are filled up with false to 20 entries, while only the first three belong to
       // avatars here.
       r.bAvatarNew.resize(20);
       r.bMAvatar.resize(20);
       t.sc().LoadScene(r);
       t.h().RunFrames(1);
       pw::Node* second = t.stage().Nodes(kKindAvatar)[1].get();
       pw::Node* third = t.stage().Nodes(kKindAvatar)[2].get();
       // The second and third are moved apart so that the press can hit only the second. Their
       // depths, 1 and 2, equal their list positions.
       second->SetLocalPosition({-150, 300, 1});
       third->SetLocalPosition({300, 500, 2});
       t.Press(t.CanvasOf(second));
       t.MoveTo(t.TrashCentre());
       t.Lift();
       t.h().RunFrames(1);
       ASSERT_EQ(t.stage().Count(kKindAvatar), 2);
       // Index 1 has to leave both lists together: {false, true, true} becomes {false, true} and
       // {true, false, false} becomes {true, false}. Removing index 0 instead would give {true,
       // true} and {false, false}.
       EXPECT_EQ(t.stage().AvatarNew(), (std::vector<bool>{false, true}));
       EXPECT_EQ(t.stage().Mirrors(kKindAvatar), (std::vector<bool>{true, false}));
       EXPECT_EQ(t.stage().Nodes(kKindAvatar)[1].get(), third);
       // The avatars behind the gap close up: the third moves from index 2 to 1, and its name and
       // depth follow the new index.
       EXPECT_EQ(third->name(), "Image_Avatar1");
       EXPECT_EQ(third->LocalPosition().z, 1);
     }},
    {"ReleaseUnderANewlyOpenedWindowFinishesTheGesture",
     [](StageTest& t) {
       pw::Node* pet = PlaceAt(t, kKindPet, 5, {-200, 300});
       t.Press(t.CanvasOf(pet));
       t.MoveTo({-100, 200});
       // A window comes up mid-drag (a finished GIF, a notice).
       t.sc().node()->GetComponent<SceneControls>()->side_menu().OpenSettings();
       t.h().RunFrames(2);
       ASSERT_TRUE(t.run().state().GetTouchBlocked());
       // Touches are blocked by now, yet the release of a drag already begun must still get
       // through, or the pet would stay in the drag layer.
       t.Lift();
       EXPECT_EQ(pet->parent(), t.stage().layers().GO_Pet.get());
       EXPECT_EQ(t.stage().Count(kKindPet), 1);
     }},
    {"TouchesWhileTheSettingsWindowIsOpenMoveNothing",
     [](StageTest& t) {
       pw::Node* pet = PlaceAt(t, kKindPet, 5, {-200, 300});
       t.run().state().SetShowSettingPopup(true);  // flag up, as while the window is shown
       t.DragBy(pet, {200, -200});
       // Compared exactly, not within the tolerance of 2 used after real drags, because a blocked
       // touch may not move the pet even slightly.
       EXPECT_EQ(pet->LocalPosition().x, -200);
       EXPECT_EQ(pet->LocalPosition().y, 300);
       t.run().state().SetShowSettingPopup(false);
     }},
    {"GoingToTheBackgroundFinishesTheGesture",
     [](StageTest& t) {
       pw::Node* pet = PlaceAt(t, kKindPet, 5, {-200, 300});
       t.Press(t.CanvasOf(pet));
       t.MoveTo(t.TrashCentre());
       // The pause comes while the finger is over the trash, where a lift would delete. It must
       // put the pet back in its layer instead, and the lift that arrives later finds no gesture
       // to finish.
       t.run().state().OnApplicationPause();
       t.h().RunFrames(1);
       EXPECT_EQ(pet->parent(), t.stage().layers().GO_Pet.get());
       t.Lift();
     }},
    {"PressedThingVanishingFinishesTheGesture",
     [](StageTest& t) {
       pw::Node* pet = PlaceAt(t, kKindPet, 5, {-200, 300});
       PlaceAt(t, kKindPet, 6, {300, 300});
       t.Press(t.CanvasOf(pet));
       t.sc().OnClickCategory(kKindPet);
       // The held pet hangs in the drag layer at this moment, so the count of zero below shows
       // that clearing reaches it there too. The pointer is dead from here on and is not used
       // again.
       t.sc().DeleteAllItems();  // the stage is cleared under the finger
       t.h().RunFrames(2);
       EXPECT_EQ(t.stage().Count(kKindPet), 0);
       t.Lift();
     }},
    {"ThrownAwayByItsKindWhateverItsPictureIsNamed",
     [](StageTest& t) {
       pw::Node* pet = PlaceAt(t, kKindPet, 5, {-200, 300});
       PlaceAt(t, kKindEtc, 2, {200, 500});
       auto* image = pet->GetComponent<pw::Image>();
       // The sprite is copied before it is renamed, because other images may share the original
       // through the same pointer.
       auto renamed = std::make_shared<pw::Sprite>(*image->sprite);
       renamed->name = "frame_7";  // art whose picture names follow no rule
       image->sprite = renamed;
       t.Press(t.CanvasOf(pet));
       t.MoveTo(t.TrashCentre());
       t.Lift();
       t.h().RunFrames(1);
       EXPECT_EQ(t.stage().Count(kKindPet), 0);
       // The mirror flags are a list beside the nodes, so the pet's entry must go with it or later
       // pets would read the wrong flag.
       EXPECT_TRUE(t.stage().Mirrors(kKindPet).empty());
       EXPECT_EQ(t.stage().Count(kKindEtc), 1);
     }},
    {"GrabTakesTheThingHitNotANamesake",
     [](StageTest& t) {
       // Elsewhere on the screen, before the stage in the tree: a node of the same name.
       pw::Node* root = t.h().engine().screens().current_root();
       pw::Node* decoy = root->CreateChild("Image_Pet0");
       (void)decoy->SetSiblingIndex(0);
       pw::Node* pet = PlaceAt(t, kKindPet, 5, {-200, 300});
       // Confirms the trap is set: a search by name finds the decoy first. A grab that looked its
       // target up by name would move the decoy and leave the pet at -200 instead of -100.
       ASSERT_EQ(t.h().world().Find("Image_Pet0"), decoy);
       t.DragBy(pet, {100, 0});
       EXPECT_NEAR(pet->LocalPosition().x, -100, 2);
       EXPECT_EQ(decoy->parent(), root);
     }},
    {"TapOnABubbleTypesItsText",
     [](StageTest& t) {
       pw::Node* bubble = PlaceAt(t, kKindSpeechBubble, 0, {-150, 200});
       pw::InputField* field = Field(bubble);
       t.TapAt(t.CanvasOf(bubble) + pw::Vec2{0, 45});
       EXPECT_TRUE(field->interactable());
       EXPECT_TRUE(field->focused());
       // The text comes in as an input event and reaches the field in the next frame. Its Thai
       // vowel signs take several bytes each and combine with their letters, so nothing may be
       // split or dropped.
       t.h().engine().Inject(pw::TextInputEvent{"สวัสดี"});
       t.h().RunFrames(1);
       EXPECT_EQ(field->text(), "สวัสดี");
       t.TapAt({300, -300});  // elsewhere: the edit ends, the field switches off
       EXPECT_FALSE(field->focused());
       // The field is switched on only for the time of an edit, and the typed text must outlast
       // the switching off.
       EXPECT_FALSE(field->interactable());
       EXPECT_EQ(SceneStage::BubbleText(*bubble), "สวัสดี");
     }},
    {"TypingShowsACaretInTheTextsColour",
     [](StageTest& t) {
       // Bubble 22 is dark with white letters: a dark caret would not show on it.
       pw::Node* bubble = PlaceAt(t, kKindSpeechBubble, 22, {-150, 200});
       pw::InputField* field = Field(bubble);
       t.TapAt(t.CanvasOf(bubble) + pw::Vec2{0, 45});
       ASSERT_TRUE(field->focused());
       t.h().engine().Inject(pw::TextInputEvent{"Hi"});
       t.h().RunFrames(1);
       // The text node is the one the field names, or else its child called Text. The caret is
       // looked for below that node.
       auto* text = field->text_component ? field->text_component->GetComponent<pw::Text>()
                                          : field->node()->FindChild<pw::Text>("Text");
       ASSERT_TRUE(text);
       auto* caret = text->node()->FindChild<pw::Image>("Caret");
       ASSERT_TRUE(caret);
       EXPECT_TRUE(caret->node()->active_self()) << "shown right after a keystroke";
       const pw::Color c = caret->color;
       EXPECT_TRUE(SameColour(c, "#FFFFFFFF")) << c.r << "," << c.g << "," << c.b;
       t.TapAt({300, -300});
     }},
    {"DragOfABubbleDoesNotEdit",
     [](StageTest& t) {
       pw::Node* bubble = PlaceAt(t, kKindSpeechBubble, 0, {-150, 200});
       t.DragBy(bubble, {100, 100});
       // The press lands on the bubble as a tap would, but the movement makes it a drag: the field
       // stays off and the bubble goes from -150 to -50.
       EXPECT_FALSE(Field(bubble)->interactable());
       EXPECT_FALSE(Field(bubble)->focused());
       EXPECT_NEAR(bubble->LocalPosition().x, -50, 2);
     }},
};

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Drag, DragCases, ::testing::ValuesIn(kDragCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pennywhim::testing
