#pragma once
// The preferences store: typed values by key, kept in memory and written to a JSON file in the
// data directory on Flush. A missing or damaged file reads as "no values" (every get returns its
// default). A damaged file (not JSON, not an object, larger than kMaxFileBytes, nested deeper
// than kMaxNesting) is moved aside to "<file>.damaged" once, and the next flush writes a fresh
// one. A file that could not be read for a reason that may pass (no permission, an I/O error) is
// never replaced: flushes fail and say so. A stored value of another type than the one asked
// for also yields the default.
//
// The loop hands every SDL event to LifecycleEventFromSdl and a result to OnLifecycle, and
// flushes once more after its last frame:
//   if (auto life = pw::LifecycleEventFromSdl(event)) (void)preferences.OnLifecycle(*life);

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"
#include "platform/prefs/Lifecycle.h"
#include "platform/storage/Storage.h"

namespace pw {

class Preferences {
 public:
  static constexpr std::string_view kDefaultFile = "Preferences.json";
  // The app stores a few dozen flat values; anything far beyond that is not ours.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
  static constexpr int kMaxNesting = 4;

  // Reads `file` (a storage path) at once. `storage` must outlive the store.
  explicit Preferences(Storage& storage, std::string file = std::string(kDefaultFile));

  int GetInt(std::string_view key, int fallback) const;
  float GetFloat(std::string_view key, float fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
  std::string GetString(std::string_view key, std::string_view fallback) const;

  void SetInt(std::string_view key, int value);
  // Not-a-number and infinities cannot be stored; such a set removes the key.
  void SetFloat(std::string_view key, float value);
  void SetBool(std::string_view key, bool value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  // Writes the values atomically when anything changed since the last flush (or the file on disk
  // was missing or damaged). A failed flush keeps the values pending for the next one and logs a
  // line.
  Status Flush();
  bool HasUnflushedChanges() const { return dirty_; }

  // For the loop: flushes on the events after which the system may end the app unasked
  // (will-enter-background, focus lost, terminating, quit). Returns the flush's status.
  Status OnLifecycle(LifecycleEvent event);

  // Why the file read as empty at start (empty when it was read fine or did not exist).
  const std::string& load_problem() const { return load_problem_; }

 private:
  void Load();
  // Moves a damaged file out of the way so a later version or a person can still look at it.
  void SetAsideDamaged(const std::string& why);
  const nlohmann::json* Find(std::string_view key) const;
  void Put(std::string_view key, nlohmann::json value);

  Storage& storage_;
  std::string file_;
  nlohmann::json values_ = nlohmann::json::object();
  bool dirty_ = false;
  // The file on disk could not be read and must not be replaced.
  bool keep_file_ = false;
  std::string load_problem_;
};

}  // namespace pw
