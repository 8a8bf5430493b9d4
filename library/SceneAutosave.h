#pragma once
// The stage of the scene screen, kept in its recovery record while the screen is up (Autosaver):
// every placed thing and the backdrop, as a saved scene without its thumbnail. At entry a record
// left by a visit that ended in a crash or a kill makes the screen ask whether to continue; yes
// rebuilds the stage from it, no throws it away. An untouched stage is nothing to keep, and every
// leave of the screen (after its questions) removes the record. Sits on the screen's root beside
// SceneController, after it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/Autosaver.h"
#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "records/SSaveData.h"

namespace pw {
class FieldReader;
class Storage;
}  // namespace pw

namespace pennywhim {

class SceneController;

class SceneAutosave : public pw::Behaviour {
 public:
  const char* TypeName() const override { return "SceneAutosave"; }
  pw::Status Configure(pw::FieldReader& reader);

  // The stage as the record keeps it (no thumbnail), or an error when it cannot be built.
  pw::Result<SSaveData> StageRecord();
  // The stage's fingerprint as the saver takes it every poll.
  std::optional<std::uint64_t> StageFingerprint() const { return Fingerprint(); }
  // Rebuilds the stage and the backdrop from a record.
  void Rebuild(const SSaveData& record);
  // A leave of the screen: the record goes.
  void Forget();
  bool keeping() const { return saver_ != nullptr; }

 protected:
  void Start() override;
  void Update() override;
  // Still with the whole stage: the work is kept as it stands unless the screen was left.
  void OnDestroy() override;

 private:
  SceneController* Controller() const;
  // What the record keeps of the stage, hashed without building it (nothing while the stage is
  // as the screen opened it), and the record bytes.
  std::optional<std::uint64_t> Fingerprint() const;
  std::optional<Autosaver::Bytes> Bytes();
  void StartKeeping(bool recovered);

  pw::Storage* storage_ = nullptr;
  std::optional<std::uint64_t> baseline_;
  std::unique_ptr<Autosaver> saver_;
  bool forgotten_ = false;
  // The Base64 text of each avatar picture on the stage, by texture id, so a snapshot never
  // encodes a picture twice.
  struct KnownText {
    std::uint64_t version = 0;
    std::string text;
  };
  std::unordered_map<std::uint64_t, KnownText> picture_texts_;
};

}  // namespace pennywhim
