#pragma once
// The current screen and the moves between screens. A switch never happens in the middle of a
// frame's walks: Load and activations take effect at the end of the frame; LoadNow is for start-up
// and tests, outside the frame loop. After a switch the resources nobody holds are released.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/World.h"
#include "platform/screen/ScreenLoad.h"
#include "platform/screen/ScreenRegistry.h"
#include "platform/screen/TemplateInstantiator.h"

namespace pw {

class Resources;

class ScreenManager {
 public:
  ScreenManager(World& world, Resources& resources, TemplateInstantiator& templates,
                const ScreenRegistry& registry)
      : world_(world), resources_(resources), templates_(templates), registry_(registry) {}

  // Builds and shows the screen now.
  Status LoadNow(const std::string& name);
  // Switches at the end of this frame (safe from an update or a click).
  void Load(const std::string& name);
  // Starts a background load; see ScreenLoad.
  std::shared_ptr<ScreenLoad> LoadInBackground(const std::string& name,
                                               bool allow_activation = false);

  // At most this much work per frame of a background load: `items` resources and `milliseconds`
  // (whichever ends first; at least one item per frame).
  void SetLoadBudget(int items, double milliseconds) {
    budget_items_ = items < 1 ? 1 : items;
    budget_ms_ = milliseconds;
  }

  // Frame hooks: Step after input (advances a background load), EndOfFrame last.
  void Step();
  void EndOfFrame();

  Node* current_root() const { return current_.get(); }
  const std::string& current_name() const { return current_name_; }
  const std::shared_ptr<ScreenLoad>& pending_load() const { return background_; }
  // Errors of loads requested with Load/LoadInBackground (also kept in the ScreenLoad).
  const std::string& last_error() const { return last_error_; }

 private:
  Result<std::unique_ptr<Node>> BuildScreen(const ScreenDefinition& def);
  void Activate(std::unique_ptr<Node> root, const std::string& name);
  void Fail(ScreenLoad& load, const std::string& message);

  World& world_;
  Resources& resources_;
  TemplateInstantiator& templates_;
  const ScreenRegistry& registry_;
  NodeRef current_;
  std::string current_name_;
  std::string requested_;
  std::shared_ptr<ScreenLoad> background_;
  std::string last_error_;
  int budget_items_ = 8;
  double budget_ms_ = 8;
};

}  // namespace pw
