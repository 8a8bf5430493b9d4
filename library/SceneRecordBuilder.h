#pragma once
// A stage as a saved scene: every placed thing of every kind with its code (or picture), its
// position and its flags, the background choice and the thumbnail. The arrays always have the
// record's full sizes (20 avatar entries, 100 per other kind), used from the start.

#include <string>

#include "platform/base/Result.h"
#include "records/SSaveData.h"
#include "scene/SceneStage.h"

namespace pennywhim {

struct SceneBackdrop {
  int iPresetIndex = -1;  // -1: the plain background iBackgroundIndex is shown
  int iBackgroundIndex = 0;
};

// Fails when an avatar's picture cannot be encoded (nothing half-built is returned).
pw::Result<SSaveData> BuildSceneRecord(const SceneStage& stage, const SceneBackdrop& backdrop,
                                       std::string thumbnail_base64);

}  // namespace pennywhim
