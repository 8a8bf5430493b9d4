#pragma once
// What the save/load window needs of the list of saved scenes: one slot per record of the
// "/Scene" store, slot n for record n, with its title and thumbnail. Changes that rename or
// delete files go through the list so the slots follow the files (the slot strip's way).

#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/core/Sprite.h"
#include "records/RecordStore.h"

namespace pennywhim {

class SceneSlots {
 public:
  virtual ~SceneSlots() = default;

  // Listing with clean-up of the store and one slot per readable record.
  virtual pw::Result<Listing> List(SceneStore& store) = 0;
  virtual int Count() const = 0;
  // The title the slot shows (its field's text).
  virtual std::string Title(int index) const = 0;
  virtual std::shared_ptr<const pw::Sprite> Sprite(int index) const = 0;

  // After the owner wrote record Count() (a new save).
  virtual pw::Status AppendRecord(std::shared_ptr<const pw::Sprite> picture) = 0;
  // After the owner rewrote record n: the slot shows `picture` at once, its title stays.
  virtual pw::Status RefreshRecord(int index, std::shared_ptr<const pw::Sprite> picture) = 0;
  // The user deleted record n: the file goes, the store is renumbered, the slots follow.
  virtual pw::Status DeleteRecord(int index) = 0;
  // Record n's file has vanished: renumber and drop its slot.
  virtual pw::Status RemoveMissing(int index) = 0;
  // Copies record n into n; the source and every later record move up by one.
  virtual pw::Status CopyRecord(int index) = 0;
  // After the owner wrote a new title into record n.
  virtual pw::Status SetTitle(int index, std::string title) = 0;

  virtual void ScrollReset() {}
  virtual void ScrollViewChanged() {}
};

}  // namespace pennywhim
