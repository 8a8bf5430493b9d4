/*
 * Checks the node tree: lookup, reparenting, activity, deferred destruction and the layout of
 * anchored rectangles. Most tests build the same small tree in a world and compare its shape as a
 * string of names in walk order. Destroy only marks a node, and FlushDestroys removes it with its
 * subtree, so a walk may request destruction. Moving or adding nodes during a walk is refused
 * through the returned result, which leaves the tree as it was.
 */
#include <gtest/gtest.h>

#include "platform/core/Image.h"
#include "platform/core/World.h"

namespace pw {
namespace {

// A root with children "A", "B", "C"; B has "B1", "B2".
Node* BuildTree(World& world) {
  Node* root = world.AddRoot(std::make_unique<Node>("Root"));
  root->CreateChild("A");
  Node* b = root->CreateChild("B");
  b->CreateChild("B1");
  b->CreateChild("B2");
  root->CreateChild("C");
  return root;
}

// Parents come before their children and siblings in order, each name followed by a space: the
// full tree reads "Root A B B1 B2 C ".
std::string Names(World& world) {
  std::string out;
  world.Walk([&](Node& n) { out += n.name() + " "; });
  return out;
}

TEST(NodeTest, HandlesReadEmptyOnceTheDeferredDestroyHasRun) {
  World world;
  BuildTree(world);
  NodeRef b = world.Find("B");
  NodeRef b1 = world.Find("B1");
  NodeRef c = world.Find("C");
  b->Destroy();
  // Still there until the end of the frame.
  EXPECT_TRUE(b);
  // Lookup still finds nodes below one that is marked, until the flush.
  EXPECT_EQ(world.Find("B1"), b1.get());
  world.FlushDestroys();
  EXPECT_FALSE(b);
  EXPECT_FALSE(b1);  // the subtree goes with it
  EXPECT_TRUE(c);
  EXPECT_EQ(world.Find("B"), nullptr);
  EXPECT_EQ(Names(world), "Root A C ");
}

TEST(NodeTest, DestroyDuringAWalkVisitsEveryNodeAndRemovesAfterwards) {
  World world;
  BuildTree(world);
  std::string visited;
  world.Walk([&](Node& n) {
    visited += n.name() + " ";
    // B1 is marked as well as its parent B, so the flush has to cope with a node that is due both
    // by itself and as part of a subtree.
    if (n.name() == "A" || n.name() == "B1" || n.name() == "B") n.Destroy();
  });
  EXPECT_EQ(visited, "Root A B B1 B2 C ");
  EXPECT_EQ(Names(world), "Root A B B1 B2 C ");  // nothing removed yet
  world.FlushDestroys();
  // B2 was never marked but goes with B.
  EXPECT_EQ(Names(world), "Root C ");
}

TEST(NodeTest, StructuralChangesAreRefusedDuringAWalk) {
  World world;
  Node* root = BuildTree(world);
  Node* a = world.Find("A");
  Node* c = world.Find("C");
  std::vector<bool> results;
  world.Walk([&](Node& n) {
    // Tries the changes at one node only, so exactly three results are collected.
    if (n.name() != "A") return;
    results.push_back(n.SetParent(c).ok());
    results.push_back(n.SetAsLastSibling().ok());
    results.push_back(root->AddChild(std::make_unique<Node>("New")).ok());
  });
  EXPECT_EQ(results, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(a->parent(), root);
  EXPECT_EQ(Names(world), "Root A B B1 B2 C ");
  // Outside the walk the same changes go through.
  ASSERT_TRUE(a->SetParent(c).ok());
  // A now follows C as its child; the string shows order but not depth.
  EXPECT_EQ(Names(world), "Root B B1 B2 C A ");
}

TEST(NodeTest, SetParentKeepsLocalValuesAndRejectsCycles) {
  World world;
  Node* root = BuildTree(world);
  Node* a = world.Find("A");
  Node* b = world.Find("B");
  b->set_position({100, 50, 0});
  b->set_scale({2, 2, 1});
  a->set_position({10, 20, 3});
  a->set_scale({-1, 1, 1});
  ASSERT_TRUE(a->SetParent(b).ok());
  EXPECT_EQ(a->position(), (Vec3{10, 20, 3}));
  EXPECT_EQ(a->scale(), (Vec3{-1, 1, 1}));
  EXPECT_EQ(a->WorldPosition(), (Vec2{120, 90}));  // 100 + 2*10, 50 + 2*20
  // Appended after B1 and B2, which hold indices 0 and 1.
  EXPECT_EQ(a->sibling_index(), 2);
  EXPECT_FALSE(b->SetParent(a).ok());  // would become its own descendant
  EXPECT_EQ(b->parent(), root);
}

TEST(NodeTest, FindsByNameAndPath) {
  World world;
  Node* root = BuildTree(world);
  world.Find("B2")->AddComponent<Image>();
  EXPECT_EQ(world.Find("B2")->Path(), "Root/B/B2");
  // FindPath starts below the node it is called on, so "Root" is left out here, though Path()
  // includes it.
  EXPECT_EQ(root->FindPath("B/B2"), world.Find("B2"));
  EXPECT_EQ(root->FindPath(""), root);
  EXPECT_EQ(root->FindPath("B/Nope"), nullptr);
  // B2 is a grandchild of root, so the search by name is not limited to direct children.
  EXPECT_NE(root->FindChild<Image>("B2"), nullptr);
  EXPECT_EQ(root->FindChild<Image>("B1"), nullptr);  // the name exists, the component does not
  EXPECT_EQ(world.Find("B")->FindInSubtree("C"), nullptr);  // outside that subtree
}

TEST(NodeTest, ActiveInHierarchyFollowsAncestors) {
  World world;
  BuildTree(world);
  Node* b = world.Find("B");
  Node* b1 = world.Find("B1");
  EXPECT_TRUE(b1->active_in_hierarchy());
  b->SetActive(false);
  EXPECT_TRUE(b1->active_self());
  EXPECT_FALSE(b1->active_in_hierarchy());
  // Switched off while its parent is already off. Its own flag is kept apart from the parent's, so
  // it stays inactive when B comes back.
  b1->SetActive(false);
  b->SetActive(true);
  EXPECT_FALSE(b1->active_in_hierarchy());
  EXPECT_TRUE(world.Find("B2")->active_in_hierarchy());
  // A tree outside any world is not active.
  Node loose("Loose");
  EXPECT_FALSE(loose.active_in_hierarchy());
}

// One row of the layout table: the rectangle's settings, then the size and place they must give.
struct RectCase {
  const char* name;
  Vec2 anchor_min, anchor_max, size, pivot;
  Vec3 position;
  Vec2 expect_size;
  Vec2 expect_local;  // pivot position in the parent's space
};

TEST(NodeTest, RectanglesHangByTheirAnchors) {
  // Parent: 400 x 200, pivot at its bottom-left corner.
  const RectCase cases[] = {
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {0.5f, 0.5f},
       {0, 0, 0},
       {100, 50},
       {200, 100}},
      {"centre offset",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {0.5f, 0.5f},
       {10, -20, 0},
       {100, 50},
       {210, 80}},
      {"stretch", {0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}, {0, 0, 0}, {400, 200}, {200, 100}},
      {"stretch inset",
       {0, 0},
       {1, 1},
       {-40, -20},
       {0.5f, 0.5f},
       {0, 0, 0},
       {360, 180},
       {200, 100}},
      {"bottom-left pivot", {0, 0}, {0, 0}, {100, 50}, {0, 0}, {5, 5, 0}, {100, 50}, {5, 5}},
      {"top strip", {0, 1}, {1, 1}, {0, 40}, {0.5f, 1}, {0, 0, 0}, {400, 40}, {200, 200}},
  };
  for (const auto& c : cases) {
    Node parent("Parent");
    parent.set_size({400, 200});
    // Puts the parent's origin in its corner, so expected positions are measured from the bottom
    // left.
    parent.set_pivot({0, 0});
    Node* child = parent.CreateChild("Child");
    child->SetAnchors(c.anchor_min, c.anchor_max);
    child->set_size(c.size);
    child->set_pivot(c.pivot);
    child->set_position(c.position);
    // The size is the anchor span times the parent's size plus the node's own. For "stretch inset"
    // that is 400 - 40 = 360 by 200 - 20 = 180; where both anchors coincide the span is zero and
    // the own size is all there is.
    EXPECT_EQ(child->RectSize(), c.expect_size) << c.name;
    // The position is an offset from a point in the anchor span chosen by the pivot. "Centre
    // offset" gives 0.5 * 400 + 10 = 210 and 0.5 * 200 - 20 = 80; "top strip" gives half of 400
    // across and the full 200 up.
    EXPECT_EQ(child->LocalPosition().xy(), c.expect_local) << c.name;
    // Setting the local position back lands on the same anchored position.
    child->SetLocalPosition(child->LocalPosition());
    EXPECT_EQ(child->position(), c.position) << c.name;
  }
}

}  // namespace
}  // namespace pw
