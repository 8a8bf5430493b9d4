#pragma once
// A component with a lifecycle: controllers and window logic derive from it. The world calls
// Awake once, OnEnable/OnDisable as the behaviour's node becomes active or inactive in the
// hierarchy, Start before the first Update, Update once per frame while enabled, OnDestroy when
// the node is destroyed. Tasks owned by a behaviour stop while it is disabled.

#include "platform/core/CallbackTable.h"
#include "platform/core/Component.h"

namespace pw {

struct Services;

class Behaviour : public Component {
 public:
  Behaviour* AsBehaviour() override { return this; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its node active in the hierarchy (the state OnEnable/OnDisable track).
  bool is_active_and_enabled() const { return on_; }
  bool Runnable() const override { return on_; }

  // The engine services of the world this behaviour lives in (null before it joins a world).
  Services* services() const;

  // Publishes the methods templates may bind by name ("OnClickPlay").
  virtual void PublishCallbacks(CallbackTable& table) {}

  // The name this behaviour's type is registered under, for messages.
  virtual const char* TypeName() const { return "Behaviour"; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool on_ = false;
  bool destroyed_ = false;
};

}  // namespace pw
