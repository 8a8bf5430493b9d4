// Box colliders: the point query's order and trigger enter/exit between a moving collider and an
// area, through the engine's trigger step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/collision/BoxCollider.h"
#include "platform/collision/Collision.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace pw::testing {
namespace {

Node* AddCollider(Node& parent, const std::string& name, Vec3 position, Vec2 size,
                  Vec2 offset = {}) {
  Node* n = parent.CreateChild(name);
  n->set_position(position);
  auto& box = n->AddComponent<BoxCollider>();
  box.size = size;
  box.offset = offset;
  return n;
}

std::vector<std::string> NamesAt(Harness& h, Vec2 p) {
  std::vector<std::string> names;
  for (BoxCollider* c : OverlapPoint(h.world(), p)) names.push_back(c->node()->name());
  return names;
}

TEST(BoxCollider, PointQueryReturnsEveryHitOrderedByDepth) {
  auto h = StartBare();
  Node* stage = Root(*h);
  Node* fonts = stage->CreateChild("GO_Font");
  fonts->set_position({0, 0, 500});  // depth adds up the hierarchy
  AddCollider(*fonts, "Image_Font0", {0, 0, 20}, {200, 200});
  AddCollider(*stage, "Image_Avatar0", {0, 0, 0}, {400, 400});
  AddCollider(*stage, "Image_Shadow0", {0, 0, -420}, {400, 400});
  AddCollider(*stage, "Image_Shadow1", {0, 0, -421}, {400, 400});
  AddCollider(*stage, "Image_Emoticon0", {80, 0, 420}, {100, 100});
  Node* off = AddCollider(*stage, "Image_Off", {0, 0, 900}, {400, 400});
  off->GetComponent<BoxCollider>()->SetEnabled(false);
  // The box is its size around the offset, in the node's space (scaled with it).
  Node* lowered = AddCollider(*stage, "Image_Lowered", {0, 0, 1}, {100, 100}, {0, -300});
  lowered->set_scale({2, 2, 1});
  h->RunFrames(1);

  EXPECT_EQ(NamesAt(*h, {0, 0}), (std::vector<std::string>{"Image_Shadow1", "Image_Shadow0",
                                                           "Image_Avatar0", "Image_Font0"}));
  EXPECT_EQ(NamesAt(*h, {60, 10}),
            (std::vector<std::string>{"Image_Shadow1", "Image_Shadow0", "Image_Avatar0",
                                      "Image_Emoticon0", "Image_Font0"}));
  EXPECT_EQ(NamesAt(*h, {0, -650}), std::vector<std::string>{"Image_Lowered"});
  EXPECT_EQ(NamesAt(*h, {0, -520}), std::vector<std::string>{"Image_Lowered"});
  EXPECT_TRUE(NamesAt(*h, {0, -480}).empty());
  EXPECT_TRUE(NamesAt(*h, {0, -760}).empty());
  EXPECT_TRUE(NamesAt(*h, {300, 300}).empty());
}

struct TriggerLog : Behaviour, TriggerListener {
  std::vector<std::string> events;
  void OnTriggerEnter(BoxCollider& other) override {
    events.push_back("enter " + other.node()->name());
  }
  void OnTriggerExit(BoxCollider& other) override {
    events.push_back("exit " + other.node()->name());
  }
};

TEST(BoxCollider, TriggerEnterAndExitAreRaisedOncePerChange) {
  auto h = StartBare();
  Node* area = AddCollider(*Root(*h), "GO_TrashArea", {0, -600, 0}, {300, 300});
  area->GetComponent<BoxCollider>()->is_trigger = true;
  auto& area_log = area->AddComponent<TriggerLog>();
  Node* item = AddCollider(*Root(*h), "Image_Pet0", {0, 400, 0}, {100, 100});
  auto& item_log = item->AddComponent<TriggerLog>();
  Node* bystander = AddCollider(*Root(*h), "Image_Pet1", {400, 400, 0}, {100, 100});
  (void)bystander;
  h->RunFrames(2);
  // Move the item down through the area in steps, then back up into it and out sideways.
  for (float y = 400; y >= -1000; y -= 100) {
    item->set_position({0, y, 0});
    h->RunFrames(1);
  }
  item->set_position({0, -600, 0});
  h->RunFrames(3);
  item->GetComponent<BoxCollider>()->SetEnabled(false);  // switched off inside: it leaves
  h->RunFrames(1);
  item->GetComponent<BoxCollider>()->SetEnabled(true);
  h->RunFrames(1);
  item->SetActive(false);
  h->RunFrames(1);
  EXPECT_EQ(area_log.events,
            (std::vector<std::string>{"enter Image_Pet0", "exit Image_Pet0", "enter Image_Pet0",
                                      "exit Image_Pet0", "enter Image_Pet0", "exit Image_Pet0"}));
  EXPECT_EQ(item_log.events.size(), 5u);  // its own log stops once its node is inactive
  EXPECT_EQ(item_log.events.front(), "enter GO_TrashArea");
}

}  // namespace
}  // namespace pw::testing
