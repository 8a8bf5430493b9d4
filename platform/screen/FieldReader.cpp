/*
 * Reads one component's JSON fields into typed values and reports errors with the component's
 * path. Methods with an `out` value leave it alone when the key is absent or the value is bad, so
 * defaults set beforehand survive. NodeReference and Callback cannot finish while the tree is
 * still being built, so they check the field's form and queue a closure in the context's `fixups`.
 * Those must run once the tree is complete, with the nodes, components and context still alive.
 * Callback's closure then has InstantiateContext search the behaviours for the named method.
 */
#include "platform/screen/FieldReader.h"

#include <cctype>

#include "platform/core/Behaviour.h"
#include "platform/core/Node.h"
#include "platform/resources/Resources.h"

namespace pw {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast to unsigned char is required: tolower is undefined for negative char values.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

FieldReader::FieldReader(const nlohmann::json& fields, std::string where,
                         InstantiateContext& context, Node& node, Node& template_root)
    : fields_(fields),
      where_(std::move(where)),
      context_(context),
      node_(node),
      template_root_(template_root) {}

Resources& FieldReader::resources() const { return *context_.resources; }

Error FieldReader::Bad(const char* key, const std::string& why) const {
  return MakeError(where_ + "." + key + ": " + why);
}

Status FieldReader::OnlyKnown(std::initializer_list<const char*> known) const {
  for (const auto& [key, value] : fields_.items()) {
    // The JSON is the whole component object, so "type" is present without being a field of the
    // component.
    if (key == "type") continue;
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) return MakeError(where_ + "." + key + ": unknown field");
  }
  return Status::Ok();
}

Status FieldReader::Float(const char* key, float& out) const {
  if (!Has(key)) return Status::Ok();
  if (!fields_[key].is_number()) return Bad(key, "expected a number");
  out = fields_[key].get<float>();
  return Status::Ok();
}

Status FieldReader::Int(const char* key, int& out) const {
  if (!Has(key)) return Status::Ok();
  // A number written as 3.0 is refused here, while Float also takes integers.
  if (!fields_[key].is_number_integer()) return Bad(key, "expected an integer");
  out = fields_[key].get<int>();
  return Status::Ok();
}

Status FieldReader::Bool(const char* key, bool& out) const {
  if (!Has(key)) return Status::Ok();
  if (!fields_[key].is_boolean()) return Bad(key, "expected true or false");
  out = fields_[key].get<bool>();
  return Status::Ok();
}

Status FieldReader::String(const char* key, std::string& out) const {
  if (!Has(key)) return Status::Ok();
  if (!fields_[key].is_string()) return Bad(key, "expected a string");
  out = fields_[key].get<std::string>();
  return Status::Ok();
}

Status FieldReader::Colour(const char* key, Color& out) const {
  if (!Has(key)) return Status::Ok();
  const auto& v = fields_[key];
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Bad(key, "expected #RRGGBB[AA]");
    // Alpha starts at 255, so the short form is opaque.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // Each round reads the two digits after position i. "#FF8000" runs with i = 0, 2, 4 and gives
    // 255, 128, 0. The length is 7 or 9, always odd, so i + 2 stays inside the string.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) return Bad(key, "bad hex digit");
      bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return Status::Ok();
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // Array values are taken as they stand, with no range check; with three numbers alpha stays 1.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return Bad(key, "expected numbers");
      c[i] = v[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return Status::Ok();
  }
  return Bad(key, "expected a colour");
}

Status FieldReader::Vector2(const char* key, Vec2& out) const {
  if (!Has(key)) return Status::Ok();
  const auto& v = fields_[key];
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    return Bad(key, "expected [x, y]");
  }
  out = {v[0].get<float>(), v[1].get<float>()};
  return Status::Ok();
}

// Writes the zero-based position of the matching name, so the caller's list order decides what the
// number means. The comparison is case-sensitive.
Status FieldReader::Choice(const char* key, std::initializer_list<const char*> names,
                           int& out) const {
  if (!Has(key)) return Status::Ok();
  if (!fields_[key].is_string()) return Bad(key, "expected a string");
  std::string s = fields_[key].get<std::string>();
  int i = 0;
  for (const char* n : names) {
    if (s == n) {
      out = i;
      return Status::Ok();
    }
    ++i;
  }
  return Bad(key, "unknown value '" + s + "'");
}

Status FieldReader::Sprite(const char* key, std::shared_ptr<const pw::Sprite>& out) const {
  if (!Has(key)) return Status::Ok();
  // An explicit null clears the sprite, unlike an absent key, which keeps the one already set.
  if (fields_[key].is_null()) {
    out.reset();
    return Status::Ok();
  }
  if (!fields_[key].is_string()) return Bad(key, "expected a sprite path");
  auto sprite = context_.resources->LoadSprite(fields_[key].get<std::string>());
  if (!sprite) return Bad(key, sprite.error().message);
  out = *sprite;
  return Status::Ok();
}

Status FieldReader::NodeReference(const char* key, NodeRef& out) const {
  if (!Has(key)) return Status::Ok();
  const auto& v = fields_[key];
  if (!v.is_object() || !v.contains("node") || !v["node"].is_string()) {
    return Bad(key, "expected {\"node\": \"path\"}");
  }
  std::string path = v["node"].get<std::string>();
  Node* root = &template_root_;
  std::string where = where_ + "." + key;
  // Deferred because the target may be a node that does not exist yet. `out` is captured by
  // reference, so its owner must not move or die before the fixup runs. The path and message
  // prefix are copied, which frees the closure from this reader. The search starts at the
  // template's root, not at the component's node.
  context_.fixups.push_back([&out, root, path, where]() -> Status {
    Node* target = root->FindPath(path);
    if (!target) return MakeError(where + ": no node at '" + path + "'");
    out = target;
    return Status::Ok();
  });
  return Status::Ok();
}

Status FieldReader::Callback(const char* key, std::function<void()>& out) const {
  if (!Has(key)) return Status::Ok();
  const auto& v = fields_[key];
  std::string method, owner_path;
  bool has_owner = false;
  CallbackArg arg;
  if (v.is_string()) {
    method = v.get<std::string>();
  } else if (v.is_object() && v.contains("method") && v["method"].is_string()) {
    method = v["method"].get<std::string>();
    if (v.contains("node")) {
      if (!v["node"].is_string()) return Bad(key, "\"node\" must be a path");
      owner_path = v["node"].get<std::string>();
      has_owner = true;
    }
    if (v.contains("arg")) {
      const auto& a = v["arg"];
      // Integers are tested first because is_number is true for them as well: 3 is passed as an
      // int64, 3.0 as a double.
      if (a.is_number_integer())
        arg = a.get<std::int64_t>();
      else if (a.is_number())
        arg = a.get<double>();
      else if (a.is_boolean())
        arg = a.get<bool>();
      else if (a.is_string())
        arg = a.get<std::string>();
      else
        return Bad(key, "\"arg\" must be a number, string or bool");
    }
  } else {
    return Bad(key, "expected a method name or {\"method\": ..}");
  }
  if (method.empty()) return Bad(key, "empty method name");
  // Copied into locals so that the closure holds these values and not `this`; the reader may be
  // gone when the fixup runs. `event` likewise owns the text of `key`.
  Node* start = &node_;
  Node* root = &template_root_;
  InstantiateContext* ctx = &context_;
  std::string where = where_ + "." + key;
  std::string event = key;
  context_.fixups.push_back([=, &out]() -> Status {
    Ref<Behaviour> owner;
    const pw::Callback* found = nullptr;
    // With "node" only that node is searched. Otherwise the search starts at the component's own
    // node and climbs.
    if (has_owner) {
      Node* target = root->FindPath(owner_path);
      if (!target) return MakeError(where + ": no node at '" + owner_path + "'");
      found = ctx->FindCallbackOn(target, method, owner);
    } else {
      found = ctx->FindCallback(start, method, owner);
    }
    if (!found) return MakeError(where + ": no controller publishes '" + method + "'");
    // `found` points into a table kept by the context, so the handler takes its own copy and does
    // not depend on the context afterwards.
    pw::Callback callback = *found;
    // `owner` is tested at every call, so the handler does nothing when the behaviour is no longer
    // there.
    out = [owner, callback, arg]() {
      if (owner) callback(arg);
    };
    // Recorded on the node that holds the component, not on the one that publishes the method.
    start->RecordBoundHandler({event, method, arg});
    return Status::Ok();
  });
  return Status::Ok();
}

// The first behaviour in component order that publishes `name` wins. `owner` is set only on
// success.
const pw::Callback* InstantiateContext::FindCallbackOn(Node* node, const std::string& name,
                                                       Ref<Behaviour>& owner) {
  for (const auto& component : node->components()) {
    Behaviour* b = component->AsBehaviour();
    if (!b) continue;
    auto it = tables.find(b);
    // A behaviour is asked to publish just once per context; later lookups use the stored table.
    if (it == tables.end()) {
      CallbackTable table;
      b->PublishCallbacks(table);
      it = tables.emplace(b, std::move(table)).first;
    }
    if (const pw::Callback* cb = it->second.Find(name)) {
      owner = b;
      return cb;
    }
  }
  return nullptr;
}

// Searches from `start` upwards, so the nearest publisher hides those above it.
const pw::Callback* InstantiateContext::FindCallback(Node* start, const std::string& name,
                                                     Ref<Behaviour>& owner) {
  for (Node* n = start; n; n = n->parent()) {
    if (const pw::Callback* cb = FindCallbackOn(n, name, owner)) return cb;
    // While a new tree is not attached yet, its top has no parent and the climb would end there.
    // With a button in an unattached panel and `future_parent` a canvas, the order is button,
    // panel, canvas, then the canvas's ancestors. A null `future_parent` simply ends the search.
    // When the climb has already reached `future_parent` itself, it is not searched twice.
    if (!n->parent() && n != future_parent) {
      // The top of the new tree: continue above where it will hang.
      for (Node* p = future_parent; p; p = p->parent()) {
        if (const pw::Callback* cb2 = FindCallbackOn(p, name, owner)) return cb2;
      }
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace pw
