#pragma once
// Free names of the "-1, -2" kind ("stem.ext", "stem-1.ext", "stem-2.ext", ...), and the one loop
// that looks for the first free one, for everything that adds a file beside others without ever
// replacing one (gallery pictures, shared files, GIF movies, records set aside).

#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace pw {

// The attempt-th candidate: "stem.ext" for 0, then "stem-1.ext", "stem-2.ext", ...
inline std::string NumberedName(std::string_view stem, std::string_view extension, int attempt) {
  std::string name(stem);
  if (attempt > 0) name += "-" + std::to_string(attempt);
  name += extension;
  return name;
}

// Tries attempts first_attempt, first_attempt + 1, ... below max_attempts. `claim(attempt)`
// returns true once it has taken that attempt's names, false when they are taken (also when
// someone else took them between a check and the write), or an error that ends the search.
// Returns the attempt claimed.
template <typename Claim>
Result<int> ClaimFreeName(int max_attempts, Claim&& claim, int first_attempt = 0) {
  for (int attempt = first_attempt; attempt < max_attempts; ++attempt) {
    Result<bool> claimed = claim(attempt);
    if (!claimed) return claimed.error();
    if (*claimed) return attempt;
  }
  return MakeError("no free name after " + std::to_string(max_attempts) + " attempts");
}

}  // namespace pw
