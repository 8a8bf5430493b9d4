#pragma once
// Saved avatars in and out of the avatar store: which record the screen opens for editing, and the
// whole save (capture, PNG, Base64, record, atomic write) under the edit index.

#include <optional>

#include "platform/base/Result.h"
#include "platform/image/Bitmap.h"
#include "platform/image/PngCodec.h"
#include "records/ASaveData.h"
#include "records/RecordStore.h"

namespace pw {
class Camera;
class DisplayRenderer;
class World;
}  // namespace pw

namespace pennywhim {

// The scene screen decodes many of these pictures and they are kept inside records. Most of an
// avatar picture is transparent zeros, which zlib packs well unfiltered: a fast level without row
// filters is smaller than the adaptive filters and about five times quicker to encode and twice
// as quick to decode (figures: bench_avatar_save).
inline constexpr pw::PngCodec::EncodeOptions kAvatarPngOptions{.compression_level = 3,
                                                               .filter_choice = 8};

struct AvatarEdit {
  // The file the save writes: the record opened, or the record count for a new avatar.
  int index = 0;
  // The record to dress the rig with; empty for a new avatar and for one that does not read.
  std::optional<ASaveData> record;
  // The record exists but does not read (damaged, foreign): the default avatar is shown, and
  // saving writes a good record over it.
  bool unreadable = false;
  // No record was opened and none saved yet: the save adds a record after what the store holds.
  bool is_new = false;
};

// What the screen opens for the global edit index. An index that names no record (negative, or
// beyond the count) is a new avatar, so a save never leaves a gap in the numbering.
AvatarEdit OpenAvatarForEdit(const AvatarStore& store, int edit_index);

// The record with `picture` as its PNG text and the new-style flag, written as file `index`.
pw::Status StoreAvatar(AvatarStore& store, int index, ASaveData& record, const pw::Bitmap& picture,
                       const pw::PngCodec::EncodeOptions& png = kAvatarPngOptions);

// Capture of `camera` at `width` x `height` pixels, then StoreAvatar.
pw::Status SaveAvatar(AvatarStore& store, int index, ASaveData& record,
                      pw::DisplayRenderer& display, const pw::World& world, pw::Camera& camera,
                      int width, int height);

}  // namespace pennywhim
