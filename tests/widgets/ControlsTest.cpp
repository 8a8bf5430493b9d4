// Button, slider and drop-down on the demo screen; the widget types from templates.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Canvas.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/harness/WidgetDemoScreen.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Dropdown.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Slider.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace pw::testing {
namespace {

// Whether `node` lies wholly inside the open list's viewport.
bool InListView(Harness& h, const std::string& name) {
  Node* item = h.Find(name);
  Node* viewport = h.Find("Viewport");
  if (!item || !viewport) return false;
  RectF r = item->WorldTransform().ApplyRect(item->LocalRect());
  RectF v = viewport->WorldTransform().ApplyRect(viewport->LocalRect());
  return r.x >= v.x - 0.01f && r.right() <= v.right() + 0.01f && r.y >= v.y - 0.01f &&
         r.top() <= v.top() + 0.01f;
}

WidgetDemoController* Demo(Harness& h) {
  return h.world().roots().front()->GetComponent<WidgetDemoController>();
}

TEST(Button, ClickCallsBackShowsThePressedLookAndNotInteractableBlocks) {
  auto h = StartDemo();
  auto* button = h->Find<Button>("Button_Hello");
  auto* image = h->Find<Image>("Button_Hello");
  const Color normal = image->color;
  const Vec2 at = *h->WindowPositionOf("Button_Hello");
  Press(*h, at);
  EXPECT_TRUE(button->pressed());
  EXPECT_NE(image->color, normal);
  Release(*h, at);
  EXPECT_EQ(image->color, normal);
  EXPECT_EQ(Demo(*h)->clicks(), 1);
  EXPECT_EQ(h->Find<Text>("Txt_Status")->text, "Clicks: 1");
  button->SetInteractable(false);
  ASSERT_TRUE(h->TapAt(at).ok());
  EXPECT_EQ(Demo(*h)->clicks(), 1);
  // Pressed, then slid off before the release: no click.
  button->SetInteractable(true);
  Press(*h, at);
  Release(*h, at + WindowDelta(*h, {0, 300}));
  EXPECT_EQ(Demo(*h)->clicks(), 1);
}

// A toggle changes its button's sprite and colour after a click: the button keeps that look
// through later presses and when it is hidden and shown again, instead of the look it first saw.
TEST(Button, ALookSetByOthersIsKeptThroughPressesAndHiding) {
  auto h = StartDemo();
  Node* node = h->Find("Button_Hello");
  auto* image = h->Find<Image>("Button_Hello");
  const Vec2 at = *h->WindowPositionOf("Button_Hello");
  ASSERT_TRUE(h->TapAt(at).ok());
  auto on = std::make_shared<Sprite>();
  const Color tint{0.2f, 0.6f, 0.9f, 1};
  image->sprite = on;
  image->color = tint;
  for (const char* step : {"pressed", "released", "hidden", "shown"}) {
    SCOPED_TRACE(step);
    const std::string s = step;
    if (s == "pressed") Press(*h, at);
    if (s == "released") Release(*h, at);
    if (s == "hidden") node->SetActive(false);
    if (s == "shown") node->SetActive(true);
    h->RunFrames(1);
    EXPECT_EQ(image->sprite, on);
    if (s != "pressed") EXPECT_EQ(image->color, tint);
  }
}

// A click handler that tints the button's own image (a tab showing that it is selected): the
// next press shows the held look over the new colour and its release keeps the new colour.
TEST(Button, AColourTheOwnerSetSurvivesTheNextPress) {
  auto h = StartDemo();
  auto* image = h->Find<Image>("Button_Hello");
  const Vec2 at = *h->WindowPositionOf("Button_Hello");
  ASSERT_TRUE(h->TapAt(at).ok());
  const Color tint{1, 0.5f, 0.25f, 1};
  image->color = tint;
  Press(*h, at);
  EXPECT_NE(image->color, tint) << "the held look still shows";
  Release(*h, at);
  EXPECT_EQ(image->color, tint);
  h->Find<Button>("Button_Hello")->SetInteractable(false);
  h->Find<Button>("Button_Hello")->SetInteractable(true);
  EXPECT_EQ(image->color, tint);
}

// A toggle's owner swaps the button's picture; hiding, switching off and pressing it keep the
// owner's picture rather than the one the button first showed.
TEST(Button, APictureTheOwnerSetSurvivesHidingSwitchingOffAndPresses) {
  auto h = StartDemo();
  auto* button = h->Find<Button>("Button_Hello");
  auto* image = h->Find<Image>("Button_Hello");
  Node* node = h->Find("Button_Hello");
  const Vec2 at = *h->WindowPositionOf("Button_Hello");
  h->RunFrames(1);
  auto other = std::make_shared<Sprite>();
  image->sprite = other;
  node->SetActive(false);
  node->SetActive(true);
  h->RunFrames(1);
  EXPECT_EQ(image->sprite, other);
  button->SetInteractable(false);
  button->SetInteractable(true);
  EXPECT_EQ(image->sprite, other);
  auto pressed = std::make_shared<Sprite>();
  button->pressed_sprite = pressed;
  Press(*h, at);
  EXPECT_EQ(image->sprite, pressed);
  Release(*h, at);
  EXPECT_EQ(image->sprite, other);
}

// The held look shrinks the node and darkens it; every way a press ends gives the size back, also
// when a tween changed the size between two presses.
TEST(Button, AHeldButtonShrinksAndEveryEndOfThePressRestoresItsSize) {
  auto h = StartDemo();
  auto* button = h->Find<Button>("Button_Hello");
  Node* node = h->Find("Button_Hello");
  const Vec2 at = *h->WindowPositionOf("Button_Hello");
  struct Case {
    const char* how;
    float pressed_scale;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"released", 0.92f, [&] { Release(*h, at); }},
      {"slid off", 0.92f,
       [&] {
         Release(*h, at + WindowDelta(*h, {0, 300}));
       }},
      {"turned off", 0.92f, [&] { button->SetInteractable(false); }},
      {"hidden", 0.92f, [&] { node->SetActive(false); }},
      {"no shrink", 1.0f, [&] { Release(*h, at); }},
  };
  float before = 1.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    node->SetActive(true);
    button->SetInteractable(true);
    button->pressed_scale = c.pressed_scale;
    node->set_scale({before, before, 1});
    Press(*h, at);
    ASSERT_TRUE(button->pressed());
    EXPECT_FLOAT_EQ(node->scale().x, before * c.pressed_scale);
    EXPECT_FLOAT_EQ(node->scale().y, before * c.pressed_scale);
    c.end();
    h->RunFrames(1);
    EXPECT_FLOAT_EQ(node->scale().x, before);
    EXPECT_FLOAT_EQ(node->scale().y, before);
    before = before == 1.5f ? 1.0f : 1.5f;
  }
}

TEST(Slider, TapAndDragSetTheValueAndReportIt) {
  auto h = StartDemo();
  auto* slider = h->Find<Slider>("S_Volume");
  std::vector<float> values;
  slider->on_value_changed = [&](float v) { values.push_back(v); };
  const Vec2 centre = *h->WindowPositionOf("S_Volume");
  // The track is 800 units wide: 200 units right of the centre is three quarters.
  ASSERT_TRUE(h->TapAt(centre + WindowDelta(*h, {200, 0})).ok());
  EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
  ASSERT_EQ(values.size(), 1u);
  DragBy(*h, centre, {-600, 0}, 6);  // past the left end
  EXPECT_FLOAT_EQ(slider->value(), 0);
  EXPECT_GT(values.size(), 3u);  // reported while dragging, not only at the end
  // The fill follows the value.
  EXPECT_FLOAT_EQ(h->Find("Fill")->anchor_max().x, 0);
  slider->SetValue(0.3f);
  EXPECT_FLOAT_EQ(h->Find("Handle")->anchor_min().x, 0.3f);
}

TEST(Dropdown, OpensOnTheCurrentEntryAndReportsAChoice) {
  auto h = StartDemo();
  auto* dropdown = h->Find<Dropdown>("D_Language");
  std::vector<int> chosen;
  dropdown->on_value_changed = [&](int v) { chosen.push_back(v); };
  dropdown->SetValueWithoutNotify(10);
  h->RunFrames(1);
  EXPECT_EQ(h->Find<Text>("Txt_Caption")->text, "ไทย");
  ASSERT_TRUE(h->Tap("D_Language").ok());
  ASSERT_TRUE(dropdown->shown());
  // The current entry is in view (touchable) and marked.
  EXPECT_TRUE(InListView(*h, "Item 10"));
  ASSERT_TRUE(h->Tap("Item 10").ok());
  EXPECT_EQ(chosen, std::vector<int>{});  // choosing the current entry changes nothing
  ASSERT_TRUE(h->Tap("D_Language").ok());
  EXPECT_EQ(h->Find<Image>("Item 10")->color, dropdown->current_color);
  EXPECT_NE(h->Find<Image>("Item 11")->color, dropdown->current_color);
  ASSERT_TRUE(h->Tap("Item 12").ok());
  EXPECT_FALSE(dropdown->shown());
  EXPECT_EQ(chosen, std::vector<int>{12});
  EXPECT_EQ(dropdown->value(), 12);
  EXPECT_EQ(h->Find<Text>("Txt_Caption")->text, "Italiano");
  // A tap beside the open list closes it unchanged.
  ASSERT_TRUE(h->Tap("D_Language").ok());
  h->RunFrames(1);
  ASSERT_TRUE(h->TapAt({5, 5}).ok());
  EXPECT_FALSE(dropdown->shown());
  EXPECT_EQ(chosen, std::vector<int>{12});
}

TEST(Dropdown, AnEntryNearTheEndOpensWithTheListEndInView) {
  auto h = StartDemo();
  auto* dropdown = h->Find<Dropdown>("D_Language");
  for (int value : {0, 5, 13}) {
    dropdown->SetValueWithoutNotify(value);
    ASSERT_TRUE(h->Tap("D_Language").ok());
    SCOPED_TRACE(value);
    EXPECT_TRUE(InListView(*h, "Item " + std::to_string(value)));
    EXPECT_TRUE(InListView(*h, value < 8 ? "Item " + std::to_string(value + 5) : "Item 13"));
    ASSERT_TRUE(h->Tap("Item " + std::to_string(value)).ok());
    EXPECT_EQ(dropdown->value(), value);
    h->RunFrames(1);
  }
}

// A settings window drawn at a higher canvas order than the screen (as the avatar screen's are):
// the list opens over the window, whose full-screen panel would otherwise take every tap.
TEST(Dropdown, InAWindowDrawnAboveTheScreenTheListOpensOnTopAndAnEntryCanBeChosen) {
  auto h = StartDemo();
  Node* window = Root(*h)->CreateChild("Window");
  window->SetAnchors({0, 0}, {1, 1});
  window->set_size({0, 0});
  window->AddComponent<Canvas>().order = 200;
  window->AddComponent<Image>().color = Color{0, 0, 0, 0.5f};
  ASSERT_TRUE(h->Find("D_Language")->SetParent(window).ok());
  auto* dropdown = h->Find<Dropdown>("D_Language");
  h->RunFrames(1);
  ASSERT_TRUE(h->Tap("D_Language").ok());
  ASSERT_TRUE(dropdown->shown());
  h->RunFrames(1);
  ASSERT_TRUE(h->Tap("Item 3").ok());
  EXPECT_FALSE(dropdown->shown());
  EXPECT_EQ(dropdown->value(), 3);
}

}  // namespace
}  // namespace pw::testing
