#pragma once
// The live display tree as JSON, for a journey's author and for the record of a failed step:
// every node's name, path, whether it is shown, its rectangle in window pixels, its sprite, its
// text, its component types and the handler names bound to it.

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"

namespace pw {

class Engine;

class TreeDump {
 public:
  static nlohmann::json Build(Engine& engine);
  static Status Write(Engine& engine, const std::filesystem::path& file);
};

}  // namespace pw
