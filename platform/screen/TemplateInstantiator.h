#pragma once
// Builds node trees from templates: nodes with their fields, components by type name, placed
// templates ("prefab"), then node references and callbacks resolved over the finished tree.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Node.h"
#include "platform/resources/Template.h"
#include "platform/screen/ComponentFactory.h"

namespace pw {

class Resources;

class TemplateInstantiator {
 public:
  TemplateInstantiator(Resources& resources, const ComponentFactory& factory)
      : resources_(resources), factory_(factory) {}

  // A detached tree. `future_parent`: where it will hang, so callbacks can bind above it.
  // `root_controller` joins the root before callbacks are resolved (a screen's controller).
  Result<std::unique_ptr<Node>> Build(const Template& source, Node* future_parent = nullptr,
                                      std::unique_ptr<Behaviour> root_controller = nullptr);
  // Loads and builds the template at `path` and adds it as the last child of `parent`.
  Result<Node*> Instantiate(std::string_view path, Node& parent);

  // Templates placed by `source` (recursively, each once) and the sprite paths its components
  // name, for loading ahead.
  struct Needs {
    std::vector<std::string> templates;
    std::vector<std::string> sprites;
  };
  Result<Needs> CollectNeeds(const Template& source);

  const ComponentFactory& factory() const { return factory_; }

 private:
  Result<std::unique_ptr<Node>> BuildNode(const TemplateNode& source, InstantiateContext& ctx,
                                          Node* template_root, int inherited_layer,
                                          const std::string& where,
                                          std::vector<std::string>& prefab_stack);
  Status AddComponents(const TemplateNode& source, Node& node, Node& template_root,
                       InstantiateContext& ctx, const std::string& where);
  Status CollectNode(const TemplateNode& node, Needs& needs, std::vector<std::string>& stack);

  Resources& resources_;
  const ComponentFactory& factory_;
};

}  // namespace pw
