#pragma once
// Rebuilds a saved scene on a stage: clears it, places the record's avatars in order, then the
// emoticons, etc items, pets, speech bubbles and fonts, each found in its catalogue by its code,
// and names and orders every kind. The scene composer's load, the save/load window and the
// movie player all use this one routine; the background or preset and the picker selection are
// the caller's.
//
// A record is outside input. Counts are clamped to the lengths of the arrays they index and to
// the stage's limits; a missing code is a lookup miss (catalogue row 0), a missing text empty, a
// missing flag false; an avatar whose picture does not decode is left out, and so is every
// avatar of a record whose pictures together are over the stage's budget (StagePictures.h). Flags
// are appended only for what was built, so the stage's lists stay aligned.

#include <array>
#include <functional>
#include <vector>

#include "platform/base/Result.h"
#include "platform/image/Bitmap.h"
#include "platform/image/BitmapCut.h"

#include "records/SSaveData.h"
#include "scene/SceneStage.h"

namespace pennywhim {

struct RebuildReport {
  std::array<int, kKindCount> built{};    // things placed, by kind
  std::array<int, kKindCount> skipped{};  // things the record names but the stage left out
  int total_built() const;
  int total_skipped() const;
};

// How many things of a kind a record holds that can be read: its count clamped to zero, to the
// stage's limit and to the arrays the thing needs (pictures or codes, x, y).
int ReadableCount(const SSaveData& record, int kind, int max_avatars, int max_items);

RebuildReport RebuildStage(SceneStage& stage, const SSaveData& record);

// The avatar pictures of a record, decoded ahead (a player readies its next frame while the
// current one shows) and trimmed to their ink as the stage holds them (AvatarPicture.h); entry i
// is avatar i. A record over the stage's picture budget (StagePixels over kStagePixelBudget)
// decodes none: every entry is that error.
using DecodedAvatars = std::vector<pw::Result<pw::InkCut>>;
// `meanwhile` runs on the calling thread while the workers decode.
DecodedAvatars DecodeAvatars(const SSaveData& record, int max_avatars, int max_items,
                             const std::function<void()>& meanwhile = {});
// The same rebuild with pictures from DecodeAvatars of this record; a list of another length is
// ignored and the pictures are decoded here.
RebuildReport RebuildStage(SceneStage& stage, const SSaveData& record, DecodedAvatars ready);

}  // namespace pennywhim
