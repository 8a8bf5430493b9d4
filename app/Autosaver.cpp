#include "app/Autosaver.h"

#include <algorithm>

#include "platform/storage/Storage.h"
#include "records/RecordLimits.h"

namespace pennywhim {
namespace {

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<Autosaver*>& Registry() {
  static std::vector<Autosaver*> savers;
  return savers;
}

}  // namespace

Autosaver::Autosaver(pw::Storage& storage, std::string path, Snapshot snapshot, Timing timing)
    : storage_(storage), path_(std::move(path)), snapshot_(std::move(snapshot)), timing_(timing) {
  std::lock_guard lock(RegistryMutex());
  Registry().push_back(this);
}

Autosaver::~Autosaver() {
  {
    std::lock_guard lock(RegistryMutex());
    auto& savers = Registry();
    savers.erase(std::remove(savers.begin(), savers.end(), this), savers.end());
  }
  JoinWriter();
}

std::optional<Autosaver::Bytes> Autosaver::Left(pw::Storage& storage, const std::string& path) {
  if (!storage.FileExists(path)) return std::nullopt;
  auto bytes = storage.ReadFile(path, kMaxRecordFileBytes);
  if (!bytes) return std::nullopt;
  return std::move(bytes).value();
}

void Autosaver::JoinWriter() {
  if (writer_.joinable()) writer_.join();
}

void Autosaver::Keep(const std::optional<Bytes>& bytes) {
  // Writes one at a time; the snapshot state stays free meanwhile, so the frame never waits.
  std::lock_guard writing(write_mutex_);
  {
    std::lock_guard lock(mutex_);
    if (forgotten_ || kept_ == bytes) return;
  }
  const pw::Status done =
      bytes ? storage_.WriteFile(path_, *bytes)
            : (storage_.FileExists(path_) ? storage_.DeleteFile(path_) : pw::Status::Ok());
  // A failed write keeps the old record whole; the next change tries again.
  if (!done) return;
  std::lock_guard lock(mutex_);
  kept_ = bytes;
  ++writes_;
}

void Autosaver::Tick(double now) {
  if (forgotten_ || now < next_poll_) return;
  next_poll_ = now + timing_.poll;
  std::optional<Bytes> snapshot = snapshot_ ? snapshot_() : std::nullopt;
  {
    std::lock_guard lock(mutex_);
    if (!have_latest_ || snapshot != latest_) changed_at_ = now;
    latest_ = std::move(snapshot);
    have_latest_ = true;
    if (latest_ == kept_ || now - changed_at_ < timing_.delay) return;
  }
  if (writing_) return;
  JoinWriter();
  writing_ = true;
  writer_ = std::thread([this] {
    std::optional<Bytes> bytes;
    {
      std::lock_guard lock(mutex_);
      bytes = latest_;
    }
    Keep(bytes);
    writing_ = false;
  });
}

void Autosaver::Flush() {
  std::optional<Bytes> bytes;
  {
    std::lock_guard lock(mutex_);
    if (!have_latest_) return;
    bytes = latest_;
  }
  Keep(bytes);
}

void Autosaver::Final() {
  if (forgotten_) return;
  JoinWriter();
  std::optional<Bytes> snapshot = snapshot_ ? snapshot_() : std::nullopt;
  {
    std::lock_guard lock(mutex_);
    latest_ = snapshot;
    have_latest_ = true;
  }
  Keep(snapshot);
}

void Autosaver::FlushAll() {
  std::lock_guard lock(RegistryMutex());
  for (Autosaver* saver : Registry()) saver->Flush();
}

void Autosaver::Forget() {
  {
    std::lock_guard lock(mutex_);
    forgotten_ = true;
    kept_.reset();
  }
  // After a write under way, so the removal is the last word.
  std::lock_guard writing(write_mutex_);
  if (storage_.FileExists(path_)) (void)storage_.DeleteFile(path_);
}

void Autosaver::Kept(Bytes bytes) {
  std::lock_guard lock(mutex_);
  kept_ = bytes;
  latest_ = std::move(bytes);
  have_latest_ = true;
}

}  // namespace pennywhim
