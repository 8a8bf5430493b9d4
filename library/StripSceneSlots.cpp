/*
 * Adapts the shared slot strip to the scene list interface. Create binds the window's handlers and
 * builds the strip, List hands it the store with the scene record reader, and the remaining calls
 * pass through to it. Title is the exception: it may read the store itself, through the pointer
 * that List keeps, so the store must outlive that use.
 */
#include "library/StripSceneSlots.h"

#include "records/SlotLayout.h"
#include "records/SlotRecord.h"

namespace pennywhim {

pw::Result<std::unique_ptr<StripSceneSlots>> StripSceneSlots::Create(pw::Services& services,
                                                                     pw::ScrollView& scroll,
                                                                     SceneSlotHandlers handlers) {
  // Wraps a handler so that an unset one makes the click do nothing; calling an empty
  // std::function would throw.
  auto call = [](std::function<void(int)> f) {
    return [f = std::move(f)](int n) {
      if (f) f(n);
    };
  };
  SlotHandlers bound;
  bound.clicks["OnClickSceneLoad"] = call(std::move(handlers.load));
  bound.clicks["OnClickSceneOverwrite"] = call(std::move(handlers.overwrite));
  bound.clicks["OnClickSceneCopy"] = call(std::move(handlers.copy));
  bound.clicks["OnClickSceneDelete"] = call(std::move(handlers.remove));
  bound.end_edit = [f = std::move(handlers.end_title)](int n, const std::string& text) {
    if (f) f(n, text);
  };
  auto strip = SlotStrip::Create(services, scroll, SceneListLayout(), std::move(bound));
  if (!strip) return strip.error();
  // The constructor is private, which std::make_unique cannot reach, hence the plain new.
  return std::unique_ptr<StripSceneSlots>(new StripSceneSlots(std::move(strip).value()));
}

pw::Result<Listing> StripSceneSlots::List(SceneStore& store) {
  store_ = &store;
  return strip_->List(store, ReadSceneSlot);
}

// Out of range gives an empty title. A checked slot answers from the strip; an unchecked one is
// read from the store on each call, and the strip's own title is the fallback when reading or
// parsing fails.
std::string StripSceneSlots::Title(int index) const {
  if (index < 0 || index >= Count()) return {};
  const SlotInfo& info = strip_->Info(index);
  if (info.checked || !store_) return info.title;
  auto bytes = store_->ReadBytes(index);
  if (!bytes) return info.title;
  auto slot = ReadSceneSlot(*bytes);
  return slot ? slot->title : info.title;
}

std::shared_ptr<const pw::Sprite> StripSceneSlots::Sprite(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return strip_->Sprite(index);
}

pw::Status StripSceneSlots::AppendRecord(std::shared_ptr<const pw::Sprite> picture) {
  return strip_->AppendRecord(std::move(picture));
}

pw::Status StripSceneSlots::RefreshRecord(int index, std::shared_ptr<const pw::Sprite> picture) {
  return strip_->RefreshRecord(index, std::move(picture));
}

pw::Status StripSceneSlots::DeleteRecord(int index) { return strip_->DeleteRecord(index); }

pw::Status StripSceneSlots::RemoveMissing(int index) { return strip_->RemoveMissing(index); }

pw::Status StripSceneSlots::CopyRecord(int index) { return strip_->CopyRecord(index); }

pw::Status StripSceneSlots::SetTitle(int index, std::string title) {
  return strip_->SetTitle(index, std::move(title));
}

}  // namespace pennywhim
