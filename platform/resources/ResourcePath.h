#pragma once
// Resource paths are data ("Images/Avatar/F/F0010"), some of it read from templates and tables.
// Only relative paths of plain names are accepted, so no data can reach outside the resource root.

#include <filesystem>
#include <string_view>

#include "platform/base/Result.h"

namespace pw {

class ResourcePath {
 public:
  static Status Validate(std::string_view path);
  // root / path + suffix (".png", ".atlas.json", ...), for a valid path.
  static std::filesystem::path File(const std::filesystem::path& root, std::string_view path,
                                    std::string_view suffix);
};

}  // namespace pw
