/*
 * Turns box overlaps into enter and exit calls by comparing two sets: Step collects the pairs that
 * overlap now, subtracts the pairs kept in inside_ from the step before, and the other way round.
 * Both sides of each changed pair are then told through Tell, which looks for listeners among the
 * components of the collider's node.
 */
#include "platform/collision/TriggerSystem.h"

#include <vector>

#include "platform/collision/BoxCollider.h"
#include "platform/collision/Collision.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace pw {
namespace {

void Tell(BoxCollider* listener_side, BoxCollider& other, bool enter) {
  if (!listener_side || !listener_side->node()) return;
  for (const auto& c : listener_side->node()->components()) {
    // Switched-off behaviours hear nothing, as with every other event.
    if (Behaviour* b = c->AsBehaviour(); b && !b->is_active_and_enabled()) continue;
    if (auto* l = dynamic_cast<TriggerListener*>(c.get())) {
      if (enter)
        l->OnTriggerEnter(other);
      else
        l->OnTriggerExit(other);
    }
  }
}

}  // namespace

void TriggerSystem::Step(World& world) {
  std::vector<BoxCollider*> all = AllColliders(world);
  std::set<Pair> now;
  for (BoxCollider* area : all) {
    if (!area->is_trigger) continue;
    const RectF a = area->WorldBounds();
    for (BoxCollider* other : all) {
      // Colliders on one node never pair up. An area can also be the `other` of another area, so
      // two overlapping areas A and B give both (A, B) and (B, A).
      if (other == area || other->node() == area->node()) continue;
      // The raw pointers are kept beside the refs as sort keys: they stay the same when a collider
      // is destroyed, so the order of the set holds.
      if (Overlaps(a, other->WorldBounds())) now.insert({area, other, area, other});
    }
  }
  // Exits first, so a collider moving from one area to another leaves before it enters.
  std::vector<Pair> exits, enters;
  for (const Pair& p : inside_)
    if (!now.count(p)) exits.push_back(p);
  for (const Pair& p : now)
    if (!inside_.count(p)) enters.push_back(p);
  // Replaced before any listener runs, so the calls below work from the local lists and inside_
  // already describes this step.
  inside_ = std::move(now);
  for (const Pair& p : exits) {
    // A destroyed collider reads as null. Each call needs the other side alive, and Tell returns
    // at once when its own side is null.
    if (p.other) Tell(p.area.get(), *p.other, false);
    if (p.area) Tell(p.other.get(), *p.area, false);
  }
  for (const Pair& p : enters) {
    if (p.area && p.other) {
      Tell(p.area.get(), *p.other, true);
      Tell(p.other.get(), *p.area, true);
    }
  }
}

}  // namespace pw
