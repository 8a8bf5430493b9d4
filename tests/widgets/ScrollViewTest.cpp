// Scroll views (drag, inertia, elastic edges, wheel, normalised position, change reports) and the
// virtualised list view over 1000 rows.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Text.h"
#include "platform/harness/WidgetDemoScreen.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Scrollbar.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace pw::testing {
namespace {

struct ScrollFixture {
  std::unique_ptr<Harness> h = StartBare();
  Node* view = nullptr;
  Node* content = nullptr;
  ScrollView* scroll = nullptr;
  std::vector<Vec2> reports;

  ScrollFixture() {
    view = AddBox(*Root(*h), "View", {0, 0}, {800, 1000});
    content = view->CreateChild("Content");
    content->SetAnchors({0, 1}, {1, 1});
    content->set_pivot({0.5f, 1});
    content->set_size({0, 4000});
    scroll = &view->AddComponent<ScrollView>();
    scroll->content = content;
    scroll->on_value_changed = [this](Vec2 p) { reports.push_back(p); };
    h->RunFrames(1);
  }
  float y() const { return content->LocalPosition().y; }
  float top() const { return 500; }  // the content's top edge at rest
};

TEST(ScrollView, NormalisedPositionRoundTripsAndEveryMoveIsReported) {
  ScrollFixture f;
  EXPECT_FLOAT_EQ(f.scroll->vertical_normalized_position(), 1);  // at the top
  const size_t before = f.reports.size();
  for (float p : {0.0f, 0.25f, 0.8f, 1.0f}) {
    f.scroll->SetVerticalNormalizedPosition(p);
    EXPECT_NEAR(f.scroll->vertical_normalized_position(), p, 1e-4);
  }
  // 0 shows the bottom: the content's bottom edge sits on the view's.
  f.scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(f.y(), f.top() + 3000, 0.01);
  EXPECT_EQ(f.reports.size(), before + 5);
  f.h->RunFrames(3);  // nothing moves, nothing is reported
  EXPECT_EQ(f.reports.size(), before + 5);
}

TEST(ScrollView, ReleasedDragGlidesOnAndSlowsToAStop) {
  ScrollFixture f;
  f.scroll->SetVerticalNormalizedPosition(0.5f);
  f.h->RunFrames(1);
  const float start = f.y();
  Vec2 at = WindowOf(*f.h, *f.view);
  DragBy(*f.h, at, {0, 400}, 8);
  const float at_release = f.y();
  EXPECT_GT(at_release - start, 300);
  f.h->RunFrames(10);
  const float later = f.y();
  EXPECT_GT(later, at_release + 50);  // inertia carries it on
  f.h->RunFrames(300);
  EXPECT_EQ(f.scroll->velocity().y, 0);
  const float rest = f.y();
  f.h->RunFrames(5);
  EXPECT_EQ(f.y(), rest);
  EXPECT_GT(rest, later);
}

TEST(ScrollView, PullingPastTheEdgeStretchesAndSpringsBack) {
  ScrollFixture f;
  const Vec2 at = WindowOf(*f.h, *f.view);
  // Pull the top of the list down by 400 units without letting go.
  DragBy(*f.h, at, {0, -400}, 8, /*release=*/false);
  const float pulled = f.top() - f.y();
  EXPECT_GT(pulled, 50);
  EXPECT_LT(pulled, 400);  // the rubber band gives less than the finger moved
  Release(*f.h, at + WindowDelta(*f.h, {0, -400}));
  f.h->RunFrames(60);
  EXPECT_NEAR(f.y(), f.top(), 0.5);
  EXPECT_NEAR(f.scroll->vertical_normalized_position(), 1, 1e-3);
}

TEST(ScrollView, ClampedMovementStopsAtTheEdge) {
  ScrollFixture f;
  f.scroll->movement = ScrollMovement::Clamped;
  DragBy(*f.h, WindowOf(*f.h, *f.view), {0, -400}, 8);
  EXPECT_NEAR(f.y(), f.top(), 0.01);
}

TEST(ScrollView, WheelScrollsWithinTheContent) {
  ScrollFixture f;
  MoveTo(*f.h, WindowOf(*f.h, *f.view));
  f.h->engine().Inject(WheelEvent{{0, -3}});  // wheel down: later content
  f.h->RunFrames(1);
  EXPECT_NEAR(f.y(), f.top() + 3 * f.scroll->scroll_sensitivity, 0.01);
  f.h->engine().Inject(WheelEvent{{0, 50}});  // far up: stops at the top
  f.h->RunFrames(1);
  EXPECT_NEAR(f.y(), f.top(), 0.01);
}

TEST(ScrollView, ScrollbarFollowsTheContentAndDrivesIt) {
  ScrollFixture f;
  Node* bar_node = AddBox(*f.view, "Bar", {380, 0}, {40, 1000});
  Node* handle = bar_node->CreateChild("Handle");
  auto& bar = bar_node->AddComponent<Scrollbar>();
  bar.handle = handle;
  f.scroll->vertical_scrollbar = &bar;
  f.scroll->LinkScrollbars();
  f.scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(bar.value(), 0.25f, 1e-4);
  EXPECT_NEAR(bar.size(), 0.25f, 1e-4);  // 1000 of 4000 units in view
  bar.SetValue(0.75f);
  EXPECT_NEAR(f.scroll->vertical_normalized_position(), 0.75f, 1e-4);
  // Dragging the handle down by half the free track moves the view half way back.
  f.h->RunFrames(1);
  DragBy(*f.h, WindowOf(*f.h, *handle), {0, -375}, 5);
  EXPECT_NEAR(bar.value(), 0.25f, 0.01f);
  EXPECT_NEAR(f.scroll->vertical_normalized_position(), 0.25f, 0.01f);
}

// The demo's list: 1000 rows of 100 units in an 800-unit view.
TEST(ListView, KeepsOnlyVisibleRowsAliveWhileScrollingAThousandRows) {
  auto h = StartDemo();
  auto* list = h->Find<ListView>("SR_List");
  auto* scroll = h->Find<ScrollView>("SR_List");
  ASSERT_TRUE(list && scroll);
  EXPECT_EQ(list->first_visible(), 0);
  int max_live = 0;
  for (int step = 0; step <= 200; ++step) {
    scroll->SetVerticalNormalizedPosition(1 - step / 200.0f);
    h->RunFrames(1);
    max_live = std::max(max_live, list->live_row_count());
    // Every live row shows its own row and lies in the view.
    RectF view = scroll->ViewBounds();
    for (int row = list->first_visible(); row <= list->last_visible(); ++row) {
      Node* v = list->ViewOf(row);
      ASSERT_NE(v, nullptr);
      ASSERT_TRUE(v->active_in_hierarchy());
      EXPECT_EQ(v->FindChild<Text>("Txt_Row")->text, "Row " + std::to_string(row));
      Affine2 to_view = v->WorldTransform().Then(scroll->node()->WorldTransform().Inverse());
      RectF r = to_view.ApplyRect(v->LocalRect());
      EXPECT_LT(r.y, view.top());
      EXPECT_GT(r.top(), view.y);
    }
  }
  EXPECT_EQ(list->last_visible(), 999);
  EXPECT_LE(max_live, 9);                 // 800 / 100 plus the partly shown rows
  EXPECT_LE(list->made_row_count(), 10);  // rows are recycled, not made per row
  int active_children = 0;
  for (const auto& child : scroll->content->children()) active_children += child->active_self();
  EXPECT_EQ(active_children, list->live_row_count());
}

TEST(ListView, DragScrollsTheListAndReloadReturnsToTheStart) {
  auto h = StartDemo();
  auto* list = h->Find<ListView>("SR_List");
  ASSERT_TRUE(h->Drag("SR_List", {0, 600}, 6).ok());
  h->RunFrames(30);
  EXPECT_GT(list->first_visible(), 3);
  list->Reload();
  h->RunFrames(1);
  EXPECT_EQ(list->first_visible(), 0);
  EXPECT_NEAR(h->Find<ScrollView>("SR_List")->vertical_normalized_position(), 1, 1e-4);
}

}  // namespace
}  // namespace pw::testing

namespace pw::testing {
namespace {

// Rows that stick out of the viewport are cut at its edge, for the eye and for the finger.
TEST(ScrollView, ContentIsClippedToTheViewport) {
  auto h = StartDemo();
  auto* scroll = h->Find<ScrollView>("SR_List");
  auto* list = h->Find<ListView>("SR_List");
  scroll->SetVerticalNormalizedPosition(1 - 50.0f / (100 * 1000 - 800));
  h->RunFrames(1);
  ASSERT_EQ(list->last_visible(), 8);  // row 8 reaches 50 units below the viewport
  // 25 units below the viewport's bottom edge (canvas y -820), where row 8 would be.
  const Vec2 below{270, 480 + 845 / 2.0f};
  HitResult hit = PointerDispatcher::HitTest(h->world(), below, 540, 960);
  ASSERT_NE(hit.node, nullptr);
  EXPECT_EQ(hit.node->name(), "Img_Background");
  auto pixels = h->ReadPixels();
  ASSERT_TRUE(pixels.ok());
  const Rgba8 outside = pixels->Pixel(270, static_cast<int>(below.y));
  const Rgba8 inside = pixels->Pixel(270, static_cast<int>(below.y) - 30);  // row 8, in view
  EXPECT_EQ(outside.r, 0xf4);  // the screen's background, not the row's #fffaf0
  EXPECT_EQ(outside.b, 0xe0);
  EXPECT_EQ(inside.b, 0xf0);
}

}  // namespace
}  // namespace pw::testing
