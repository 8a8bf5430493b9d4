// Word boundaries where a build has no libthai to link: Thai lines then break between syllable
// clusters, as before the dictionary came.
#include "platform/text/WordBreaks.h"

namespace pw::text {

std::optional<std::vector<size_t>> ThaiWordStarts(std::string_view) { return std::nullopt; }

}  // namespace pw::text
