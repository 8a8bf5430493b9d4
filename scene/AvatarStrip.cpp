/*
 * Keeps a strip of slots in step with the record store. Create checks the handlers and builds the
 * slot strip, which LoadAvatarList then fills. Copy and Delete act through the slot strip and
 * afterwards compare the counts with what the change should have left; a failure or mismatch leads
 * to a new listing.
 */
#include "scene/AvatarStrip.h"

#include <algorithm>
#include <string>

#include "platform/core/Services.h"
#include "platform/storage/Storage.h"
#include "platform/widgets/ScrollView.h"
#include "records/SlotLayout.h"
#include "records/SlotRecord.h"

namespace pennywhim {

pw::Result<std::unique_ptr<AvatarStrip>> AvatarStrip::Create(pw::Services& services,
                                                             pw::ScrollView& scroll,
                                                             pw::Storage& storage,
                                                             Handlers handlers, Options options) {
  // Calling an empty std::function throws, so a missing handler is refused here instead of at the
  // first click.
  if (!handlers.slot || !handlers.remove || !handlers.copy || !handlers.edit) {
    return pw::MakeError("the avatar strip needs a handler for each control of a slot");
  }
  SlotHandlers bound;
  bound.clicks = {{"OnClickAvatarSlot", std::move(handlers.slot)},
                  {"OnClickAvatarDelete", std::move(handlers.remove)},
                  {"OnClickAvatarCopy", std::move(handlers.copy)},
                  {"OnClickAvatarEdit", std::move(handlers.edit)}};
  SlotStripOptions strip_options;
  strip_options.decode_threads = options.decode_threads;
  strip_options.new_style_scale = options.proportion;
  strip_options.pixels_per_unit = options.pixels_per_unit;
  auto slots =
      SlotStrip::Create(services, scroll, AvatarStripLayout(), std::move(bound), strip_options);
  if (!slots) return slots.error();
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<AvatarStrip>(new AvatarStrip(storage, std::move(slots).value(), options));
}

AvatarStrip::AvatarStrip(pw::Storage& storage, std::unique_ptr<SlotStrip> slots, Options options)
    : store_(storage, options.iSaveDataMax), slots_(std::move(slots)), options_(options) {}

pw::Result<Listing> AvatarStrip::LoadAvatarList() { return slots_->List(store_, ReadAvatarSlot); }

// Store count, slot count and `expected` must all agree, and a count that fails is a mismatch.
// With 3 slots, Copy expects 4; if the store holds 5, the strip is listed again. False means a
// listing was attempted, not that it worked.
bool AvatarStrip::MatchesStore(int expected) {
  auto count = store_.Count();
  if (count && *count == expected && iAvatarCount() == expected) return true;
  // Files came or went behind the strip's back: the store decides what the strip shows.
  (void)LoadAvatarList();
  return false;
}

pw::Status AvatarStrip::Copy(int k) {
  if (k < 0 || k >= iAvatarCount()) return pw::MakeError("no avatar slot " + std::to_string(k));
  if (IsFull()) return pw::MakeError("the avatar store is full");
  // Fixed before the copy, because iAvatarCount() changes once the slot is made.
  const int expected = iAvatarCount() + 1;
  // The slot strip copies the file first (the store refuses to replace one) and makes the slot
  // only when that worked.
  if (pw::Status st = slots_->CopyRecord(k); !st) {
    (void)LoadAvatarList();
    // The copy's own error is returned, whatever the new listing gave.
    return st;
  }
  (void)MatchesStore(expected);
  return pw::Status::Ok();
}

pw::Status AvatarStrip::Delete(int k) {
  if (k < 0 || k >= iAvatarCount()) return pw::MakeError("no avatar slot " + std::to_string(k));
  const int expected = iAvatarCount() - 1;
  // A failed delete may leave slots and files disagreeing, so the store is listed before the error
  // goes back.
  if (pw::Status st = slots_->DeleteRecord(k); !st) {
    (void)LoadAvatarList();
    return st;
  }
  (void)MatchesStore(expected);
  return pw::Status::Ok();
}

void AvatarStrip::AvatarListDelete(int k) {
  // The range is tested before the store is asked, and RemoveMissing runs only for a slot whose
  // file is really gone. The later check uses the count after removal, so there only the store can
  // disagree.
  const bool gone = k >= 0 && k < iAvatarCount() && !store_.Exists(k);
  if (!gone || !slots_->RemoveMissing(k)) {
    // The folder changed under us in more ways than this one file: believe the folder.
    (void)LoadAvatarList();
    return;
  }
  (void)MatchesStore(iAvatarCount());
}

// A position beyond either end is cut to the range: -0.05 reads as 0, 1.08 as 1.
float AvatarStrip::ScrollFraction() const {
  return std::clamp(slots_->scroll_view().horizontal_normalized_position(), 0.0f, 1.0f);
}

// Clamped as well, so a kept value outside 0..1 lands on the nearer end.
void AvatarStrip::SetScrollFraction(float x) {
  slots_->scroll_view().SetHorizontalNormalizedPosition(std::clamp(x, 0.0f, 1.0f));
}

}  // namespace pennywhim
