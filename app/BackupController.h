#pragma once
// The settings window's backup of every work. "Back up" writes one archive of all avatars,
// scenes and movies into the gallery; "Restore" (behind the grown-up check, as it changes the
// stores) lists the backups found there, newest first, and merges the chosen one into the stores.
// Both run off the frame; the window's status line shows the progress in per cent and then the
// outcome. A restore holds the stores for its whole run (StoresHold.h) and then has every list of
// the open screen listed again (StoresListener.h). Sits on the window node beside
// SettingController. Where the browser may clear its storage, a notice below the buttons says so
// and offers the backup (a tap on it backs up). Where the platform has a file picker and no gallery
// to list (the web), the backup is handed to the person as a download, and "Restore" opens the
// picker instead: the chosen file is copied into the data directory and restored as one from the
// list would be.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/WorksJob.h"
#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"
#include "records/StoresHold.h"
#include "records/WorksBackup.h"
#include "records/WorksRestore.h"

namespace pw {
class FieldReader;
}

namespace pennywhim {

class BackupController : public pw::Behaviour {
 public:
  // Entries of the restore list ("Entry_0" ... under GO_RestoreList).
  static constexpr int kListedBackups = 4;

  const char* TypeName() const override { return "BackupController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  void OnClickBackup();
  // Asks the grown-up check, then shows the list of backups (or says there is none).
  void OnClickRestore();
  void OnClickRestoreEntry(int index);
  void OnClickRestoreBack();

  bool busy() const { return job_.busy() || picking_; }
  // A restore is under way: the stores are held, and the window stays open until it is done.
  bool restoring() const { return running_ == Running::Restore; }
  // The status line's text key and number ("" while nothing was done yet).
  const std::string& status_key() const { return status_key_; }
  const std::vector<std::filesystem::path>& listed() const { return listed_; }

  // Where backups are written and looked for (the gallery's own folder).
  static std::filesystem::path BackupFolder();
  // Where a backup the person picked is copied before it is restored: a temporary folder outside
  // the data directory, so an upload of any size is never written into the browser's storage
  // only to be removed again (and never left there when the page closes).
  static std::filesystem::path PickedBackupPath();
  static constexpr std::string_view kPickedBackupName = "Restore.picked.zip";
  // Larger uploads are refused unread: the page holds the whole file in memory while copying it.
  static constexpr std::uint64_t kMaxPickedBackupBytes = std::uint64_t{512} << 20;

 protected:
  void Update() override;

 private:
  void UpdateStorageNotice();
  void ShowRestoreList();
  void PickBackup();
  void UpdatePick();
  void StartRestore(const std::filesystem::path& archive);
  void RemovePicked();
  void ShowStatus(const std::string& key, int number);
  void Finish();

  pw::NodeRef Txt_Status, GO_RestoreList, GO_StorageNotice;
  // The window's height as laid out, and what it grows by while the storage notice shows.
  float window_height_ = 0;
  static constexpr float kStorageNoticeRoom = 220;
  std::string status_key_;
  std::vector<std::filesystem::path> listed_;
  enum class Running { None, Backup, Restore } running_ = Running::None;
  pw::Result<WrittenBackup> written_ = pw::MakeError("");
  RestoreOutcome restored_;
  int shown_percent_ = -1;
  bool picking_ = false;
  // The picked copy, removed once its restore is over ("" for a backup of the gallery).
  std::filesystem::path picked_;
  // Taken before a restore's worker starts, dropped once its outcome is collected (the worker
  // adopts it): no screen changes a store meanwhile.
  std::unique_ptr<StoresHold> hold_;
  // Last, so it is destroyed first: its thread writes into the members above.
  WorksJob job_;
};

}  // namespace pennywhim
