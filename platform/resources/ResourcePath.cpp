/*
 * Checks a slash-separated path segment by segment and joins an accepted one to the root. File
 * checks nothing itself, so Validate has to pass first.
 */
#include "platform/resources/ResourcePath.h"

#include <string>

namespace pw {

Status ResourcePath::Validate(std::string_view path) {
  auto refuse = [&](const char* why) {
    return MakeError("bad resource path '" + std::string(path) + "': " + why);
  };
  if (path.empty()) return refuse("empty");
  if (path.front() == '/') return refuse("absolute");
  if (path.find('\\') != std::string_view::npos) return refuse("backslash");
  if (path.find('\0') != std::string_view::npos) return refuse("NUL byte");
  std::size_t start = 0;
  // The <= lets a trailing slash be seen: for "a/" start becomes 2, the size, and the empty last
  // segment is refused.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string_view segment = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty()) return refuse("empty segment");
    if (segment == "." || segment == "..") return refuse("dot segment");
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return Status::Ok();
}

std::filesystem::path ResourcePath::File(const std::filesystem::path& root, std::string_view path,
                                         std::string_view suffix) {
  // The suffix is appended, not swapped in as an extension, so "a.b" gives "a.b.png".
  std::string name(path);
  name += suffix;
  return root / name;
}

}  // namespace pw
