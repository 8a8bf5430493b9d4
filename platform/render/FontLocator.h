#pragma once
// Finds a font file through fontconfig ("sans-serif" → /usr/share/fonts/.../NotoSans-Regular.ttf).

#include <filesystem>
#include <string>

#include "platform/base/Result.h"

namespace pw {

class FontLocator {
 public:
  static Result<std::filesystem::path> Find(const std::string& pattern);
};

}  // namespace pw
