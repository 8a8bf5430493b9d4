#pragma once
// The busiest scene the stage takes: 20 avatars of a full capture (600 x 1200 PNG) and 100 of each
// other kind, spread over the whole catalogue (so every page of every still atlas is in use).

#include <string>

#include "records/SSaveData.h"
#include "scene/SceneStage.h"

namespace pennywhim::bench {

// A drawing-like avatar picture as Base64 PNG text.
std::string AvatarPicture(int seed);
enum class Motion { WithAnimated, StillOnly };

// The full record, with codes taken from the stage's catalogues; StillOnly takes, for each
// animated code, the next one of its kind that is a still picture.
SSaveData FullRecord(const SceneStage& stage, Motion motion = Motion::WithAnimated);
// A stage of one still decorative letter in the middle.
SSaveData OneLetterRecord(const SceneStage& stage);

}  // namespace pennywhim::bench
