// The text field through the demo screen: activation, typing, composition, grapheme-wise
// deletion and movement, the character limit, bad UTF-8, end of editing and the interactable
// switch; and a field inside a scrolling list.
#include <gtest/gtest.h>

#include "platform/core/Text.h"
#include "platform/harness/WidgetDemoScreen.h"
#include "platform/input/Input.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/ScrollView.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace pw::testing {
namespace {

struct FieldFixture {
  std::vector<std::string> ends;  // first: the field still reports while the screen closes
  std::unique_ptr<Harness> h = StartDemo();
  InputField* field = h->Find<InputField>("IF_Name");

  FieldFixture() {
    field->on_end_edit = [this](const std::string& t) { ends.push_back(t); };
  }
  void Type(const std::string& s) {
    h->engine().Inject(TextInputEvent{s});
    h->RunFrames(1);
  }
  void Key(pw::Key k, bool shift = false) {
    KeyEvent e{true, k};
    e.shift = shift;
    h->engine().Inject(e);
    h->engine().Inject(KeyEvent{false, k});
    h->RunFrames(1);
  }
  std::string shown() { return h->Find<Text>("Text")->text; }
};

TEST(InputField, TapStartsEditingAndTypedTextArrives) {
  FieldFixture f;
  EXPECT_FALSE(f.h->engine().input().text_input_wanted());
  ASSERT_TRUE(f.h->Tap("IF_Name").ok());
  EXPECT_TRUE(f.field->focused());
  EXPECT_TRUE(f.h->engine().input().text_input_wanted());  // the keyboard is asked for
  Node* caret = f.h->Find("Caret");
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->active_self());
  const float empty_x = caret->LocalPosition().x;
  f.Type("Héllo ");
  f.Type("ไทย");
  EXPECT_EQ(f.field->text(), "Héllo ไทย");
  EXPECT_EQ(f.shown(), "Héllo ไทย");
  const float typed_x = caret->LocalPosition().x;
  EXPECT_GT(typed_x, empty_x + 100);  // the caret follows the text
  f.Key(Key::Home);
  EXPECT_NEAR(caret->LocalPosition().x, empty_x, 1);
}

// Backspace and delete take whole clusters: a Thai syllable with its marks, a Vietnamese letter
// with stacked accents written as combining marks, a family emoji.
TEST(InputField, BackspaceDeleteAndArrowsMoveByGraphemeCluster) {
  struct Case {
    const char* text;
    const char* after_backspace;
  };
  const Case cases[] = {
      {"สวัสดี", "สวัส"},                // ดี: consonant + vowel
      {"น้ำ", ""},                     // น + ้ + ำ: one cluster
      {"Vie\xCC\xA3\xCC\x82", "Vi"},  // e + dot below + circumflex
      {"ok\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "ok"},
  };
  for (const Case& c : cases) {
    FieldFixture f;
    ASSERT_TRUE(f.h->Tap("IF_Name").ok());
    f.Type(c.text);
    f.Key(Key::Backspace);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(f.field->text(), c.after_backspace);
    // The same cluster deleted forward from before it.
    f.field->SetText(c.text);
    f.Key(Key::Left);
    f.Key(Key::Delete);
    EXPECT_EQ(f.field->text(), c.after_backspace);
  }
}

TEST(InputField, ShiftArrowsSelectAndTypingReplacesTheSelection) {
  FieldFixture f;
  ASSERT_TRUE(f.h->Tap("IF_Name").ok());
  f.Type("abcน้ำ");
  f.Key(Key::Left, true);
  f.Key(Key::Left, true);
  EXPECT_EQ(f.field->selected_text(), "cน้ำ");
  f.Type("Z");
  EXPECT_EQ(f.field->text(), "abZ");
  f.Key(Key::Home);
  f.Type(">");
  EXPECT_EQ(f.field->text(), ">abZ");
}

TEST(InputField, CharacterLimitIsNeverExceeded) {
  FieldFixture f;
  f.field->character_limit = 5;
  ASSERT_TRUE(f.h->Tap("IF_Name").ok());
  f.Type("abc");
  f.Type("defgh");  // only two clusters fit
  EXPECT_EQ(f.field->text(), "abcde");
  f.Type("x");
  EXPECT_EQ(f.field->text(), "abcde");
  f.field->SetText("น้ำใจดีมากมาย");       // set from code: cut too
  EXPECT_EQ(f.field->text(), "น้ำใจดีม");  // ใ and ม are clusters of their own
  f.Key(Key::Backspace);
  f.Type("ที่นี่");  // ที่ is one cluster
  EXPECT_EQ(f.field->text(), "น้ำใจดีที่");
}

TEST(InputField, IllFormedUtf8IsReplacedAndSingleLineDropsBreaks) {
  FieldFixture f;
  ASSERT_TRUE(f.h->Tap("IF_Name").ok());
  f.Type(
      "a\xFF"
      "b\xE0\x80");
  f.Type("c\nd");
  EXPECT_EQ(f.field->text(),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD"
            "c d");
}

TEST(InputField, CompositionShowsAtTheCaretUntilCommitted) {
  FieldFixture f;
  ASSERT_TRUE(f.h->Tap("IF_Name").ok());
  f.Type("名前");
  f.Key(Key::Left);
  f.h->engine().Inject(TextEditingEvent{"かな", 2});
  f.h->RunFrames(1);
  EXPECT_EQ(f.shown(), "名かな前");
  EXPECT_EQ(f.field->text(), "名前");  // not part of the text yet
  f.Type("仮名");
  EXPECT_EQ(f.field->text(), "名仮名前");
  EXPECT_EQ(f.shown(), "名仮名前");
}

TEST(InputField, EndOfEditingReportsTheFinalTextOnceForEachWayOut) {
  enum Way { kEnter, kTapElsewhere, kFromCode, kSwitchedOff };
  for (Way way : {kEnter, kTapElsewhere, kFromCode, kSwitchedOff}) {
    FieldFixture f;
    ASSERT_TRUE(f.h->Tap("IF_Name").ok());
    f.Type("Mia");
    switch (way) {
      case kEnter:
        f.Key(Key::Enter);
        break;
      case kTapElsewhere:
        ASSERT_TRUE(f.h->Tap("Img_Background").ok());
        break;
      case kFromCode:
        f.field->Deactivate();
        break;
      case kSwitchedOff:
        f.field->SetInteractable(false);
        break;
    }
    f.h->RunFrames(1);
    SCOPED_TRACE(static_cast<int>(way));
    EXPECT_FALSE(f.field->focused());
    EXPECT_EQ(f.ends, std::vector<std::string>{"Mia"});
    EXPECT_FALSE(f.h->engine().input().text_input_wanted());  // the keyboard goes away
    auto* demo = f.h->world().roots().front()->GetComponent<WidgetDemoController>();
    EXPECT_EQ(demo->submitted_name(), "Mia");  // the template's onEndEdit binding
    f.Type("more");                            // typing after the end changes nothing
    EXPECT_EQ(f.field->text(), "Mia");
  }
}

TEST(InputField, NotInteractableIgnoresTapsAndCodeActivation) {
  FieldFixture f;
  f.field->SetInteractable(false);
  (void)f.h->TapAt(WindowOf(*f.h, *f.field->node()));
  f.field->Activate();
  EXPECT_FALSE(f.field->focused());
  f.field->SetInteractable(true);
  f.field->Activate();
  EXPECT_TRUE(f.field->focused());
}

// A field in a scrolling row: a drag that starts on it scrolls the list and does not edit; a tap
// edits.
TEST(InputField, InsideAScrollViewADragScrollsAndATapEdits) {
  auto h = StartBare();
  Node* view = AddBox(*Root(*h), "View", {0, 0}, {800, 800});
  Node* content = view->CreateChild("Content");
  content->SetAnchors({0, 1}, {1, 1});
  content->set_pivot({0.5f, 1});
  content->set_size({0, 3000});
  auto& scroll = view->AddComponent<ScrollView>();
  scroll.content = content;
  Node* field_node = AddBox(*content, "IF_Title", {0, -200}, {600, 120});
  field_node->SetAnchors({0.5f, 1}, {0.5f, 1});
  Node* text_node = field_node->CreateChild("Text");
  text_node->SetAnchors({0, 0}, {1, 1});
  text_node->set_size({0, 0});
  text_node->AddComponent<Text>();
  auto& field = field_node->AddComponent<InputField>();
  h->RunFrames(1);
  const float y0 = content->LocalPosition().y;
  DragBy(*h, WindowOf(*h, *field_node), {0, 300}, 6);
  EXPECT_GT(content->LocalPosition().y, y0 + 200);
  EXPECT_FALSE(field.focused());
  h->RunFrames(120);
  scroll.SetVerticalNormalizedPosition(1);
  h->RunFrames(1);
  auto hit = PointerDispatcher::HitTest(h->world(), WindowOf(*h, *field_node), 540, 960);
  ASSERT_EQ(hit.node, field_node);
  ASSERT_TRUE(h->TapAt(WindowOf(*h, *field_node)).ok());
  EXPECT_TRUE(field.focused());
}

}  // namespace
}  // namespace pw::testing

namespace pw::testing {
namespace {

TEST(InputField, MultiLineKeepsBreaksAndMovesBetweenLines) {
  FieldFixture f;
  f.field->multi_line = true;
  ASSERT_TRUE(f.h->Tap("IF_Name").ok());
  f.Type("abc");
  f.Key(Key::Enter);  // a new line, not the end of editing
  f.Type("de");
  EXPECT_TRUE(f.field->focused());
  EXPECT_EQ(f.field->text(), "abc\nde");
  f.Key(Key::Up);  // from after "de" to the same place on the line above
  f.Type("X");
  EXPECT_EQ(f.field->text(), "abXc\nde");
  f.Key(Key::Down);
  f.Key(Key::End);
  f.Type("!");
  EXPECT_EQ(f.field->text(), "abXc\nde!");
  EXPECT_TRUE(f.ends.empty());
}

}  // namespace
}  // namespace pw::testing
