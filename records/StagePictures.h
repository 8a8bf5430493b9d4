#pragma once
// How many avatar pixels one stage may hold: a scene (or one movie frame) is rebuilt with every
// avatar picture decoded and kept as a texture, so a small record of large, well-compressed
// pictures could otherwise take gigabytes (20 pictures of 4096 x 4096 are 1.3 GB of pixels from
// 1.3 MB of PNG). The limits are read from the pictures' headers before anything is decoded.

#include "platform/base/Result.h"
#include "records/SSaveData.h"
#include "records/SlotPicture.h"

namespace pennywhim {

// The largest canvas the app captures an avatar on: the 1080 x 1920 screen canvas at twice its
// size (a 4K portrait screen). An avatar is cut out of one capture, so no picture the app wrote
// is larger.
inline constexpr PictureSize kMaxAvatarPicture{2 * 1080, 2 * 1920};
// All avatar pictures of one stage together: sixteen 1080 x 1920 canvases (33 million pixels,
// 133 MB as RGBA). Twenty avatars captured on a 1080 x 1920 screen take about 18 million.
inline constexpr long long kStagePixelBudget = 16LL * 1080 * 1920;

// The pixels of the first `avatars` avatar pictures (those a stage would place) that a stage
// would decode: pictures within kMaxAvatarPicture. Pictures whose header does not read, or that
// are larger, count nothing: the stage leaves each of them out.
long long StagePixels(const SSaveData& record, int avatars);
// Refuses a record whose first `avatars` avatar pictures hold one larger than kMaxAvatarPicture
// or more than kStagePixelBudget pixels together: not a record the app wrote.
pw::Status CheckStagePictures(const SSaveData& record, int avatars);

}  // namespace pennywhim
