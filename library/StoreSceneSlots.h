#pragma once
// The list of saved scenes kept in memory beside the store: titles and decoded thumbnails by
// record number, kept in step with the files through every change. It draws nothing itself; the
// window's slot strip shows the same list.

#include <vector>

#include "library/SceneSlots.h"

namespace pennywhim {

// The record's thumbnail as a sprite; null when its picture does not decode.
std::shared_ptr<const pw::Sprite> DecodeSceneThumbnail(const SSaveData& record);

class StoreSceneSlots : public SceneSlots {
 public:
  pw::Result<Listing> List(SceneStore& store) override;
  int Count() const override { return static_cast<int>(slots_.size()); }
  std::string Title(int index) const override;
  std::shared_ptr<const pw::Sprite> Sprite(int index) const override;

  pw::Status AppendRecord(std::shared_ptr<const pw::Sprite> picture) override;
  pw::Status RefreshRecord(int index, std::shared_ptr<const pw::Sprite> picture) override;
  pw::Status DeleteRecord(int index) override;
  pw::Status RemoveMissing(int index) override;
  pw::Status CopyRecord(int index) override;
  pw::Status SetTitle(int index, std::string title) override;

 private:
  struct Slot {
    std::string title;
    std::shared_ptr<const pw::Sprite> sprite;
  };
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  SceneStore* store_ = nullptr;
  std::vector<Slot> slots_;
};

}  // namespace pennywhim
