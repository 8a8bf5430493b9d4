// Word boundaries where this build has no Thai dictionary (the web build, until it links its own
// libthai): Thai lines then break between syllable clusters, as before the dictionary came.
#include "platform/text/WordBreaks.h"

namespace pw::text {

std::optional<std::vector<size_t>> ThaiWordStarts(std::string_view) { return std::nullopt; }

}  // namespace pw::text
