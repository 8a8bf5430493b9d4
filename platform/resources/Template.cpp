/*
 * Turns a template's JSON into a tree of TemplateNode values, stopping at the first error.
 * FromJson checks the format version and the root, then ParseNode fills one node and calls itself
 * for its children. Fields missing from the JSON stay unset in their optionals, so a reader of the
 * tree can tell "not given" from a default value. Each error message carries the path of the node
 * and field it is about.
 */
#include "platform/resources/Template.h"

#include "platform/core/Layers.h"

namespace pw {
namespace {

using nlohmann::json;

Result<float> Number(const json& j, const std::string& where) {
  if (!j.is_number()) return MakeError(where + ": expected a number");
  return j.get<float>();
}

Result<Vec2> ReadVec2(const json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
    return MakeError(where + ": expected [x, y]");
  }
  return Vec2{j[0].get<float>(), j[1].get<float>()};
}

// `default_z` fills in for a missing third number. ParseNode passes 0 for positions and 1 for
// scales, so [2, 3] becomes (2, 3, 0) or (2, 3, 1).
Result<Vec3> ReadVec3(const json& j, const std::string& where, float default_z) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) {
    return MakeError(where + ": expected [x, y] or [x, y, z]");
  }
  for (const auto& v : j)
    if (!v.is_number()) return MakeError(where + ": expected numbers");
  return Vec3{j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : default_z};
}

// Returns the min and max corners. "center" puts both at (0.5, 0.5) and "stretch" spans (0, 0) to
// (1, 1); the object form takes any numbers and does not check that min lies below max.
Result<std::pair<Vec2, Vec2>> ReadAnchors(const json& j, const std::string& where) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s == "center" || s == "centre") return std::pair{Vec2{0.5f, 0.5f}, Vec2{0.5f, 0.5f}};
    if (s == "stretch") return std::pair{Vec2{0, 0}, Vec2{1, 1}};
    return MakeError(where + ": unknown anchors '" + s + "'");
  }
  if (j.is_object() && j.contains("min") && j.contains("max")) {
    auto min = ReadVec2(j["min"], where + ".min");
    if (!min) return min.error();
    auto max = ReadVec2(j["max"], where + ".max");
    if (!max) return max.error();
    return std::pair{*min, *max};
  }
  return MakeError(where + ": expected \"center\", \"stretch\" or {\"min\":..,\"max\":..}");
}

// Fills `out` field by field, so after an error it may be half filled and must be dropped, as both
// callers do. `where` serves only for messages.
Status ParseNode(const json& j, const std::string& where, TemplateNode& out) {
  if (!j.is_object()) return MakeError(where + ": a node must be an object");
  for (const auto& [key, value] : j.items()) {
    const std::string at = where + "." + key;
    if (key == "name" || key == "tag" || key == "prefab") {
      if (!value.is_string()) return MakeError(at + ": expected a string");
      if (key == "name") out.name = value.get<std::string>();
      if (key == "tag") out.tag = value.get<std::string>();
      if (key == "prefab") out.prefab = value.get<std::string>();
    } else if (key == "layer") {
      // An integer outside 0..31 is not a string either, so it ends in the last branch with the
      // message naming the range.
      if (value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() < 32) {
        out.layer = value.get<int>();
      } else if (value.is_string()) {
        auto index = Layers::Find(value.get<std::string>());
        if (!index) return MakeError(at + ": unknown layer '" + value.get<std::string>() + "'");
        out.layer = *index;
      } else {
        return MakeError(at + ": expected a layer name or 0..31");
      }
    } else if (key == "active") {
      if (!value.is_boolean()) return MakeError(at + ": expected true or false");
      out.active = value.get<bool>();
    } else if (key == "position") {
      auto v = ReadVec3(value, at, 0);
      if (!v) return v.error();
      out.position = *v;
    } else if (key == "scale") {
      auto v = ReadVec3(value, at, 1);
      if (!v) return v.error();
      out.scale = *v;
    } else if (key == "size" || key == "pivot") {
      auto v = ReadVec2(value, at);
      if (!v) return v.error();
      (key == "size" ? out.size : out.pivot) = *v;
    } else if (key == "anchors") {
      auto a = ReadAnchors(value, at);
      if (!a) return a.error();
      out.anchors = *a;
    } else if (key == "opacity") {
      auto v = Number(value, at);
      if (!v) return v.error();
      out.opacity = *v;
    } else if (key == "components") {
      if (!value.is_array()) return MakeError(at + ": expected an array");
      for (std::size_t i = 0; i < value.size(); ++i) {
        const json& c = value[i];
        // Only "type" is checked here. The whole object is copied along, and its other fields are
        // not looked at.
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          return MakeError(at + "[" + std::to_string(i) + "]: a component needs a \"type\"");
        }
        out.components.push_back({c["type"].get<std::string>(), c});
      }
    } else if (key == "children") {
      if (!value.is_array()) return MakeError(at + ": expected an array");
      for (std::size_t i = 0; i < value.size(); ++i) {
        TemplateNode child;
        std::string child_where = where + "/";
        const json& cj = value[i];
        // Names the child for messages before it is parsed. Under "a.json:root" a child named
        // "Icon" becomes "a.json:root/Icon", and an unnamed third child "a.json:root/[2]". A
        // "name" that is not a string also gets the index form, and ParseNode then reports it.
        child_where += cj.is_object() && cj.contains("name") && cj["name"].is_string()
                           ? cj["name"].get<std::string>()
                           : "[" + std::to_string(i) + "]";
        if (auto st = ParseNode(cj, child_where, child); !st) return st;
        out.children.push_back(std::move(child));
      }
    } else {
      // Unknown fields are errors, so a misspelt key is reported instead of being ignored. A new
      // node field needs its own branch above.
      return MakeError(at + ": unknown node field");
    }
  }
  return Status::Ok();
}

// Lists a node before its children. A prefab placed twice appears twice, and the prefabs' own
// templates are not opened.
void CollectPrefabs(const TemplateNode& node, std::vector<std::string>& out) {
  if (!node.prefab.empty()) out.push_back(node.prefab);
  for (const auto& child : node.children) CollectPrefabs(child, out);
}

}  // namespace

Result<Template> Template::FromJson(const json& j, std::string path) {
  if (!j.is_object()) return MakeError(path + ": a template must be an object");
  // The order of the tests matters: the value is converted to int only once it is known to be an
  // integer.
  if (!j.contains("template") || !j["template"].is_number_integer() ||
      j["template"].get<int>() != kFormatVersion) {
    return MakeError(path + ": \"template\": 1 expected (format version)");
  }
  if (!j.contains("root")) return MakeError(path + ": \"root\" missing");
  Template t;
  t.path_ = std::move(path);
  // Uses `t.path_`, since `path` has already been moved from.
  if (auto st = ParseNode(j["root"], t.path_ + ":root", t.root_); !st) return st.error();
  return t;
}

std::vector<std::string> Template::PrefabPaths() const {
  std::vector<std::string> out;
  CollectPrefabs(root_, out);
  return out;
}

}  // namespace pw
