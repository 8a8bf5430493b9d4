/*
 * Backs up the app's stores into an archive and restores them, one job at a time. The click
 * handlers only start things; Update polls the file picker, shows the percentage and calls Finish
 * once the job can be collected. A restore passes the parental gate, then takes its archive from
 * the file picker where there is one, or else from a list of backups, and both ways meet in
 * StartRestore. The job leaves its outcome in written_ or restored_, and running_ tells Finish
 * which of them to read.
 */
#include "app/BackupController.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app/Localization.h"
#include "app/ParentalGateController.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/StoresListener.h"
#include "app/TextRef.h"
#include "platform/core/Node.h"
#include "platform/device/Device.h"
#include "platform/screen/FieldReader.h"
#include "platform/share/Gallery.h"
#include "platform/share/HandOff.h"
#include "platform/share/PickFile.h"
#include "platform/storage/Keeping.h"
#include "platform/storage/Storage.h"

#ifndef PW_APP_VERSION
// Stands in when the build defines no version; the string is handed to WriteWorksBackup.
#define PW_APP_VERSION "0"
#endif

namespace pennywhim {
namespace {

// Replaces the first occurrence only, and returns a text without the field unchanged. "Saving
// {percent}%" with 42 becomes "Saving 42%".
std::string Replace(std::string text, std::string_view field, int number) {
  const std::size_t at = text.find(field);
  if (at != std::string::npos) text.replace(at, field.size(), std::to_string(number));
  return text;
}

// The switch has no default, so a compiler that checks enums can point out a new problem without a
// message. WriteFailed leaves the switch and shares the general message with any value not listed.
// UpdatePick uses these keys for the picker's failures too.
const char* MessageOf(RestoreProblem problem) {
  switch (problem) {
    case RestoreProblem::None:
      return "restore_done";
    case RestoreProblem::NotABackup:
    case RestoreProblem::Unsafe:
      return "restore_not_ours";
    case RestoreProblem::TooLarge:
      return "restore_too_large";
    case RestoreProblem::Damaged:
      return "restore_damaged";
    case RestoreProblem::Full:
      return "restore_full";
    case RestoreProblem::WriteFailed:
      break;
  }
  return "restore_failed";
}

}  // namespace

std::filesystem::path BackupController::BackupFolder() { return pw::Gallery().AlbumFolder(""); }

pw::Status BackupController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"Txt_Status", "GO_RestoreList", "GO_StorageNotice"}); !st) {
    return st;
  }
  if (pw::Status st = reader.NodeReference("Txt_Status", Txt_Status); !st) return st;
  if (pw::Status st = reader.NodeReference("GO_StorageNotice", GO_StorageNotice); !st) return st;
  return reader.NodeReference("GO_RestoreList", GO_RestoreList);
}

void BackupController::UpdateStorageNotice() {
  pw::Node* window = node();
  pw::Node* notice = GO_StorageNotice.get();
  if (!window || !notice) return;
  // The browser answers the app's request for lasting storage at its own pace: asked on every
  // frame the window is up, it is cheap, and a late "no" still shows.
  const bool show = pw::CurrentStorageKeeping() == pw::StorageKeeping::MayClear;
  // Until the layout's height is recorded the pass goes on even if the notice is already right.
  // Later sizes are all worked out from that recorded height, so a window of 600 returns to
  // exactly 600 when the notice goes, however often it flips.
  if (show == notice->active_self() && window_height_ > 0) return;
  if (window_height_ <= 0) window_height_ = window->size().y;
  // The window grows (about its middle, where everything in it is placed from) to make room for
  // the notice below the backup's buttons; the header and the close button go with its top.
  window->set_size({window->size().x, window_height_ + (show ? kStorageNoticeRoom : 0.f)});
  notice->SetActive(show);
}

void BackupController::PublishCallbacks(pw::CallbackTable& table) {
  table.Add("OnClickBackup", [this] { OnClickBackup(); });
  table.Add("OnClickRestore", [this] { OnClickRestore(); });
  table.AddInt("OnClickRestoreEntry", [this](int i) { OnClickRestoreEntry(i); });
  table.Add("OnClickRestoreBack", [this] { OnClickRestoreBack(); });
}

// The one number picks the counted form of the text and fills both {percent} and {count}, so a
// text uses whichever field fits it. The key is stored first and is kept even when there are no
// texts to show.
void BackupController::ShowStatus(const std::string& key, int number) {
  status_key_ = key;
  const Singleton* s = Singleton::Get();
  if (!s || !s->services_of_app().texts) return;
  std::string text = s->services_of_app().texts->GetCounted(s->GetLanguage(), key, number);
  text = Replace(Replace(std::move(text), "{percent}", number), "{count}", number);
  SetText(Txt_Status, text);
  if (Txt_Status) Txt_Status->SetActive(true);
}

void BackupController::OnClickBackup() {
  Singleton* s = Singleton::Get();
  if (job_.busy() || !s || !s->services_of_app().storage) return;
  if (SoundsController* sounds = SoundsController::OfScreen(node())) sounds->PlayClick();
  if (GO_RestoreList) GO_RestoreList->SetActive(false);
  pw::Storage* storage = s->services_of_app().storage;
  const std::string stamp = pw::FormatTimestamp(pw::ToLocalDateTime(std::time(nullptr)));
  running_ = Running::Backup;
  // No real percentage equals -1, so the next Update shows the working text even at 0 percent.
  shown_percent_ = -1;
  // Stamp, folder and storage pointer are settled here and copied into the job. It writes
  // written_, which Finish reads only after the job has been collected.
  job_.Start([this, storage, stamp, folder = BackupFolder()](const WorksJob::Progress& progress) {
    written_ = WriteWorksBackup(*storage, folder, stamp, PW_APP_VERSION, progress);
  });
}

void BackupController::OnClickRestore() {
  // A pick still waiting does not block a new one: some browsers never say that their picker
  // was closed without a file.
  if (job_.busy()) return;
  if (SoundsController* sounds = SoundsController::OfScreen(node())) sounds->PlayClick();
  // Restoring changes every store at once: a grown-up decides.
  (void)ParentalGateController::Guard([self = pw::Ref<BackupController>(this)] {
    if (!self) return;
    if (pw::CanPickFile()) {
      self->PickBackup();
    } else {
      self->ShowRestoreList();
    }
  });
}

void BackupController::PickBackup() {
  Singleton* s = Singleton::Get();
  // Checked again although OnClickRestore did so, because a job may have started while the gate
  // was open.
  if (job_.busy() || !s || !s->services_of_app().storage) return;
  if (GO_RestoreList) GO_RestoreList->SetActive(false);
  // The last outcome goes, so that what shows next is this pick's.
  status_key_.clear();
  SetText(Txt_Status, "");
  if (Txt_Status) Txt_Status->SetActive(false);
  picking_ = true;
  pw::StartPickFile(PickedBackupPath(), ".zip", kMaxPickedBackupBytes);
}

std::filesystem::path BackupController::PickedBackupPath() {
  std::error_code ec;
  // The error_code form does not throw; a failure or an empty answer falls back to /tmp.
  // PickBackup and UpdatePick each call this, and both must get the same path for the copy to be
  // found.
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec || folder.empty()) folder = "/tmp";
  return folder / std::string(kPickedBackupName);
}

void BackupController::UpdatePick() {
  const pw::PickState state = pw::PollPickFile();
  if (state == pw::PickState::Waiting) return;
  // Anything but Waiting ends the pick, so Update stops polling until PickBackup sets this again.
  picking_ = false;
  Singleton* s = Singleton::Get();
  switch (state) {
    case pw::PickState::Copied:
      picked_ = PickedBackupPath();
      if (s && s->services_of_app().storage) {
        StartRestore(picked_);
      } else {
        // No restore will run, so nothing later would remove the copy.
        RemovePicked();
      }
      break;
    case pw::PickState::TooLarge:
      SDL_Log("restore refused: the picked file is over %llu bytes",
              static_cast<unsigned long long>(kMaxPickedBackupBytes));
      ShowStatus(MessageOf(RestoreProblem::TooLarge), 0);
      break;
    case pw::PickState::Failed:
      ShowStatus(MessageOf(RestoreProblem::WriteFailed), 0);
      break;
    case pw::PickState::None:
    case pw::PickState::Waiting:
    // Closing the picker is no failure: the status stays hidden, as PickBackup left it.
    case pw::PickState::Cancelled:
      break;
  }
}

void BackupController::RemovePicked() {
  // picked_ is set only for a copy made by the picker. A restore from the list leaves it empty, so
  // the user's own archive in the backup folder is not deleted.
  if (picked_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(picked_, ignored);
  picked_.clear();
}

void BackupController::ShowRestoreList() {
  // The list is kept because the entries report only their index: Entry_1 stands for listed_[1]
  // until the list is shown again.
  listed_ = ListBackups(BackupFolder(), kListedBackups);
  if (listed_.empty()) {
    ShowStatus("restore_none", 0);
    return;
  }
  if (!GO_RestoreList) return;
  const Singleton* s = Singleton::Get();
  if (s && s->services_of_app().texts) {
    ShowTexts(*GO_RestoreList, *s->services_of_app().texts, s->GetLanguage());
  }
  for (int i = 0; i < kListedBackups; ++i) {
    pw::Node* entry = GO_RestoreList->FindInSubtree("Entry_" + std::to_string(i));
    if (!entry) continue;
    // With two backups found, Entry_0 and Entry_1 are shown and the entries after them are hidden,
    // including any left visible by an earlier, longer list.
    const bool shown = i < static_cast<int>(listed_.size());
    entry->SetActive(shown);
    if (shown) {
      if (pw::Text* caption = entry->FindChild<pw::Text>("Caption")) {
        caption->text = BackupCaption(listed_[i].filename().string());
      }
    }
  }
  GO_RestoreList->SetActive(true);
}

void BackupController::OnClickRestoreBack() {
  if (SoundsController* sounds = SoundsController::OfScreen(node())) sounds->PlayClick();
  if (GO_RestoreList) GO_RestoreList->SetActive(false);
}

void BackupController::OnClickRestoreEntry(int index) {
  // The index comes from the layout, so it is checked against the backups actually listed.
  if (busy() || index < 0 || index >= static_cast<int>(listed_.size())) return;
  if (SoundsController* sounds = SoundsController::OfScreen(node())) sounds->PlayClick();
  if (GO_RestoreList) GO_RestoreList->SetActive(false);
  StartRestore(listed_[index]);
}

void BackupController::StartRestore(const std::filesystem::path& archive) {
  Singleton* s = Singleton::Get();
  if (!s || !s->services_of_app().storage) return;
  pw::Storage* storage = s->services_of_app().storage;
  // The limits are read before the job starts, so the job itself does not have to ask the global
  // state.
  const StoreLimits limits{s->GetAvatarSaveMax(), s->GetSceneSaveMax(), s->GetMovieSaveMax()};
  hold_ = StoresHold::Take();
  // Without the hold no restore starts, and running_ stays as it was.
  if (!hold_) return;
  running_ = Running::Restore;
  shown_percent_ = -1;
  job_.Start([this, storage, limits, hold = hold_.get(),
              path = archive](const WorksJob::Progress& progress) {
    // The job uses a bare pointer to the hold. That works because hold_ keeps it until Finish,
    // which runs after the job is collected.
    hold->Adopt();
    restored_ = RestoreWorksBackup(*storage, path, progress, limits);
  });
}

void BackupController::Update() {
  UpdateStorageNotice();
  // A pick answered while a backup runs waits for it: one job at a time.
  if (picking_ && !job_.busy()) UpdatePick();
  // Asked afresh, since UpdatePick may just have started a restore.
  if (!job_.busy()) return;
  if (job_.Collect()) {
    Finish();
    return;
  }
  // Rounded down to whole percents so that the text changes only when the number does: 0.421 and
  // 0.429 both show 42.
  const int percent = static_cast<int>(std::floor(job_.progress() * 100));
  if (percent != shown_percent_) {
    shown_percent_ = percent;
    ShowStatus(running_ == Running::Backup ? "backup_working" : "restore_working", percent);
  }
}

void BackupController::Finish() {
  const Running finished = running_;
  running_ = Running::None;
  if (finished == Running::Backup) {
    if (written_) {
      // The number shown is the total over the three stores: counts of 3, 2 and 1 give 6.
      const auto& counts = written_->manifest.counts;
      // Where the gallery is the page's memory, the backup is only safe once downloaded.
      const bool downloaded = pw::KeepWay() == pw::HandOffWay::Download;
      if (downloaded) pw::HandOff(written_->path, pw::HandOffKind::Keep, "");
      ShowStatus(downloaded ? "backup_downloaded" : "backup_done",
                 counts[0] + counts[1] + counts[2]);
    } else {
      SDL_Log("backup failed: %s", written_.error().message.c_str());
      ShowStatus("backup_failed", 0);
    }
  } else if (finished == Running::Restore) {
    hold_.reset();
    RemovePicked();
    // Whatever the outcome, the lists follow the stores (a refused restore may still have put
    // things aside on its way).
    pw::Node* top = node();
    while (top && top->parent()) top = top->parent();
    // The walk has reached the root, so the news goes out from the top of the tree and not just
    // from this window.
    if (top) TellStoresRestored(*top);
    if (restored_.staging_put_aside) {
      SDL_Log("something that was not a folder held %s: it was put aside into %s",
              std::string(kRestoreStagingFolder).c_str(), std::string(kRestoreAsideFolder).c_str());
    }
    if (!restored_.ok()) SDL_Log("restore refused: %s", restored_.detail.c_str());
    // The total of added works goes along for failures as well; a text without a number field
    // simply ignores it.
    ShowStatus(MessageOf(restored_.problem), restored_.added_total());
  }
}

}  // namespace pennywhim
