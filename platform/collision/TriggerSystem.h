#pragma once
// Trigger enter/exit, once per change: each step compares which colliders overlap each trigger
// area now with the step before. A collider that is switched off or deactivated while inside an
// area leaves it (exit), so listeners never keep a stale "inside"; one destroyed inside cannot be
// named any more and is dropped without an exit.

#include <set>
#include <utility>

#include "platform/core/Trackable.h"

namespace pw {

class World;
class BoxCollider;

class TriggerSystem {
 public:
  void Step(World& world);

 private:
  struct Pair {
    Ref<BoxCollider> area, other;
    const BoxCollider* area_key;
    const BoxCollider* other_key;
    bool operator<(const Pair& o) const {
      return std::pair(area_key, other_key) < std::pair(o.area_key, o.other_key);
    }
  };
  std::set<Pair> inside_;
};

}  // namespace pw
