#pragma once
// Reads one component's fields from its template entry. Every reader reports a malformed value as
// an error naming the node and field; an absent field leaves the target untouched (its default).
// Node references and callbacks are resolved once the whole tree exists.

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"
#include "platform/core/CallbackTable.h"
#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/core/Sprite.h"
#include "platform/core/Trackable.h"

namespace pw {

class Resources;
class Node;
class Behaviour;
struct InstantiateContext;

class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, std::string where, InstantiateContext& context,
              Node& node, Node& template_root);

  bool Has(const char* key) const { return fields_.contains(key); }
  // Refuses fields other than "type" and `known` (typos would otherwise do nothing).
  Status OnlyKnown(std::initializer_list<const char*> known) const;

  Status Float(const char* key, float& out) const;
  Status Int(const char* key, int& out) const;
  Status Bool(const char* key, bool& out) const;
  Status String(const char* key, std::string& out) const;
  Status Colour(const char* key, Color& out) const;
  Status Vector2(const char* key, Vec2& out) const;
  // One of `names` (exact), stored as its index.
  Status Choice(const char* key, std::initializer_list<const char*> names, int& out) const;
  Status Sprite(const char* key, std::shared_ptr<const pw::Sprite>& out) const;
  // {"node": "path/from/template/root"}; `out` must live as long as the component.
  Status NodeReference(const char* key, NodeRef& out) const;
  // "OnClickPlay" | {"method": .., "arg": .., "node": ..}; `out` must live as long as the
  // component.
  Status Callback(const char* key, std::function<void()>& out) const;

  const nlohmann::json& json() const { return fields_; }
  const std::string& where() const { return where_; }
  Resources& resources() const;

 private:
  Error Bad(const char* key, const std::string& why) const;
  const nlohmann::json& fields_;
  std::string where_;
  InstantiateContext& context_;
  Node& node_;
  Node& template_root_;
};

// Shared by the readers of one instantiation: deferred fixups and the callback tables published
// by the behaviours met on the way.
struct InstantiateContext {
  Resources* resources = nullptr;
  Node* future_parent = nullptr;  // where the new tree will hang (for callbacks above it)
  std::vector<std::function<Status()>> fixups;
  std::map<const Behaviour*, CallbackTable> tables;

  const pw::Callback* FindCallback(Node* start, const std::string& name, Ref<Behaviour>& owner);
  const pw::Callback* FindCallbackOn(Node* node, const std::string& name, Ref<Behaviour>& owner);
};

}  // namespace pw
