#pragma once
// The scene screen's strip of saved avatars: one slot per record of the avatar store, newest
// first after the add button, slot k showing record k. The store is the truth: every change is
// made on the files first and the strip follows only when the files changed, and any
// disagreement is settled by listing the store again.
//
// A slot is the node "Button_" + k: the slot button itself, child 0 the thumbnail frame (its
// child 0 the picture), child 1 delete, child 2 copy, child 3 edit. Only the slots near the
// visible part show their pictures (paging), so a thousand avatars cost a thousand small nodes.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Geometry.h"
#include "platform/core/Node.h"
#include "platform/core/Sprite.h"
#include "records/RecordStore.h"

namespace pw {
class Resources;
}

namespace pennywhim {

class AvatarStrip {
 public:
  static constexpr int iScrollMax = 6;            // slots showing pictures at a time
  static constexpr float iScrollItemInter = 237;  // slot pitch in canvas units
  static constexpr float kLerpSpeed = 5;          // one step of the copy scroll takes 0.2 s

  struct Slot {
    pw::NodeRef button;
    std::shared_ptr<const pw::Sprite> sprite;
    int width = 0, height = 0;
    bool new_style = false;
  };
  struct LoadReport {
    int count = 0;
    int moved_aside = 0;  // not records: kept in the store's aside folder
    int skipped = 0;      // left in the store, not shown this time (no memory for the picture)
  };

  // `content` is the scroll content that holds the add button (sibling 0) and the slots.
  // `resources` gives the slot art (may be null in tools).
  AvatarStrip(pw::Storage& storage, pw::Resources* resources, pw::Node* content,
              pw::Vec2 proportion, int iSaveDataMax);

  // Called for every slot built, to connect its four buttons.
  std::function<void(pw::Node& slot)> wire_slot;

  // Lists the store (tidying it) and builds one slot per record.
  pw::Result<LoadReport> LoadAvatarList();

  int iAvatarCount() const { return static_cast<int>(slots_.size()); }
  int iSaveDataMax() const { return max_; }
  bool IsFull() const { return iAvatarCount() >= max_; }
  const Slot* At(int k) const;
  bool RecordExists(int k) const { return store_.Exists(k); }
  AvatarStore& store() { return store_; }

  // The record number of a pressed slot button or one of its three buttons; -1 for anything else.
  static int SlotIndexOf(const pw::Node* pressed);

  // Store first, then the strip. On a failed store operation the strip is rebuilt from the store
  // and the error is returned, so the caller tells the user and both agree again.
  pw::Status Copy(int k);
  pw::Status Delete(int k);
  // Drops slot k whose file vanished, renumbers the store and renames the slots.
  void AvatarListDelete(int k);

  // Paging: `scrolled` is how far the strip has moved from its start, in canvas units.
  void ScrollViewChanged(float scrolled);
  // The one-step scroll after a copy; Step advances it and returns the offset to add this frame.
  void LerpToScrollPosition() {
    lerp_t_ = 0;
    lerp_done_ = 0;
  }
  float Step(double unscaled_dt);
  bool lerping() const { return lerp_t_ >= 0; }

  int iScrollIndex() const { return iScrollIndex_; }
  // Whether slot k shows its picture now.
  bool ShowsPicture(int k) const;

 private:
  pw::Node* BuildSlot(int k, const Slot& data);
  void ShowPicture(int k, bool on);
  void Arrange();
  void Clear();
  // After a store change that should leave `expected` records; lists again when it does not.
  bool MatchesStore(int expected);

  AvatarStore store_;
  pw::Resources* resources_;
  pw::NodeRef content_;
  pw::Vec2 proportion_;
  int max_;
  std::vector<Slot> slots_;
  int iScrollIndex_ = 0;
  double lerp_t_ = -1;
  float lerp_done_ = 0;
};

}  // namespace pennywhim
