/*
 * Turns the live tree into nested JSON by walking down from each root of the world, one object per
 * node with its children inside it. Build wraps the roots with the screen name, unscaled time,
 * frame count and window size, and Write saves that as text. Several keys are written only when a
 * node has something to put there, so a reader must take a missing key as "none".
 */
#include "platform/harness/TreeDump.h"

#include <fstream>

#include "platform/core/Behaviour.h"
#include "platform/core/Image.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/core/Text.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/harness/UiQuery.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/widgets/InputField.h"

namespace pw {
namespace {

// The alternatives are tried in turn; an argument that holds none of them becomes JSON null.
nlohmann::json ArgJson(const CallbackArg& arg) {
  if (const auto* i = std::get_if<std::int64_t>(&arg)) return *i;
  if (const auto* d = std::get_if<double>(&arg)) return *d;
  if (const auto* b = std::get_if<bool>(&arg)) return *b;
  if (const auto* s = std::get_if<std::string>(&arg)) return *s;
  return nullptr;
}

nlohmann::json NodeJson(Engine& engine, const Node& node) {
  nlohmann::json j;
  j["name"] = node.name();
  j["path"] = UiQuery::Describe(node);
  j["shown"] = UiQuery::Shown(node);
  // A hidden node gets no "rect", but its children are still walked below, so hidden branches
  // appear in the dump too.
  if (UiQuery::Shown(node)) {
    RectF r = PointerDispatcher::WindowRectOf(engine.world(), node, engine.output_width(),
                                              engine.output_height());
    j["rect"] = {r.x, r.y, r.w, r.h};
  }
  nlohmann::json components = nlohmann::json::array();
  // A node has one "sprite" and one "text" slot: if two of its components fill the same slot, the
  // later one wins, while "components" lists both.
  for (const auto& c : node.components()) {
    if (auto* image = dynamic_cast<const Image*>(c.get())) {
      components.push_back("Image");
      if (image->sprite) j["sprite"] = image->sprite->name;
    } else if (auto* sprite = dynamic_cast<const SpriteRenderer*>(c.get())) {
      components.push_back("SpriteRenderer");
      if (sprite->sprite) j["sprite"] = sprite->sprite->name;
    } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
      components.push_back("Text");
      j["text"] = text->text;
    } else if (auto* behaviour = dynamic_cast<Behaviour*>(c.get())) {
      components.push_back(behaviour->TypeName());
      // An input field is listed under its own TypeName and also fills the text slot with what it
      // holds now.
      if (auto* field = dynamic_cast<const InputField*>(behaviour)) j["text"] = field->text();
    }
  }
  if (!components.empty()) j["components"] = components;
  if (!node.bound_handlers().empty()) {
    nlohmann::json handlers = nlohmann::json::array();
    for (const BoundHandler& h : node.bound_handlers()) {
      nlohmann::json entry = {{"event", h.event}, {"method", h.method}};
      // A handler bound without an argument gets no "arg" key, which keeps it apart from one bound
      // to an empty string.
      if (!std::holds_alternative<std::monostate>(h.arg)) entry["arg"] = ArgJson(h.arg);
      handlers.push_back(entry);
    }
    j["handlers"] = handlers;
  }
  if (!node.children().empty()) {
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : node.children()) children.push_back(NodeJson(engine, *child));
    j["children"] = children;
  }
  return j;
}

}  // namespace

nlohmann::json TreeDump::Build(Engine& engine) {
  nlohmann::json roots = nlohmann::json::array();
  for (const auto& root : engine.world().roots()) roots.push_back(NodeJson(engine, *root));
  return {{"screen", engine.screens().current_name()},
          {"time", engine.time().unscaled_time()},
          {"frame", engine.time().frame_count()},
          {"window", {engine.output_width(), engine.output_height()}},
          {"roots", roots}};
}

Status TreeDump::Write(Engine& engine, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return MakeError("cannot write " + file.string());
  out << Build(engine).dump(1) << '\n';
  // Flushing here brings a failed write to light while it can still be returned; the stream's
  // destructor would swallow it.
  if (!out.flush()) return MakeError("cannot write " + file.string());
  return Status::Ok();
}

}  // namespace pw
