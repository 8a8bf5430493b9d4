#pragma once
// Keeps a work in progress (the stage, the avatar being made) in a recovery record, so a crash or
// a kill loses at most a few seconds of it. The screen hands two functions: a cheap fingerprint
// of the work (nothing when there is nothing worth keeping, like an untouched stage), taken every
// `poll` seconds, and the work as record bytes, built only when a change is due to be written:
// once the fingerprint has stayed changed for `delay` seconds the bytes are built on the frame
// and written on a worker thread (atomically: a kill mid-write leaves the previous record whole).
// Going to the background writes at once (FlushAll, from the event watch), and so does a screen
// that goes away other than by a normal leave (Final); a normal leave forgets the record. The
// fingerprint and the build read the screen's nodes, so they only ever run on the thread that
// made the saver (the app's main thread): the event watch runs there on the desktop, inside the
// frame's event pump, and flushes at once, but on Android it comes from another thread, which
// only asks. The saver's next Tick then takes the snapshot and hands it to the worker, and
// FlushAll waits (a bounded time) until it is written.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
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
  using Fingerprint = std::function<std::optional<std::uint64_t>()>;
  using Build = std::function<std::optional<Bytes>()>;
  struct Timing {
    double poll = 0.5;   // seconds between fingerprints
    double delay = 3.0;  // seconds a change waits before it is written
  };

  // The recovery records of the screens, in the data directory.
  static constexpr const char* kAvatarPath = "Recovery/Avatar";
  static constexpr const char* kScenePath = "Recovery/Scene";

  Autosaver(pw::Storage& storage, std::string path, Fingerprint fingerprint, Build build,
            Timing timing);
  Autosaver(pw::Storage& storage, std::string path, Fingerprint fingerprint, Build build)
      : Autosaver(storage, std::move(path), std::move(fingerprint), std::move(build), Timing{}) {}
  ~Autosaver();
  Autosaver(const Autosaver&) = delete;
  Autosaver& operator=(const Autosaver&) = delete;

  // 64-bit FNV-1a, for fingerprints of bytes.
  static std::uint64_t FingerprintOf(std::span<const std::uint8_t> bytes,
                                     std::uint64_t seed = 14695981039346656037ull);
  // The record bytes as the last run left them, or nothing (read bounded by the record limit).
  static std::optional<Bytes> Left(pw::Storage& storage, const std::string& path);

  // Once a frame with the unscaled time in seconds.
  void Tick(double now);
  // Writes the work now if the record does not hold it yet (on the calling thread).
  void Flush();
  // Every live saver flushes: the app is going to the background or away. From a thread other
  // than a saver's own, that saver's snapshot is taken at its next Tick and written on its worker;
  // this waits for that up to `wait`.
  static constexpr std::chrono::milliseconds kFlushWait{2000};
  static void FlushAll(std::chrono::milliseconds wait = kFlushWait);
  // The screen goes away other than by a normal leave (the app quits): the same as Flush, after
  // a fresh fingerprint.
  void Final();
  // A normal leave: waits for a write under way, removes the record, and keeps nothing more.
  void Forget();

  // Waits for a write under way on the worker.
  void WaitForWrite() { JoinWriter(); }
  int writes() const { return writes_.load(); }
  int builds() const { return builds_; }

 private:
  using Print = std::optional<std::uint64_t>;
  // Writes or removes the record (no bytes: remove) for the work of fingerprint `print`.
  void Keep(const Print& print, const std::optional<Bytes>& bytes);
  std::optional<Bytes> BuildFor(const Print& print);
  void JoinWriter();
  // A flush asked from another thread, taken on this one: a fresh snapshot, written on the worker.
  void ServeFlush(std::uint64_t ticket);
  // Tells FlushAll that the flushes asked up to `ticket` are done for this saver.
  void Served(std::uint64_t ticket);

  pw::Storage& storage_;
  const std::thread::id owner_ = std::this_thread::get_id();
  std::uint64_t flush_taken_ = 0;  // the last flush asked from elsewhere that Tick took up
  std::uint64_t flush_owed_ = 0;   // a flush asked from elsewhere not yet written (0: none)
  const std::string path_;
  Fingerprint fingerprint_;
  Build build_;
  Timing timing_;
  double next_poll_ = 0;
  double changed_at_ = -1;  // when the fingerprint last differed from the one before
  bool seen_ = false;
  Print latest_;  // the last fingerprint taken
  int builds_ = 0;
  // What the record holds (nothing: no record), guarded for the event watch's flush.
  std::mutex mutex_;
  std::mutex write_mutex_;  // one write (or removal) of the record at a time
  Print kept_;
  bool forgotten_ = false;
  std::thread writer_;
  std::atomic<bool> writing_{false};
  std::atomic<int> writes_{0};
};

}  // namespace pennywhim
