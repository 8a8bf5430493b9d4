/*
 * Picks the index a save will write, then packs the picture into the record as text and stores it.
 * SaveAvatar captures and passes on to StoreAvatar, and an error at any step returns before the
 * store is touched.
 */
#include "avatar/AvatarSaving.h"

#include "avatar/AvatarCapture.h"
#include "records/Base64.h"
#include "records/RecordCodec.h"

namespace pennywhim {

AvatarEdit OpenAvatarForEdit(const AvatarStore& store, int edit_index) {
  AvatarEdit edit;
  auto count = store.Count();
  const int records = count ? *count : 0;
  // Starts as a new avatar: with 3 records, -1 or 3 gives index 3, while 1 opens file 1.
  edit.index = records;
  edit.is_new = true;
  if (edit_index < 0 || edit_index >= records) return edit;
  edit.is_new = false;
  edit.index = edit_index;
  auto record = store.Read(edit_index);
  if (record) {
    edit.record = std::move(record).value();
  } else {
    edit.unreadable = true;
  }
  return edit;
}

pw::Status StoreAvatar(AvatarStore& store, int index, ASaveData& record, const pw::Bitmap& picture,
                       const pw::PngCodec::EncodeOptions& png) {
  auto bytes = pw::PngCodec::Encode(picture, png);
  if (!bytes) return bytes.error();
  // The caller's record is changed in place, but only once encoding has succeeded.
  record.SAvatarImage = Base64Encode(*bytes);
  record.bAvatarNew = true;
  return store.Write(index, record);
}

pw::Status SaveAvatar(AvatarStore& store, int index, ASaveData& record,
                      pw::DisplayRenderer& display, const pw::World& world, pw::Camera& camera,
                      int width, int height) {
  auto picture = Capture(display, world, camera, width, height);
  if (!picture) return picture.error();
  return StoreAvatar(store, index, record, *picture);
}

}  // namespace pennywhim
