// The studio's movie list: adding, editing, copying, deleting and retitling movies, and the
// slot of a movie the editor has just saved.
#include "studio/StudioController.h"

#include <memory>
#include <optional>
#include <string>

#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "records/SlotPicture.h"
#include "records/StagePictures.h"
#include "scene/StageRebuild.h"
#include "studio/EditController.h"
#include "studio/MInfoController.h"

namespace pennywhim {

namespace {

// The first frame's thumbnail as the movie list shows it; none when it does not decode.
std::shared_ptr<const pw::Sprite> FirstFramePicture(const MovieData& movie) {
  if (movie.L_FrameData.empty()) return nullptr;
  auto picture = DecodePicture(movie.L_FrameData.front().SSceneImage);
  if (!picture) return nullptr;
  return std::make_shared<pw::Sprite>(std::make_shared<pw::Texture>(std::move(picture).value()));
}

}  // namespace

void StudioController::OnClickAddMovie() {
  if (!ListTakesTaps() || !strip_) return;
  const Singleton* s = Singleton::Get();
  const int max = s ? s->GetMovieSaveMax() : kMaxRecords;
  if (GetMovieCount() >= max) {
    if (MInfoController* dialog = MIC()) dialog->MovieAddFull();
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  EditController* editor = Editor();
  if (!editor) return;
  list_blocked_ = true;
  if (Singleton* g = Singleton::Get()) g->SetMovieData(GetMovieCount());
  editor->OpenMovie(GetMovieCount(), std::nullopt);
}

void StudioController::OnClickEdit(int n) {
  if (!ListTakesTaps()) return;
  auto movie = ReadForUse(n);
  if (!movie) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  EditController* editor = Editor();
  if (!editor) return;
  list_blocked_ = true;
  if (Singleton* g = Singleton::Get()) g->SetMovieData(n);
  editor->OpenMovie(n, std::move(movie));
}

std::optional<MovieData> StudioController::ReadForUse(int n) {
  if (!store_ || !strip_) return std::nullopt;
  MInfoController* dialog = MIC();
  auto bytes = store_->ReadBytes(n);
  if (!bytes) {
    if (dialog) dialog->MovieFileError();
    if (!store_->Exists(n)) (void)strip_->RemoveMissing(n);
    return std::nullopt;
  }
  auto movie = DecodeMovie(*bytes);
  if (!movie || !IsShowable(*movie)) {
    // The bytes are there and are not a movie that can play: set them aside, drop the slot.
    if (dialog) dialog->MovieFileError();
    if (store_->SetAside(n)) (void)strip_->RemoveMissing(n);
    return std::nullopt;
  }
  // A frame whose avatar pictures are past what one stage may decode plays nothing of the movie:
  // the message says the file is damaged, and the file stays.
  if (stage_) {
    const StageOptions& o = stage_->options();
    for (const SSaveData& frame : movie->L_FrameData) {
      const int avatars = ReadableCount(frame, kKindAvatar, o.max_avatars, o.max_items);
      if (!CheckStagePictures(frame, avatars)) {
        if (dialog) dialog->MovieFileError();
        return std::nullopt;
      }
    }
  }
  return std::move(movie).value();
}

void StudioController::OnClickCopy(int n) {
  if (!ListTakesTaps() || !strip_ || !store_) return;
  MInfoController* dialog = MIC();
  if (!store_->Exists(n)) {
    if (dialog) dialog->MovieFileError();
    (void)strip_->RemoveMissing(n);
    return;
  }
  const Singleton* s = Singleton::Get();
  const int max = s ? s->GetMovieSaveMax() : kMaxRecords;
  if (GetMovieCount() >= max) {
    if (dialog) dialog->MovieCopy(false);
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (pw::Status st = strip_->CopyRecord(n); !st) {
    if (dialog) dialog->MovieCopy(false);
    return;
  }
  if (dialog) dialog->MovieCopy(true);
}

void StudioController::OnClickDelete(int n) {
  if (!ListTakesTaps() || !strip_ || !store_) return;
  if (!store_->Exists(n)) {
    if (MInfoController* dialog = MIC()) dialog->MovieFileError();
    (void)strip_->RemoveMissing(n);
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (MInfoController* dialog = MIC()) dialog->MovieDelete(n);
}

void StudioController::MovieDelete(int n) {
  if (strip_) (void)strip_->DeleteRecord(n);
}

void StudioController::CallbackEnterTitle(int n, const std::string& sText) {
  if (!store_ || !strip_) return;
  if (pw::Status st = store_->UpdateTitle(n, sText); !st) {
    if (MInfoController* dialog = MIC()) dialog->MovieFileError();
    if (!store_->Exists(n)) (void)strip_->RemoveMissing(n);
    return;
  }
  (void)strip_->RefreshRecord(n);
}

void StudioController::OnClickScrollReset() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (strip_) strip_->ScrollReset();
}

void StudioController::MovieListReset(int iFlag, int index) {
  list_blocked_ = false;
  if (iFlag == 0 || !strip_ || !store_) return;
  // The movie was written a moment ago: a read that fails now is reported, never a reason to
  // delete what was just saved.
  auto movie = store_->Read(index);
  if (!movie) {
    if (MInfoController* dialog = MIC()) dialog->MovieReadBackFailed();
    // A new file still needs its slot, or the next new movie would take its number; an edited
    // one keeps its file and the slot it had.
    if (iFlag == 1) (void)strip_->AppendRecord();
    return;
  }
  MD_Data_ = std::move(movie).value();
  // The slot shows the movie at once from the record just read, instead of waiting for the
  // strip's workers to read the file again.
  auto picture = FirstFramePicture(MD_Data_);
  const pw::Status shown =
      iFlag == 1 ? strip_->AppendRecord(picture) : strip_->RefreshRecord(index, picture);
  if (shown) (void)strip_->SetTitle(index, MD_Data_.sMovieTitle);
}

}  // namespace pennywhim
