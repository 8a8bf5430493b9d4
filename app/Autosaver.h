#pragma once
// Keeps a work in progress (the stage, the avatar being made) in a recovery record, so a crash or
// a kill loses at most a few seconds of it. The screen hands a snapshot function (the work as
// record bytes, or nothing when there is nothing worth keeping, like an empty stage); the saver
// takes a snapshot every `poll` seconds, and once the work has stayed changed for `delay` seconds
// writes it on a worker thread (atomically: a kill mid-write leaves the previous record whole).
// Going to the background writes the last snapshot at once (FlushAll, from the event watch). A
// normal leave forgets the record.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pw {
class Storage;
}

namespace pennywhim {

class Autosaver {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using Snapshot = std::function<std::optional<Bytes>()>;
  struct Timing {
    double poll = 0.5;   // seconds between snapshots
    double delay = 3.0;  // seconds a change waits before it is written
  };

  // The recovery records of the screens, in the data directory.
  static constexpr const char* kAvatarPath = "Recovery/Avatar";
  static constexpr const char* kScenePath = "Recovery/Scene";

  Autosaver(pw::Storage& storage, std::string path, Snapshot snapshot, Timing timing);
  Autosaver(pw::Storage& storage, std::string path, Snapshot snapshot)
      : Autosaver(storage, std::move(path), std::move(snapshot), Timing{}) {}
  ~Autosaver();
  Autosaver(const Autosaver&) = delete;
  Autosaver& operator=(const Autosaver&) = delete;

  // The record bytes as the last run left them, or nothing (read bounded by the record limit).
  static std::optional<Bytes> Left(pw::Storage& storage, const std::string& path);

  // Once a frame with the unscaled time in seconds.
  void Tick(double now);
  // Writes the last snapshot now if it is not kept yet (on the calling thread).
  void Flush();
  // The screen goes away other than by a normal leave (the app quits): a snapshot of the work as
  // it stands is kept at once, on the calling thread.
  void Final();
  // Every live saver flushes: the app is going to the background or away.
  static void FlushAll();
  // A normal leave: waits for a write under way, removes the record, and keeps nothing more.
  void Forget();
  // The work as it stands is what the record holds (after a recovery or a save from outside).
  void Kept(Bytes bytes);

  // Waits for a write under way on the worker.
  void WaitForWrite() { JoinWriter(); }
  int writes() const { return writes_.load(); }

 private:
  // Writes or removes the record for `bytes` (nothing: remove) unless it holds them already.
  void Keep(const std::optional<Bytes>& bytes);
  void JoinWriter();

  pw::Storage& storage_;
  const std::string path_;
  Snapshot snapshot_;
  Timing timing_;
  double next_poll_ = 0;
  double changed_at_ = -1;  // when the snapshot last differed from the one before
  // The last snapshot and what the record holds, guarded for the event watch's flush.
  std::mutex mutex_;
  std::mutex write_mutex_;  // one write (or removal) of the record at a time
  std::optional<Bytes> latest_;
  std::optional<Bytes> kept_;
  bool have_latest_ = false;
  bool forgotten_ = false;
  std::thread writer_;
  std::atomic<bool> writing_{false};
  std::atomic<int> writes_{0};
};

}  // namespace pennywhim
