#pragma once
// The scene screen's strip of saved avatars: the shared slot strip (records/SlotStrip) over the
// avatar store, slot k showing record k, newest first after the layout's add button. Pictures
// are read on the slot strip's workers and only the slots around the view show theirs.
//
// The store is the truth: copy and delete change the files first, the slots follow only when
// the files changed as asked, and any disagreement (a failed store operation, files that came or
// went behind the strip's back) is settled by listing the store again.

#include <functional>
#include <memory>

#include "platform/base/Result.h"
#include "platform/core/Geometry.h"
#include "platform/image/Bitmap.h"
#include "records/RecordStore.h"
#include "records/SlotStrip.h"

namespace pw {
class ScrollView;
struct Services;
class Storage;
}  // namespace pw

namespace pennywhim {

class AvatarStrip {
 public:
  static constexpr int iScrollMax = 6;            // slots showing pictures at a time
  static constexpr float iScrollItemInter = 237;  // slot pitch in canvas units

  // What the four controls of a slot call, with the slot's record number.
  struct Handlers {
    std::function<void(int k)> slot, remove, copy, edit;
  };

  struct Options {
    // Canvas units per screen pixel: the thumbnail size of a new-style avatar per picture pixel.
    pw::Vec2 proportion{1, 1};
    // Screen pixels per canvas unit, so a kept thumbnail holds no more pixels than it shows.
    float pixels_per_unit = 1;
    int iSaveDataMax = kMaxRecords;
    int decode_threads = 0;
  };

  // `scroll` is the strip's scroll view; its content keeps the add button as first child.
  static pw::Result<std::unique_ptr<AvatarStrip>> Create(pw::Services& services,
                                                         pw::ScrollView& scroll,
                                                         pw::Storage& storage, Handlers handlers,
                                                         Options options);

  // Lists the store (tidying it) and makes one slot per record.
  pw::Result<Listing> LoadAvatarList();

  int iAvatarCount() const { return slots_->Count(); }
  int iSaveDataMax() const { return options_.iSaveDataMax; }
  bool IsFull() const { return iAvatarCount() >= options_.iSaveDataMax; }
  bool RecordExists(int k) const { return k >= 0 && k < iAvatarCount() && store_.Exists(k); }
  AvatarStore& store() { return store_; }
  SlotStrip& slots() const { return *slots_; }

  // Store first, then the strip. On a failed store operation the strip is listed again from the
  // store and the error is returned, so the caller tells the user and both agree again.
  pw::Status Copy(int k);
  pw::Status Delete(int k);
  // Drops slot k whose file vanished and renumbers the store.
  void AvatarListDelete(int k);

  // Where the strip stands from its start, 0..1 (what fAvatarScrollX keeps).
  float ScrollFraction() const;
  void SetScrollFraction(float x);
  // The thumbnails move with the scrolling only while the avatar category is shown.
  void SetPaging(bool on) { slots_->SetPaging(on); }

 private:
  AvatarStrip(pw::Storage& storage, std::unique_ptr<SlotStrip> slots, Options options);
  // After a store change that should leave `expected` records; lists again when it does not.
  bool MatchesStore(int expected);

  AvatarStore store_;
  std::unique_ptr<SlotStrip> slots_;
  Options options_;
};

}  // namespace pennywhim
