#pragma once
// A parsed template (the JSON node-tree format of platform/core/TEMPLATES.md). Node fields are
// checked when the file loads; component fields are checked by their component type when the
// template is instantiated.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"
#include "platform/core/Geometry.h"

namespace pw {

struct TemplateComponent {
  std::string type;
  nlohmann::json fields;  // the whole component object, "type" included
};

struct TemplateNode {
  std::string prefab;  // non-empty: this node is an instance of that template
  std::optional<std::string> name;
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<bool> active;
  std::optional<Vec3> position;
  std::optional<Vec3> scale;
  std::optional<Vec2> size;
  std::optional<Vec2> pivot;
  std::optional<std::pair<Vec2, Vec2>> anchors;
  std::optional<float> opacity;
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;
};

class Template {
 public:
  static constexpr int kFormatVersion = 1;

  static Result<Template> FromJson(const nlohmann::json& json, std::string path);

  const std::string& path() const { return path_; }
  const TemplateNode& root() const { return root_; }
  // Every template this one places, directly.
  std::vector<std::string> PrefabPaths() const;

 private:
  std::string path_;
  TemplateNode root_;
};

}  // namespace pw
