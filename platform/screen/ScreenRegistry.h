#pragma once
// Screens by name: a template path and the controller that runs the screen, attached to the
// template's root when the screen is built.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace pw {

struct ScreenDefinition {
  std::string name;                                             // "02.Main"
  std::string template_path;                                    // "Screens/02.Main"
  std::function<std::unique_ptr<Behaviour>()> make_controller;  // may be empty
};

class ScreenRegistry {
 public:
  void Register(ScreenDefinition definition);
  const ScreenDefinition* Find(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, ScreenDefinition> screens_;
};

}  // namespace pw
