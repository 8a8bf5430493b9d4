#pragma once
// The save/load window's work on the "/Scene" store and the stage, apart from the window's
// nodes: save as new, overwrite, load, copy, retitle and delete saved scenes, with the list of
// slots kept in step with the files. Every message follows what really happened: nothing is
// reported done that failed, and a failed write leaves the list as it was.
//
// Loading reads and checks the whole record before the stage is touched, so a damaged or
// vanished file leaves the child's scene as it was. An overwrite keeps the title the slot shows.
// A new save never replaces a file: when the store holds a record at the new number (the list
// and the store disagree) the list is built again and the user is told.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "library/SceneLibraryMessages.h"
#include "library/SceneRecordBuilder.h"
#include "library/SceneSlots.h"
#include "library/SceneThumbnail.h"
#include "platform/image/Bitmap.h"
#include "platform/storage/Storage.h"
#include "records/RecordStore.h"
#include "scene/SceneStage.h"

namespace pennywhim {

// Titles are cut to this many letters (grapheme clusters) when typed: what the slot's field
// shows on one line at its font size. Longer titles already stored are read whole.
inline constexpr int kSceneTitleMaxLetters = 20;

// Where the stage and the things placed on it lie in the captured picture (rows from the bottom);
// no things: nothing is placed.
struct StageFraming {
  PictureBox stage;
  std::optional<PictureBox> things;
};

struct SceneSaveLoadHooks {
  // The screen as the stage camera sees it, without the window and the screen's controls.
  std::function<pw::Result<pw::Bitmap>()> capture;
  // What the thumbnail is cut around; without it the whole picture is the stage, nothing placed.
  std::function<StageFraming()> framing;
  // The background choice now, and applying a loaded one.
  std::function<SceneBackdrop()> backdrop;
  std::function<void(const SceneBackdrop&)> apply_backdrop;
  // After a load: the picker marks follow the stage; the window closes.
  std::function<void()> selected_item;
  // After a save or a load: the stage as it stands is what the store holds.
  std::function<void()> kept;
  std::function<void()> close;
  std::function<void()> click;
};

class SceneSaveLoad {
 public:
  SceneSaveLoad(pw::Storage& storage, SceneStage& stage, SceneSlots& slots,
                SceneLibraryMessages& messages, SceneSaveLoadHooks hooks,
                int iSaveDataMax = kMaxRecords);

  // The list at screen entry.
  pw::Status BuildList();
  int GetSceneCount() const { return slots_.Count(); }
  int iSaveDataMax() const { return iSaveDataMax_; }
  SceneStore& store() { return store_; }
  const SSaveData& SSD_Data() const { return SSD_Data_; }

  // Save as new: refused with the full-store message at the limit.
  void OnClickSceneAdd();
  // flag 0: a new record at n (n must be the count); flag 1: overwrite record n. True when the
  // record was written and the list shows it.
  bool SaveData(int n, int iFlag);
  // The record and its thumbnail as they would be saved now (benchmarks look at the parts).
  pw::Result<SSaveData> MakeRecord(pw::Bitmap* thumbnail = nullptr);
  // Tests take the thumbnail from elsewhere (a camera that fails).
  void SetCaptureForTesting(std::function<pw::Result<pw::Bitmap>()> capture) {
    hooks_.capture = std::move(capture);
  }

  bool Load(int n);
  void Overwrite(int n);
  void Copy(int n);
  // The delete control asks; SceneDelete(n) runs on the accept.
  void Delete(int n);
  bool SceneDelete(int n);
  // The end of editing of slot n's title field.
  void EnterTitle(int n, const std::string& text);

 private:
  bool Missing(int n);
  // Avatar pictures keep the text they were loaded or last saved with, so a save encodes only
  // pictures it has never seen (a full capture takes longer to encode than the rest of a save).
  void RememberPictures(const SSaveData& record, bool by_image_name);
  void Click() const {
    if (hooks_.click) hooks_.click();
  }

  SceneStore store_;
  SceneStage& stage_;
  SceneSlots& slots_;
  SceneLibraryMessages& messages_;
  SceneSaveLoadHooks hooks_;
  int iSaveDataMax_;
  SSaveData SSD_Data_;
  struct KnownText {
    std::uint64_t version = 0;
    std::string text;
  };
  std::unordered_map<std::uint64_t, KnownText> picture_texts_;  // by texture id
};

// The thumbnail as a sprite the slot can show (RGBA, upright).
std::shared_ptr<const pw::Sprite> ThumbnailSprite(const pw::Bitmap& thumbnail);

}  // namespace pennywhim
