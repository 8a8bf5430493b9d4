#pragma once
// The save/load window's list on the shared slot strip: one "Prefab/Scroll_Scene" slot per saved
// scene with its thumbnail, title field and load, overwrite, copy and delete controls, which reach
// the window's handlers with their slot's record number. The strip reads the records in the
// background; until a slot's record has been read its title is taken from the file, so an
// overwrite or a retitle never mistakes "not read yet" for "untitled".

#include <functional>
#include <memory>
#include <string>

#include "library/SceneSlots.h"
#include "records/SlotStrip.h"

namespace pennywhim {

struct SceneSlotHandlers {
  std::function<void(int)> load, overwrite, copy, remove;
  std::function<void(int, const std::string&)> end_title;
};

class StripSceneSlots : public SceneSlots {
 public:
  // The strip on `scroll`, whose content node starts with the save-as-new control.
  static pw::Result<std::unique_ptr<StripSceneSlots>> Create(pw::Services& services,
                                                             pw::ScrollView& scroll,
                                                             SceneSlotHandlers handlers);

  pw::Result<Listing> List(SceneStore& store) override;
  int Count() const override { return strip_->Count(); }
  std::string Title(int index) const override;
  std::shared_ptr<const pw::Sprite> Sprite(int index) const override;

  pw::Status AppendRecord(std::shared_ptr<const pw::Sprite> picture) override;
  pw::Status RefreshRecord(int index, std::shared_ptr<const pw::Sprite> picture) override;
  pw::Status DeleteRecord(int index) override;
  pw::Status RemoveMissing(int index) override;
  pw::Status CopyRecord(int index) override;
  pw::Status SetTitle(int index, std::string title) override;

  void ScrollReset() override { strip_->ScrollReset(); }

  SlotStrip& strip() { return *strip_; }

 private:
  explicit StripSceneSlots(std::unique_ptr<SlotStrip> strip) : strip_(std::move(strip)) {}

  std::unique_ptr<SlotStrip> strip_;
  SceneStore* store_ = nullptr;
};

}  // namespace pennywhim
