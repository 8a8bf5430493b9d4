// A title field inside a scrolling list: a drag that starts on it scrolls, a tap edits.

#include "scene/AllowInputScroll.h"

#include <gtest/gtest.h>

#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/ScrollView.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

// Holds a title field inside a horizontally scrolling list, with pointers to the parts the test
// inspects. The nodes own these components, so the pointers are valid only while the stage keeps
// the tree.
class AllowInputScrollTest : public StageTest {
 protected:
  // Each test calls this itself before using the pointers. Enter comes first because the list is
  // hung under the current screen's root.
  void Build() {
    Enter();
    pw::Node* root = h().engine().screens().current_root();
    pw::Node* list = root->CreateChild("SR_SceneSave");
    // The tag marks this list as the scroll view that the test expects MainScroll to return.
    list->set_tag(AllowInputScroll::kScrollTag);
    list->set_size({800, 400});
    list->AddComponent<pw::Image>().color = pw::Color{1, 1, 1, 1};
    content_ = list->CreateChild("Content");
    // Content is three times the list's width, leaving 1600 units of overflow for the drag to move
    // through.
    content_->set_size({2400, 400});
    auto& scroll = list->AddComponent<pw::ScrollView>();
    scroll.content = content_;
    scroll.horizontal = true;
    scroll.vertical = false;
    title_ = content_->CreateChild("InputField_Title");
    title_->set_size({500, 120});
    title_->AddComponent<pw::Image>();
    allow_ = &title_->AddComponent<AllowInputScroll>();
    field_ = &title_->AddComponent<pw::InputField>();
    pw::Node* text = title_->CreateChild("Text");
    text->set_size({500, 120});
    text->AddComponent<pw::Text>("My scene");
    h().RunFrames(2);
  }
  pw::Node* content_ = nullptr;
  pw::Node* title_ = nullptr;
  AllowInputScroll* allow_ = nullptr;
  pw::InputField* field_ = nullptr;
};

TEST_F(AllowInputScrollTest, DragScrollsTheListTapEditsTheTitle) {
  Build();
  ASSERT_EQ(allow_->MainScroll(), content_->parent()->GetComponent<pw::ScrollView>());
  EXPECT_FALSE(field_->interactable());

  // The field is not interactable at rest; the tap alone has to bring it into focus.
  TapAt(title_->WorldPosition());
  EXPECT_TRUE(field_->focused());
  TapAt({0, -800});  // a press elsewhere ends the edit
  EXPECT_FALSE(field_->focused());
  EXPECT_FALSE(field_->interactable());

  const pw::Vec2 at = title_->WorldPosition();
  const float x0 = content_->LocalPosition().x;
  Press(at);
  MoveTo(at + pw::Vec2{-300, 0});
  Lift();
  // The finger travels 300 units left, but only more than 100 of movement is required, which
  // leaves room for distance lost before the drag takes hold.
  EXPECT_LT(content_->LocalPosition().x, x0 - 100);
  EXPECT_FALSE(field_->focused());
}

}  // namespace
}  // namespace pennywhim::testing
