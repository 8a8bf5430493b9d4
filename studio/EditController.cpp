/*
 * Holds one movie in memory while it is edited: its frames with their voices in `frames_`, and a
 * list of slots kept in step, so slot n shows frame n. `SetUp` comes first, as it makes the stores
 * and the two strips; `OpenMovie` then fills frames, slots and title. The handlers change
 * `frames_` first and touch the slots only when that succeeded. Storage keeps the old movie until
 * `SaveData` writes the record and then the voices. Closing ends in `OnHide`, which empties the
 * editor and hands the studio the movie's index and what was saved.
 */
#include "studio/EditController.h"

#include <algorithm>

#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/VoiceCapture.h"
#include "platform/audio/VoiceRecorder.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/input/Input.h"
#include "platform/screen/FieldReader.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/ListScrollbarLook.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Scrollbar.h"
#include "records/MovieVoiceStore.h"
#include "records/SlotLayout.h"
#include "studio/MInfoController.h"
#include "studio/StudioController.h"

namespace pennywhim {

namespace {
// How far the list glides when a frame changes its place by one.
constexpr float kFrameSpacing = 350;  // iScrollFrameInter
// The frame list's bar handle is never shorter than a fingertip, however many frames there are.
constexpr float kFrameBarMinHandle = 120;

// Null for an unset reference as well as for a node without a scroll view; `SetUp` then builds no
// strip there, which is why the strips are tested before each use.
pw::ScrollView* ScrollOf(const pw::NodeRef& node) {
  return node ? node->GetComponent<pw::ScrollView>() : nullptr;
}
}  // namespace

// Defined here because the header only forward-declares the capture, recorder and audio source:
// their `unique_ptr` members need the complete types to be destroyed.
EditController::EditController() = default;
EditController::~EditController() = default;

// A field added to the layout has to go both into the list of known names and, if it is a node,
// into the table below. The first error ends the reading.
pw::Status EditController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"GO_Panel", "IF_Title", "SR_Scene", "SR_Frame",
                                        "GO_FrameScrollbar", "MIC_Controller", "SC_Controller"});
      !st) {
    return st;
  }
  if (pw::Status st = ConfigureWindow(reader); !st) return st;
  // The pairs carry pointers to the members, so the loop fills the members themselves.
  for (auto [key, ref] :
       {std::pair{"IF_Title", &IF_Title}, std::pair{"SR_Scene", &scene_view_},
        std::pair{"SR_Frame", &frame_view_}, std::pair{"GO_FrameScrollbar", &GO_FrameScrollbar},
        std::pair{"MIC_Controller", &dialog_node_}, std::pair{"SC_Controller", &studio_node_}}) {
    if (pw::Status st = reader.NodeReference(key, *ref); !st) return st;
  }
  return pw::Status::Ok();
}

void EditController::PublishCallbacks(pw::CallbackTable& table) {
  WindowController::PublishCallbacks(table);
  table.Add("OnClickStudio", [this] { OnClickStudio(); });
}

// A dialog node set in the layout wins, even if it carries no dialog: the studio is asked only
// when the reference is unset.
MInfoController* EditController::MIC() const {
  if (dialog_node_) return dialog_node_->GetComponent<MInfoController>();
  StudioController* studio = SC();
  return studio ? studio->dialog() : nullptr;
}

StudioController* EditController::SC() const {
  if (studio_node_) return studio_node_->GetComponent<StudioController>();
  // Mounted from its own template inside the studio screen: the screen is an ancestor.
  for (pw::Node* n = node()->parent(); n; n = n->parent()) {
    if (auto* studio = n->GetComponent<StudioController>()) return studio;
  }
  return nullptr;
}

bool EditController::GetFlag() const { return shown(); }
// The flag is read from `shown()`, so there is nothing to store.
void EditController::SetFlag(bool up) { (void)up; }

// `storage` is kept as a bare pointer and has to outlive the editor. The stores are made before
// the test for services, so without services the editor lacks its strips but can still load and
// save.
void EditController::SetUp(pw::Storage& storage) {
  Singleton* s = S_Singleton();
  frames_ = MovieFrames(s ? s->GetMaxFrameCount() : 30);
  scene_store_ = std::make_unique<SceneStore>(storage);
  movie_store_ = std::make_unique<MovieStore>(storage);
  storage_ = &storage;
  // The frame list's bar is drawn as every list's bar is.
  if (auto* bar = GO_FrameScrollbar ? GO_FrameScrollbar->GetComponent<pw::Scrollbar>() : nullptr) {
    pw::ApplyListScrollbarLook(*bar, kFrameBarMinHandle);
  }
  pw::Services* sv = services();
  if (!sv) return;
  if (pw::ScrollView* view = ScrollOf(scene_view_)) {
    SlotHandlers handlers;
    handlers.clicks["OnClickFrameAdd"] = [this](int n) { OnClickFrameAdd(n); };
    auto strip = SlotStrip::Create(*sv, *view, SceneStripLayout(), std::move(handlers));
    if (strip) {
      scenes_ = std::move(strip).value();
      (void)scenes_->List(*scene_store_, ReadSceneSlot);
    }
  }
  if (pw::ScrollView* view = ScrollOf(frame_view_)) {
    SlotHandlers handlers;
    handlers.clicks["OnClickMoveUp"] = [this](int n) { OnClickMoveUp(n); };
    handlers.clicks["OnClickMoveDown"] = [this](int n) { OnClickMoveDown(n); };
    handlers.clicks["OnClickCopy"] = [this](int n) { OnClickCopy(n); };
    handlers.clicks["OnClickDelete"] = [this](int n) { OnClickDelete(n); };
    handlers.clicks["OnHoldVoice"] = [this](int n) { OnHoldVoice(n); };
    // The same button name stands in both maps: the press starts the recording, the release ends
    // it.
    handlers.releases["OnHoldVoice"] = [this](int n) { OnReleaseVoice(n); };
    handlers.clicks["OnClickVoicePlay"] = [this](int n) { OnClickVoicePlay(n); };
    handlers.clicks["OnClickVoiceDelete"] = [this](int n) { OnClickVoiceDelete(n); };
    auto strip = SlotStrip::Create(*sv, *view, FrameListLayout(), std::move(handlers));
    if (strip) frame_list_ = std::move(strip).value();
  }
}

void EditController::ListScenesAgain() {
  if (scenes_ && scene_store_) (void)scenes_->List(*scene_store_, ReadSceneSlot);
}

// `index` is kept as the place `SaveData` writes to. Frames and slots of an earlier movie go
// first, and a new movie also empties the title.
void EditController::OpenMovie(int index, std::optional<MovieData> movie) {
  iMovieData_ = index;
  new_movie_ = !movie.has_value();
  iModifed_ = 0;
  frames_.Clear();
  if (frame_list_) frame_list_->Clear();
  auto* field = IF_Title ? IF_Title->GetComponent<pw::InputField>() : nullptr;
  if (field) field->SetText(movie ? movie->sMovieTitle : std::string());
  missing_voices_.clear();
  if (movie) {
    frames_.Load(*movie);
    for (int i = 0; i < frames_.Count(); ++i) AddFrameSlot(i);
    if (storage_) {
      const MovieVoiceStore voices(*storage_);
      for (int i = 0; i < frames_.Count(); ++i) {
        // No voice file means a silent frame; a file that fails to read is also noted as missing.
        // With files for frames 0 and 2, the latter damaged, frame 0 gets its voice, frame 1 stays
        // silent and `missing_voices_` holds 2.
        if (!voices.Has(index, i)) continue;
        auto voice = voices.Read(index, i);
        if (!voice) {
          missing_voices_.push_back(i);
          continue;
        }
        (void)frames_.SetVoice(i, std::make_shared<const VoiceSamples>(std::move(*voice)));
      }
    }
  }
  open_ = true;
  Open();
  ScrollFramesTo(0);
}

std::string EditController::Title() const {
  auto* field = IF_Title ? IF_Title->GetComponent<pw::InputField>() : nullptr;
  return field ? field->text() : std::string();
}

// Appends at the end, so frames have to be added in rising order for slot and frame numbers to
// agree.
void EditController::AddFrameSlot(int frame) {
  if (!frame_list_) return;
  const SSaveData& scene = frames_.At(frame);
  (void)frame_list_->AddSlot(SlotRecord{scene.sSceneTitle.value_or(""), scene.SSceneImage, false});
}

void EditController::Update() {
  WindowController::Update();
  // Runs before the early returns, so a recording still reaches its time limit while a message is
  // up.
  UpdateVoices();
  if (!shown() || closing() || !services() || !services()->input) return;
  // While a message is up (or the editor is on its way out) the back key is the dialog's.
  Singleton* s = S_Singleton();
  if (s && s->GetShowInfoPopup()) return;
  if (services()->input->KeyDown(pw::Key::Back)) OnClickStudio();
}

void EditController::OnClickStudio() {
  if (closing() || !open_) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (MInfoController* dialog = MIC()) dialog->GoStudio();
}

// `n` numbers a saved scene, not a frame. A full movie is refused before the store is read.
void EditController::OnClickFrameAdd(int n) {
  MInfoController* dialog = MIC();
  if (frames_.IsFull()) {
    if (dialog) dialog->LimitFrameMaxcount(frames_.max_frames());
    return;
  }
  if (!scene_store_) return;
  auto bytes = scene_store_->ReadBytes(n);
  if (!bytes) {
    if (dialog) dialog->SceneFileError();
    // Only a file that is gone loses its slot; a read that failed otherwise may work next time.
    if (!scene_store_->Exists(n) && scenes_) (void)scenes_->RemoveMissing(n);
    return;
  }
  auto scene = DecodeScene(*bytes);
  if (!scene || !IsShowable(*scene)) {
    if (dialog) dialog->SceneFileError();
    // The slot goes only when the damaged record was really set aside, so strip and store stay in
    // agreement.
    if (scenes_ && scene_store_->SetAside(n)) (void)scenes_->RemoveMissing(n);
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  frames_.Add(*scene);
  const int last = frames_.Count() - 1;
  if (frame_list_) {
    // Reuses the picture the scene strip already has for this scene.
    std::shared_ptr<const pw::Sprite> sprite = scenes_ ? scenes_->Sprite(n) : nullptr;
    (void)frame_list_->AddSlot(
        SlotRecord{scene->sSceneTitle.value_or(""), scene->SSceneImage, false}, sprite);
  }
  (void)last;
  // Aims one frame above the new last one: with 5 frames 350 * 3 = 1050, with one frame 0.
  ScrollFramesTo(kFrameSpacing * static_cast<float>(std::max(0, frames_.Count() - 2)));
}

void EditController::OnClickMoveUp(int n) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (!frames_.MoveUp(n)) return;
  if (frame_list_) (void)frame_list_->SwapSlots(n - 1, n);
  // The list follows the moved frame: moving frame 3 up swaps slots 2 and 3 and glides from, say,
  // 700 to 350.
  if (frames_.Count() > 2) ScrollFramesBy(-kFrameSpacing);
}

void EditController::OnClickMoveDown(int n) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (!frames_.MoveDown(n)) return;
  if (frame_list_) (void)frame_list_->SwapSlots(n, n + 1);
  if (frames_.Count() > 2) ScrollFramesBy(kFrameSpacing);
}

void EditController::OnClickCopy(int n) {
  MInfoController* dialog = MIC();
  if (frames_.IsFull()) {
    if (dialog) dialog->FrameCopy(false);
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (!frames_.Copy(n)) return;
  // The copy sits right after its original: copying frame 2 makes it frame 3, and the later ones
  // move down by one.
  if (frame_list_) (void)frame_list_->InsertCopy(n, n + 1);
  if (frames_.Count() > 2) ScrollFramesBy(kFrameSpacing);
  if (dialog) dialog->FrameCopy(true);
}

// Only asks; the removal itself is `FrameDelete`.
void EditController::OnClickDelete(int n) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (MInfoController* dialog = MIC()) dialog->DeleteFrame(n);
}

void EditController::FrameDelete(int iClickedIndex) {
  if (!frames_.Delete(iClickedIndex)) return;
  if (frame_list_) (void)frame_list_->RemoveSlot(iClickedIndex);
}

pw::Status EditController::SaveData() {
  if (!movie_store_) return pw::MakeError("no movie store");
  MovieData movie = frames_.ToMovie(Title());
  if (pw::Status st = movie_store_->Write(iMovieData_, movie); !st) return st;
  // The voices follow the record; a kill in between leaves each file whole, old or new.
  if (storage_) {
    if (pw::Status st = MovieVoiceWriter(*storage_).WriteAll(iMovieData_, frames_.Voices()); !st) {
      return st;
    }
  }
  // 1 means a new movie was saved, 2 an existing one, 0 that nothing was. It is set only after
  // both writes succeeded, so a failed save of a new movie can be tried again as new.
  iModifed_ = new_movie_ ? 1 : 2;
  // A saved new movie is an existing one from now on, should the user save again.
  new_movie_ = false;
  return pw::Status::Ok();
}

void EditController::OnClickClose() { StartClose(); }

void EditController::OnHide() {
  // Comes before the frames are cleared, since a running recording belongs to a frame number; it
  // is dropped, not kept.
  StopVoices();
  frames_.Clear();
  if (frame_list_) frame_list_->Clear();
  // Copied before the reset, because the studio is told last, when the editor is already empty.
  const int flag = iModifed_, index = iMovieData_;
  iModifed_ = 0;
  open_ = false;
  if (StudioController* studio = SC()) studio->MovieListReset(flag, index);
}

void EditController::ScrollFramesTo(float y) {
  if (!frame_list_) return;
  pw::ScrollView& view = frame_list_->scroll_view();
  pw::Node* content = view.content.get();
  if (!content) return;
  // `y` is how far the list's top has moved up past the view's top (the anchored position);
  // the glide works in local positions, which differ from it by the anchor's place.
  const float room = content->size().y - view.node()->size().y;
  // A list shorter than its view has negative room, which the inner `max` turns into 0, as `clamp`
  // needs ordered bounds. With content 2100 and view 800 the room is 1300, so 1400 becomes 1300.
  const float anchored = std::clamp(y, 0.0f, std::max(0.0f, room));
  const pw::Vec3 local = content->LocalPosition();
  // If the local y is 400 while the anchored y is 0, the offset is 400, and an anchored target of
  // 1300 becomes 1700 locally.
  const float offset = local.y - content->position().y;
  frame_list_->GlideContentTo({local.x, offset + anchored});
}

// Counts from where the content stands now; `ScrollFramesTo` keeps the result within the list.
void EditController::ScrollFramesBy(float dy) {
  if (!frame_list_ || !frame_list_->scroll_view().content) return;
  ScrollFramesTo(frame_list_->scroll_view().content->position().y + dy);
}

}  // namespace pennywhim
