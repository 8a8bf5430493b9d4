#pragma once
// Reads a JSON file into a value, with errors that name the file instead of exceptions.

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"

namespace pw {

class JsonFile {
 public:
  static Result<nlohmann::json> Read(const std::filesystem::path& file);
};

}  // namespace pw
