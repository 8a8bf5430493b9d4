/*
 * Answers collider queries by walking the world afresh on each call, with nothing cached in
 * between. AllColliders gathers the live boxes, and OverlapPoint filters and sorts that list.
 * Registration supplies the function that builds a collider from its fields.
 */
#include "platform/collision/Collision.h"

#include <algorithm>

#include "platform/collision/BoxCollider.h"
#include "platform/core/World.h"
#include "platform/screen/ComponentFactory.h"

namespace pw {

std::vector<BoxCollider*> AllColliders(World& world) {
  std::vector<BoxCollider*> out;
  world.Walk([&](Node& node) {
    if (!node.active_in_hierarchy()) return;
    for (const auto& c : node.components()) {
      // Trigger areas are gathered too, so callers that want only solid boxes must test is_trigger
      // themselves.
      if (auto* box = dynamic_cast<BoxCollider*>(c.get()); box && box->Live()) out.push_back(box);
    }
  });
  return out;
}

std::vector<BoxCollider*> OverlapPoint(World& world, Vec2 point) {
  std::vector<BoxCollider*> hits;
  for (BoxCollider* box : AllColliders(world)) {
    if (!box->is_trigger && box->WorldBounds().Contains(point)) hits.push_back(box);
  }
  // Depths 2, 0, 2 come out as 0, 2, 2, with the two equal boxes still in walk order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](BoxCollider* a, BoxCollider* b) { return a->Depth() < b->Depth(); });
  return hits;
}

bool Overlaps(const RectF& a, const RectF& b) {
  // Strict comparisons, so boxes that merely share an edge do not overlap: if a ends at x = 10 and
  // b starts there, 10 < 10 is false.
  return a.x < b.right() && b.x < a.right() && a.y < b.top() && b.y < a.top();
}

void RegisterCollisionComponents(ComponentFactory& factory) {
  factory.Register({"BoxCollider",
                    [](FieldReader& r) -> Result<std::unique_ptr<Component>> {
                      auto box = std::make_unique<BoxCollider>();
                      bool enabled = true;
                      // The braced list runs all the reads in order before the loop checks the
                      // first status, so with several bad fields the earliest one listed is
                      // reported.
                      for (Status st :
                           {r.OnlyKnown({"size", "offset", "trigger", "enabled"}),
                            r.Vector2("size", box->size), r.Vector2("offset", box->offset),
                            r.Bool("trigger", box->is_trigger), r.Bool("enabled", enabled)}) {
                        if (!st) return st.error();
                      }
                      // The box has no node yet, so this only stores the flag.
                      box->SetEnabled(enabled);
                      return std::unique_ptr<Component>(std::move(box));
                    },
                    {}});
}

}  // namespace pw
