/*
 * Keeps one slot per record in a vector whose position is the record number. Delete, copy and
 * renumber go to the store from here, while append, refresh and title changes touch memory only,
 * as the caller has already written the file. List has to run first: it supplies the store
 * pointer, without which deleting and copying are refused.
 */
#include "library/StoreSceneSlots.h"

#include "library/SceneSaveLoad.h"
#include "library/SceneThumbnail.h"
#include "records/SlotPicture.h"

namespace pennywhim {

std::shared_ptr<const pw::Sprite> DecodeSceneThumbnail(const SSaveData& record) {
  // The slot strip's limits: a picture over kMaxPictureSide on a side is refused from its header,
  // and what is kept is no larger than a thumbnail, whatever the record holds.
  auto bitmap = DecodePicture(record.SSceneImage);
  if (!bitmap || bitmap->empty()) return nullptr;
  return ThumbnailSprite(ShrinkPicture(*bitmap, {kSceneThumbnailSize, kSceneThumbnailSize}));
}

pw::Result<Listing> StoreSceneSlots::List(SceneStore& store) {
  store_ = &store;
  // Filled aside, so a failed listing leaves the shown slots as they were.
  std::vector<Slot> slots;
  auto listing = store.List([&](int index, const SSaveData& record) -> pw::Status {
    // A number the listing skips gets an empty slot: a 2 straight after 0 grows the list to three
    // and leaves slot 1 blank.
    slots.resize(static_cast<std::size_t>(index) + 1);
    slots[index] = {record.sSceneTitle.value_or(""), DecodeSceneThumbnail(record)};
    return pw::Status::Ok();
  });
  if (!listing) return listing.error();
  slots.resize(static_cast<std::size_t>(listing->count));
  slots_ = std::move(slots);
  return listing;
}

std::string StoreSceneSlots::Title(int index) const {
  return Valid(index) ? slots_[index].title : std::string();
}

std::shared_ptr<const pw::Sprite> StoreSceneSlots::Sprite(int index) const {
  return Valid(index) ? slots_[index].sprite : nullptr;
}

pw::Status StoreSceneSlots::AppendRecord(std::shared_ptr<const pw::Sprite> picture) {
  slots_.push_back({"", std::move(picture)});
  return pw::Status::Ok();
}

pw::Status StoreSceneSlots::RefreshRecord(int index, std::shared_ptr<const pw::Sprite> picture) {
  if (!Valid(index)) return pw::MakeError("no slot " + std::to_string(index));
  slots_[index].sprite = std::move(picture);
  return pw::Status::Ok();
}

pw::Status StoreSceneSlots::DeleteRecord(int index) {
  if (!Valid(index) || !store_) return pw::MakeError("no slot " + std::to_string(index));
  // The store goes first: if it fails, no slot is removed.
  if (pw::Status st = store_->Delete(index); !st) return st;
  slots_.erase(slots_.begin() + index);
  return pw::Status::Ok();
}

pw::Status StoreSceneSlots::RemoveMissing(int index) {
  if (!Valid(index)) return pw::MakeError("no slot " + std::to_string(index));
  // The slot goes even if renumbering then fails; that error is passed on.
  slots_.erase(slots_.begin() + index);
  return store_ ? store_->Renumber() : pw::Status::Ok();
}

pw::Status StoreSceneSlots::CopyRecord(int index) {
  if (!Valid(index) || !store_) return pw::MakeError("no slot " + std::to_string(index));
  if (pw::Status st = store_->Copy(index); !st) return st;
  // The copy takes the source's position and the source moves up: A, B, C with 1 copied becomes A,
  // B, B, C, both sharing one sprite.
  slots_.insert(slots_.begin() + index, slots_[index]);
  return pw::Status::Ok();
}

pw::Status StoreSceneSlots::SetTitle(int index, std::string title) {
  if (!Valid(index)) return pw::MakeError("no slot " + std::to_string(index));
  slots_[index].title = std::move(title);
  return pw::Status::Ok();
}

}  // namespace pennywhim
