#include "app/Autosaver.h"

#include <algorithm>
#include <condition_variable>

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
// Flushes asked from other threads: how many were asked, and how many savers still owe one
// (guarded by FlushMutex, taken after the registry's when both are held).
std::atomic<std::uint64_t>& FlushesAsked() {
  static std::atomic<std::uint64_t> asked{0};
  return asked;
}
std::mutex& FlushMutex() {
  static std::mutex mutex;
  return mutex;
}
int& FlushesOwed() {
  static int owed = 0;
  return owed;
}
std::condition_variable& FlushServed() {
  static std::condition_variable served;
  return served;
}

}  // namespace

Autosaver::Autosaver(pw::Storage& storage, std::string path, Fingerprint fingerprint, Build build,
                     Timing timing)
    : storage_(storage),
      path_(std::move(path)),
      fingerprint_(std::move(fingerprint)),
      build_(std::move(build)),
      timing_(timing) {
  std::lock_guard lock(RegistryMutex());
  Registry().push_back(this);
  // Flushes asked before this saver was made are not its own.
  flush_taken_ = FlushesAsked().load();
}

Autosaver::~Autosaver() {
  {
    std::lock_guard lock(RegistryMutex());
    auto& savers = Registry();
    savers.erase(std::remove(savers.begin(), savers.end(), this), savers.end());
  }
  JoinWriter();
  // A FlushAll waiting on this saver waits no more.
  Served(~std::uint64_t{0});
}

std::uint64_t Autosaver::FingerprintOf(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
  std::uint64_t hash = seed;
  for (std::uint8_t b : bytes) {
    hash ^= b;
    hash *= 1099511628211ull;
  }
  return hash;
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

std::optional<Autosaver::Bytes> Autosaver::BuildFor(const Print& print) {
  if (!print || !build_) return std::nullopt;
  ++builds_;
  return build_();
}

void Autosaver::Keep(const Print& print, const std::optional<Bytes>& bytes) {
  // Writes one at a time; the fingerprints stay free meanwhile, so the frame never waits.
  std::lock_guard writing(write_mutex_);
  {
    std::lock_guard lock(mutex_);
    if (forgotten_ || kept_ == print) return;
  }
  // A work whose bytes could not be built is not written over the last good record.
  if (print && !bytes) return;
  const pw::Status done =
      bytes ? storage_.WriteFile(path_, *bytes)
            : (storage_.FileExists(path_) ? storage_.DeleteFile(path_) : pw::Status::Ok());
  // A failed write keeps the old record whole; the next change tries again.
  if (!done) return;
  std::lock_guard lock(mutex_);
  kept_ = print;
  ++writes_;
}

void Autosaver::Served(std::uint64_t ticket) {
  {
    std::lock_guard lock(FlushMutex());
    if (flush_owed_ == 0 || flush_owed_ > ticket) return;
    flush_owed_ = 0;
    --FlushesOwed();
  }
  FlushServed().notify_all();
}

void Autosaver::ServeFlush(std::uint64_t ticket) {
  if (forgotten_) return Served(ticket);
  latest_ = fingerprint_ ? fingerprint_() : std::nullopt;
  seen_ = true;
  JoinWriter();
  bool kept = false;
  {
    std::lock_guard lock(mutex_);
    kept = latest_ == kept_;
  }
  if (kept) return Served(ticket);
  writing_ = true;
  writer_ = std::thread([this, print = latest_, bytes = BuildFor(latest_), ticket] {
    Keep(print, bytes);
    writing_ = false;
    Served(ticket);
  });
}

void Autosaver::Tick(double now) {
  if (const std::uint64_t asked = FlushesAsked().load(); asked > flush_taken_) {
    flush_taken_ = asked;
    ServeFlush(asked);
  }
  if (forgotten_ || now < next_poll_) return;
  next_poll_ = now + timing_.poll;
  const Print print = fingerprint_ ? fingerprint_() : std::nullopt;
  if (!seen_ || print != latest_) changed_at_ = now;
  seen_ = true;
  latest_ = print;
  {
    std::lock_guard lock(mutex_);
    if (print == kept_) return;
  }
  if (now - changed_at_ < timing_.delay || writing_) return;
  JoinWriter();
  writing_ = true;
  // Built here, where the screen's nodes may be read; written on the worker.
  writer_ = std::thread([this, print, bytes = BuildFor(print)] {
    Keep(print, bytes);
    writing_ = false;
  });
}

void Autosaver::Flush() {
  if (forgotten_ || !seen_) return;
  JoinWriter();
  {
    std::lock_guard lock(mutex_);
    if (latest_ == kept_) return;
  }
  Keep(latest_, BuildFor(latest_));
}

void Autosaver::Final() {
  if (forgotten_) return;
  latest_ = fingerprint_ ? fingerprint_() : std::nullopt;
  seen_ = true;
  Flush();
}

void Autosaver::FlushAll(std::chrono::milliseconds wait) {
  {
    std::lock_guard lock(RegistryMutex());
    const std::uint64_t ticket = ++FlushesAsked();
    const auto here = std::this_thread::get_id();
    for (Autosaver* saver : Registry()) {
      if (saver->owner_ == here) {
        // A fresh fingerprint, not the last poll's: a change made in the last moments before the
        // app goes away is part of the work too.
        saver->Final();
        saver->flush_taken_ = ticket;
        continue;
      }
      std::lock_guard flush(FlushMutex());
      if (saver->flush_owed_ == 0) ++FlushesOwed();
      saver->flush_owed_ = ticket;
    }
  }
  // The other savers' threads take the snapshots; the records are written before the app is
  // left, unless those threads do not come round in time.
  std::unique_lock flush(FlushMutex());
  FlushServed().wait_for(flush, wait, [] { return FlushesOwed() == 0; });
}

void Autosaver::Forget() {
  {
    std::lock_guard lock(mutex_);
    forgotten_ = true;
    kept_.reset();
  }
  // After a write under way, so the removal is the last word.
  {
    std::lock_guard writing(write_mutex_);
    if (storage_.FileExists(path_)) (void)storage_.DeleteFile(path_);
  }
  // Nothing is kept any more: a flush asked from elsewhere is done as far as this saver goes.
  Served(FlushesAsked().load());
}

}  // namespace pennywhim
