#pragma once
// Names the app hands to the gallery and the share folder are plain file names, never paths.

#include <string>
#include <string_view>

namespace pw {

// True for a non-empty name without '/', '\\', NUL or control characters that is not "." or
// "..".
bool IsPlainFileName(std::string_view name);

// "stem.ext", "stem-1.ext", "stem-2.ext", ...: the attempt-th candidate for a free name.
std::string NumberedName(std::string_view stem, std::string_view extension, int attempt);

}  // namespace pw
