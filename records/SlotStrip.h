#pragma once
// The slot strip: a scroll view whose content node holds one slot per saved work (or per movie
// frame), each showing its thumbnail and carrying the buttons that act on that record. Slot i is
// named "Button_" + i and belongs to record i; the strip keeps names, child order, positions and
// the lists in step through every change. Only the slots around the visible part (the thumbnail
// window) have their picture attached. Records are read and pictures decoded on worker threads,
// nearest to the window first, and shown as they arrive; the strip keeps each picture only as
// large as its slot shows it. The full picture is read again when a work needs it.
//
// Using it from an owning screen (the controller owns the strip; the store must outlive it):
//
//   auto strip = SlotStrip::Create(*services(), *scroll_view, SceneListLayout(), {
//       .clicks = {{"OnClickSceneLoad", [this](int n) { OnClickSceneLoad(n); }},
//                  {"OnClickSceneOverwrite", ...}, {"OnClickSceneCopy", ...},
//                  {"OnClickSceneDelete", ...}},
//       .end_edit = [this](int n, const std::string& text) { CallbackEnterTitle(n, text); }});
//   (*strip)->List(scene_store, ReadSceneSlot);   // slots for every record, window placed
//
// The avatar strip passes `.new_style_scale` (the canvas proportion), calls SetPaging(category
// == 0) as its category changes and ReadFullPicture(k) to place avatar k on the stage. The frame
// list (FrameListLayout) holds no store: AddSlot({title, picture}) per frame, or with the scene
// strip's Sprite(n) when a scene is added, then SwapSlots, InsertCopy and RemoveSlot.
//
// Handlers get the record index of their slot, read from the slot's name when the control fires
// (never from whichever control has focus by then); a control whose slot is gone does nothing.
// Store changes go through the strip so the slots follow the files:
//   DeleteRecord(n)   the user deleted record n (file deleted, store renumbered, slots renamed)
//   RemoveMissing(n)  record n's file has vanished: renumber and drop its slot
//   CopyRecord(n)     copy n into n, the source moves to n + 1, the strip moves on one slot
//   AppendRecord()    after the owner wrote record Count() (a new save)
//   RefreshRecord(n)  after the owner rewrote record n (overwrite; pass the new thumbnail)
//   SetTitle(n, t)    after the owner wrote a new title into record n
// Writes that replace one file (overwrite, title) may be done by the owner directly; renames and
// deletes must go through the strip, whose background reads follow the store's numbering.
// A list held in memory (the frames of a movie) uses AddSlot, RemoveSlot, InsertCopy and
// SwapSlots instead. The content node must be anchored and pivoted at the strip's start edge
// (top for a vertical strip, left for a horizontal one); the strip sets its length. Slots more
// than a slot away from the viewport rest at opacity 0 with their parts that hold no control
// inactive (the strip owns the slots' opacity and those parts' activity), so a long strip costs
// a frame little more than a short one, while scripts still find every slot and control.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Geometry.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/Sprite.h"
#include "platform/core/Trackable.h"
#include "platform/image/Bitmap.h"
#include "platform/tasks/Task.h"
#include "platform/widgets/ScrollView.h"
#include "records/RecordStore.h"
#include "records/SlotLayout.h"
#include "records/SlotPicture.h"
#include "records/SlotRecord.h"
#include "records/ThumbnailDecoder.h"

namespace pw {
class Image;
}

namespace pennywhim {

struct SlotHandlers {
  // By the handler names of the layout's buttons; every one must be given.
  std::map<std::string, std::function<void(int index)>, std::less<>> clicks;
  // The release of a held control (ControlKind::kHold), by the same names; every one must be
  // given.
  std::map<std::string, std::function<void(int index)>, std::less<>> releases;
  // The end of editing of the title field, when the layout has one.
  std::function<void(int index, const std::string& text)> end_edit;
};

struct SlotStripOptions {
  int decode_threads = 0;  // 0: from the machine
  // Thumbnail size per picture pixel for new-style avatar pictures (the canvas proportion).
  pw::Vec2 new_style_scale{1, 1};
  // Picture pixels kept per canvas unit shown (1 is a 1080-wide screen).
  float pixels_per_unit = 1;
  // Reads what a slot shows of record `index` without the whole file (a movie's head); runs on
  // the strip's workers. Without one the strip reads the file and hands it to its reader.
  std::function<pw::Result<SlotRecord>(const RecordStore& store, int index)> fetch;
};

struct SlotInfo {
  std::string title;
  bool new_style = false;
  PictureSize picture;          // the full picture's size; zero while unknown or unreadable
  bool checked = false;         // the record has been read
  bool picture_failed = false;  // its picture is not a usable PNG: the slot stays empty
};

class SlotStrip : public pw::Trackable {
 public:
  static pw::Result<std::unique_ptr<SlotStrip>> Create(pw::Services& services,
                                                       pw::ScrollView& scroll, SlotLayout layout,
                                                       SlotHandlers handlers,
                                                       SlotStripOptions options = {});
  ~SlotStrip() override;

  // Listing with clean-up of `store`: files with non-numeric names are deleted, the store is
  // renumbered and one slot is made per record, ordered, with the window placed. Records are
  // read in the background; one that does not read is moved aside and its slot removed, as the
  // listing would have done. A record whose picture alone is bad stays, with an empty slot.
  pw::Result<Listing> List(RecordStore& store, SlotReader reader);

  pw::Status DeleteRecord(int index);
  pw::Status RemoveMissing(int index);
  pw::Status CopyRecord(int index);
  // `picture`: the thumbnail the owner has at hand; without one it is read from the record.
  pw::Status AppendRecord(std::shared_ptr<const pw::Sprite> picture = nullptr);
  pw::Status RefreshRecord(int index, std::shared_ptr<const pw::Sprite> picture = nullptr);
  // The slot's title (and field) now, without reading the record; reads under way are dropped.
  pw::Status SetTitle(int index, std::string title);

  // Lists held in memory. AddSlot appends; the picture text is decoded in the background unless
  // a sprite is given.
  pw::Status AddSlot(SlotRecord record, std::shared_ptr<const pw::Sprite> picture = nullptr);
  pw::Status RemoveSlot(int index);
  // A new slot showing what slot `source` shows, at position `at` (`source` or `source + 1`).
  pw::Status InsertCopy(int source, int at);
  pw::Status SwapSlots(int a, int b);
  void Clear();

  // The scroll view reports every move here (the strip connects itself).
  void ScrollViewChanged();
  // The avatar strip moves its window only while its category is shown.
  void SetPaging(bool on);
  // Glides back to the start over 0.2 s of game time.
  void ScrollReset();
  // Moves on by one slot, eased out over 0.2 s of real time (after a copy).
  void LerpToScrollPosition();
  // The same glide to any content position (frame lists).
  void GlideContentTo(pw::Vec2 local_position);

  // The record of a control of a slot (the slot itself or any node inside it), when that slot
  // is one of this strip's.
  std::optional<int> IndexOf(const pw::Node* control) const;
  // The record of the control pressed last.
  std::optional<int> SelectedIndex() const;

  int Count() const { return static_cast<int>(slots_.size()); }
  pw::Node* Button(int index) const;
  const std::shared_ptr<const pw::Sprite>& Sprite(int index) const;
  const SlotInfo& Info(int index) const;
  pw::Image* Thumbnail(int index) const;
  bool ShowsThumbnail(int index) const;
  int scroll_index() const { return iScrollIndex; }
  int scroll_current() const { return iScrollCurrent; }
  const SlotLayout& layout() const { return layout_; }
  pw::ScrollView& scroll_view() const { return *scroll_; }
  // No record waits to be read or decoded.
  bool Settled() const;

  // The record's picture at full size, read now (placing an avatar on the stage).
  pw::Result<pw::Bitmap> ReadFullPicture(int index) const;

 private:
  struct Slot {
    std::uint64_t id = 0;
    std::uint64_t serial = 0;
    pw::NodeRef node;
    pw::NodeRef thumbnail;
    std::shared_ptr<const pw::Sprite> sprite;
    std::shared_ptr<const pw::Sprite> shown_from;  // the kept sprite the shown copy is of
    SlotInfo info;
    std::shared_ptr<const SlotRecord> held;  // memory lists: the record until decoded
    bool waiting = false;
    bool attached = false;
    bool resting = false;  // far from the viewport: drawn at opacity 0
    bool retried = false;  // read again after a failure on a worker
  };

  SlotStrip(pw::Services& services, pw::ScrollView& scroll, SlotLayout layout,
            SlotHandlers handlers, SlotStripOptions options);
  pw::Status CheckBindings() const;

  pw::Result<Slot> MakeSlot();
  pw::Status BindControls(pw::Node& slot);
  void ShowTitle(const Slot& slot) const;
  void ShowNumber(const Slot& slot, int index) const;
  void SetPicture(Slot& slot, std::shared_ptr<const pw::Sprite> sprite);
  pw::Vec2 ThumbnailSize(const SlotInfo& info) const;
  PictureSize KeptSize(PictureSize full, bool new_style) const;

  // A record whose read failed on a worker, judged again on the main thread: only one that reads
  // and does not decode is taken out of the store.
  enum class Verdict { kNotARecord, kGone, kReadable, kUnreadable };
  Verdict Recheck(int index) const;
  void Request(Slot& slot, int index);
  void RestartDecoding();
  void Receive(ThumbnailDecoder::Outcome outcome);
  void DropSlot(int index);
  // After slots were added, removed or moved: names, child order, positions and the window
  // afresh, then every slot still to read or decode asked for again, nearest the window first.
  void Relayout();
  // The same without asking again: a slot added to a store-less strip asks for itself alone.
  void RelayoutKeepingDecodes();
  void Renamed();
  void Arrange();
  int ChildPosition(int index) const;
  int MeasureStep() const;
  void Cull();
  void PlaceWindow();
  bool InWindow(int index) const;
  void Attach(Slot& slot, bool show);
  pw::Task ScrollResetTask();
  pw::Task GlideTask(pw::Vec2 target);

  pw::Services& services_;
  pw::Ref<pw::ScrollView> scroll_;
  pw::NodeRef content_;
  SlotLayout layout_;
  SlotHandlers handlers_;
  SlotStripOptions options_;
  RecordStore* store_ = nullptr;
  SlotReader reader_;
  std::vector<Slot> slots_;
  std::uint64_t next_id_ = 1;
  pw::Vec2 template_thumbnail_size_;
  pw::Vec2 thumbnail_scale_{1, 1};  // the template's scale between slot and thumbnail
  bool measured_template_ = false;
  std::vector<int> decoration_children_;  // children of a slot that hold no control

  // The window, as the layout's fields name it.
  int iScrollIndex = 0;
  int iScrollCurrent = 0;
  int window_lo_ = 0, window_hi_ = -1;
  bool window_stale_ = true;
  bool paging_ = true;

  std::unique_ptr<ThumbnailDecoder> decoder_;  // last: its workers stop before the rest goes
};

}  // namespace pennywhim
