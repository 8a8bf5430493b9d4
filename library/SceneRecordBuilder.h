#pragma once
// A stage as a saved scene: every placed thing of every kind with its code (or picture), its
// position and its flags, the background choice and the thumbnail. The arrays always have the
// record's full sizes (20 avatar entries, 100 per other kind), used from the start.

#include <functional>
#include <string>

#include "platform/base/Result.h"
#include "records/SSaveData.h"
#include "scene/SceneStage.h"

namespace pw {
class Texture;
}

namespace pennywhim {

struct SceneBackdrop {
  int iPresetIndex = -1;  // -1: the plain background iBackgroundIndex is shown
  int iBackgroundIndex = 0;
};

// The Base64 PNG text of a picture an avatar shows, when the caller already has it (the text last
// written for it); null: the text the picture was decoded from, and failing that the picture is
// encoded.
using KnownPictureText = std::function<const std::string*(const pw::Texture& picture)>;

// Fails when an avatar's picture cannot be encoded (nothing half-built is returned). Pictures
// without a known text are encoded on a few workers at once.
pw::Result<SSaveData> BuildSceneRecord(const SceneStage& stage, const SceneBackdrop& backdrop,
                                       std::string thumbnail_base64,
                                       const KnownPictureText& known = {});

// The picture an avatar node shows; null for none.
const pw::Texture* AvatarTexture(const pw::Node& node);

}  // namespace pennywhim
