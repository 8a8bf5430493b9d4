#include "platform/render/FontLocator.h"

namespace pw {

// Builds without fontconfig (the web) carry their fonts in the resources, where the text engine
// finds them by name; there is no system to ask.
Result<std::filesystem::path> FontLocator::Find(const std::string& pattern) {
  return MakeError("no font search on this platform (asked for '" + pattern + "')");
}

}  // namespace pw
