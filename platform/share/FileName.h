#pragma once
// Names the app hands to the gallery and the share folder are plain file names, never paths.

#include <string>
#include <string_view>

#include "platform/base/FreeName.h"

namespace pw {

// True for a non-empty name without '/', '\\', NUL or control characters that is not "." or
// "..".
bool IsPlainFileName(std::string_view name);

}  // namespace pw
