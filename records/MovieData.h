#pragma once
// One saved movie: its frames in play order (each a complete scene) and its title.

#include <string>
#include <vector>

#include "records/SSaveData.h"

namespace pennywhim {

struct MovieData {
  std::vector<SSaveData> L_FrameData;
  // "" when none was typed.
  std::string sMovieTitle;

  bool operator==(const MovieData&) const = default;
};

}  // namespace pennywhim
