/*
 * Turns templates into node trees by recursion and can list beforehand what a template will need.
 * Build walks the source with BuildNode, which places other templates, adds components and then
 * children, while readers may queue fixups in the shared context. The controller joins the root
 * next, and the fixups run last, over the complete tree. CollectNeeds makes a similar walk without
 * creating nodes. Both walks carry a stack of the templates being entered, to stop one that places
 * itself.
 */
#include "platform/screen/TemplateInstantiator.h"

#include <algorithm>

#include "platform/resources/Resources.h"

namespace pw {
namespace {

// The stack starts with the outermost template, so 31 further levels fit below it.
constexpr int kMaxPrefabDepth = 32;

// Absent fields leave the node as it is, which lets a placing node override just some values of
// the placed root. The layer is the exception: a fresh node takes the inherited one. A placed root
// with layer 2 under a parent with layer 5 keeps 2 unless the placing node names a layer.
void ApplyFields(const TemplateNode& s, Node& node, int inherited_layer, bool is_instance) {
  if (s.name) node.set_name(*s.name);
  if (s.tag) node.set_tag(*s.tag);
  if (s.layer) {
    node.set_layer(*s.layer);
  } else if (!is_instance) {
    node.set_layer(inherited_layer);
  }
  if (s.active) node.SetActive(*s.active);
  if (s.position) node.set_position(*s.position);
  if (s.scale) node.set_scale(*s.scale);
  if (s.size) node.set_size(*s.size);
  if (s.pivot) node.set_pivot(*s.pivot);
  if (s.anchors) node.SetAnchors(s.anchors->first, s.anchors->second);
  if (s.opacity) node.set_opacity(*s.opacity);
}

}  // namespace

Status TemplateInstantiator::AddComponents(const TemplateNode& source, Node& node,
                                           Node& template_root, InstantiateContext& ctx,
                                           const std::string& where) {
  for (std::size_t i = 0; i < source.components.size(); ++i) {
    const TemplateComponent& c = source.components[i];
    const ComponentType* type = factory_.Find(c.type);
    std::string at = where + ".components[" + std::to_string(i) + "]:" + c.type;
    if (!type) return MakeError(at + ": unknown component type");
    FieldReader reader(c.fields, at, ctx, node, template_root);
    // Result needs a starting value; this one is overwritten or the function returns.
    Result<std::unique_ptr<Component>> made = MakeError("");
    try {
      made = type->create(reader);
    } catch (const nlohmann::json::exception& e) {
      return MakeError(at + ": " + e.what());
    }
    if (!made) return made.error();
    node.AddComponent(std::move(made).value());
  }
  return Status::Ok();
}

// A null template_root means this node is the root of its own template.
Result<std::unique_ptr<Node>> TemplateInstantiator::BuildNode(
    const TemplateNode& source, InstantiateContext& ctx, Node* template_root, int inherited_layer,
    const std::string& where, std::vector<std::string>& prefab_stack) {
  std::unique_ptr<Node> node;
  if (!source.prefab.empty()) {
    // The stack holds just the templates being entered now, so two siblings may place the same
    // one, while A placing B placing A is refused.
    if (std::find(prefab_stack.begin(), prefab_stack.end(), source.prefab) != prefab_stack.end()) {
      return MakeError(where + ": template '" + source.prefab + "' places itself");
    }
    if (prefab_stack.size() >= kMaxPrefabDepth)
      return MakeError(where + ": templates nest too deep");
    auto placed = resources_.LoadTemplate(source.prefab);
    if (!placed) return MakeError(where + ": " + placed.error().message);
    prefab_stack.push_back(source.prefab);
    // Null makes the placed template its own root, so its node paths start there and not in the
    // template that places it.
    auto built = BuildNode((*placed)->root(), ctx, nullptr, inherited_layer,
                           where + "<" + source.prefab + ">", prefab_stack);
    prefab_stack.pop_back();
    if (!built) return built.error();
    node = std::move(built).value();
    ApplyFields(source, *node, inherited_layer, /*is_instance=*/true);
  } else {
    node = std::make_unique<Node>();
    ApplyFields(source, *node, inherited_layer, /*is_instance=*/false);
  }
  Node& root = template_root ? *template_root : *node;
  // Components and children written on a placing node belong to the outer template and come after
  // those the placed template brought.
  if (auto st = AddComponents(source, *node, root, ctx, where); !st) return st.error();
  for (const TemplateNode& child_source : source.children) {
    std::string child_where = where + "/" + child_source.name.value_or(child_source.prefab);
    // The layer is read after ApplyFields, so children inherit the node's final layer.
    auto child = BuildNode(child_source, ctx, &root, node->layer(), child_where, prefab_stack);
    if (!child) return child.error();
    auto added = node->AddChild(std::move(child).value());
    if (!added) return added.error();
  }
  return node;
}

Result<std::unique_ptr<Node>> TemplateInstantiator::Build(const Template& source,
                                                          Node* future_parent,
                                                          std::unique_ptr<Behaviour> controller) {
  InstantiateContext ctx;
  ctx.resources = &resources_;
  ctx.future_parent = future_parent;
  std::vector<std::string> stack{source.path()};
  int layer = future_parent ? future_parent->layer() : 0;
  auto built = BuildNode(source.root(), ctx, nullptr, layer, source.path(), stack);
  if (!built) return built.error();
  std::unique_ptr<Node> root = std::move(built).value();
  // Callbacks can name the controller's methods, so it must be on the root before the fixups look
  // for them.
  if (controller) root->AddComponent(std::move(controller));
  for (auto& fixup : ctx.fixups) {
    if (auto st = fixup(); !st) return st.error();
  }
  return root;
}

Result<Node*> TemplateInstantiator::Instantiate(std::string_view path, Node& parent) {
  auto source = resources_.LoadTemplate(path);
  if (!source) return source.error();
  // The parent is passed for callback lookup and layer only; it gains no child if the build fails.
  auto built = Build(**source, &parent);
  if (!built) return built.error();
  return parent.AddChild(std::move(built).value());
}

Status TemplateInstantiator::CollectNode(const TemplateNode& node, Needs& needs,
                                         std::vector<std::string>& stack) {
  if (!node.prefab.empty()) {
    // This test must come before the one on needs.templates. A template being walked is already
    // listed, so the other order would skip it silently and miss the cycle.
    if (std::find(stack.begin(), stack.end(), node.prefab) != stack.end()) {
      return MakeError("template '" + node.prefab + "' places itself");
    }
    if (std::find(needs.templates.begin(), needs.templates.end(), node.prefab) ==
        needs.templates.end()) {
      needs.templates.push_back(node.prefab);
      auto placed = resources_.LoadTemplate(node.prefab);
      if (!placed) return placed.error();
      stack.push_back(node.prefab);
      Status st = CollectNode((*placed)->root(), needs, stack);
      stack.pop_back();
      if (!st) return st;
    }
  }
  for (const auto& c : node.components) {
    const ComponentType* type = factory_.Find(c.type);
    if (!type) continue;  // reported when the tree is built
    for (const auto& field : type->sprite_fields) {
      // Values that are not strings are left for the component's reader to judge during the build.
      if (c.fields.contains(field) && c.fields[field].is_string()) {
        std::string path = c.fields[field].get<std::string>();
        if (std::find(needs.sprites.begin(), needs.sprites.end(), path) == needs.sprites.end()) {
          needs.sprites.push_back(std::move(path));
        }
      }
    }
  }
  for (const auto& child : node.children) {
    if (auto st = CollectNode(child, needs, stack); !st) return st;
  }
  return Status::Ok();
}

Result<TemplateInstantiator::Needs> TemplateInstantiator::CollectNeeds(const Template& source) {
  Needs needs;
  std::vector<std::string> stack{source.path()};
  if (auto st = CollectNode(source.root(), needs, stack); !st) return st.error();
  return needs;
}

}  // namespace pw
