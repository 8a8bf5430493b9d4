/*
 * Ties the avatar screen to an Autosaver. The constructor looks for a leftover record and asks
 * about it if it decodes; the saver is created by StartKeeping once that is answered, or at once
 * when there is nothing to ask. The saver then pulls fingerprints and bytes through callbacks that
 * read the rig anew.
 */
#include "avatar/AvatarAutosave.h"

#include "app/RecoveryQuestion.h"
#include "app/Singleton.h"
#include "avatar/AvatarController.h"
#include "platform/core/Node.h"
#include "platform/storage/Storage.h"
#include "records/RecordCodec.h"

namespace pennywhim {

AvatarAutosave::AvatarAutosave(pw::Storage& storage, ReadRig read_rig, Dress dress, Ask ask,
                               Autosaver::Timing timing)
    : storage_(storage), read_rig_(std::move(read_rig)), dress_(std::move(dress)), timing_(timing) {
  std::optional<Autosaver::Bytes> left = Autosaver::Left(storage_, Autosaver::kAvatarPath);
  // Read through the bounded decoder: a damaged or foreign file is simply not offered.
  std::optional<ASaveData> record;
  if (left) {
    if (auto decoded = DecodeAvatar(*left)) record = std::move(decoded).value();
  }
  if (!record) {
    // An undecodable file is removed, so it is not met again at the next entry.
    if (left) (void)storage_.DeleteFile(Autosaver::kAvatarPath);
    StartKeeping(false);
    return;
  }
  auto answer = [this, record = std::move(*record)](bool yes) {
    if (forgotten_) return;
    if (yes && dress_) dress_(record);
    StartKeeping(yes);
  };
  // If asking failed after the answer had already come, StartKeeping finds its saver and does
  // nothing.
  if (!ask || !ask(answer)) StartKeeping(false);
}

std::unique_ptr<AvatarAutosave> AvatarAutosave::Begin(AvatarController& screen) {
  Singleton* s = Singleton::Get();
  pw::Storage* storage = s ? s->services_of_app().storage : nullptr;
  if (!storage || !screen.GO_Avatar()) return nullptr;
  pw::Ref<AvatarController> live(&screen);
  return std::make_unique<AvatarAutosave>(
      *storage,
      [live]() -> pw::Result<ASaveData> {
        if (!live || !live->GO_Avatar()) return pw::MakeError("the avatar screen is gone");
        return RecordFromRig(*live->GO_Avatar(), live->CurrentLooks());
      },
      [live](const ASaveData& record) {
        if (live) live->DressAs(record);
      },
      [](std::function<void(bool)> answer) { return RecoveryQuestion::Ask(std::move(answer)); });
}

std::optional<Autosaver::Bytes> AvatarAutosave::Bytes() const {
  auto record = read_rig_ ? read_rig_() : pw::Result<ASaveData>(pw::MakeError("no rig"));
  if (!record) return std::nullopt;
  return EncodeRecord(*record);
}

// An avatar record is small: its bytes are the fingerprint's input.
std::optional<std::uint64_t> AvatarAutosave::Fingerprint() const {
  const std::optional<Autosaver::Bytes> bytes = Bytes();
  if (!bytes) return std::nullopt;
  const std::uint64_t print = Autosaver::FingerprintOf(*bytes);
  // An avatar changed and then put back as it opened therefore reports nothing again.
  if (baseline_ && print == *baseline_) return std::nullopt;
  return print;
}

void AvatarAutosave::StartKeeping(bool recovered) {
  if (forgotten_ || saver_) return;
  // A recovered avatar is kept as it is; a fresh one only once it differs from the start.
  baseline_.reset();
  // Fingerprint compares with baseline_, so that must be empty here. If the rig cannot be read it
  // stays empty, and the first readable avatar counts as changed.
  if (!recovered) baseline_ = Fingerprint();
  // The callbacks hold `this`, so the object must stay at its address while the saver lives.
  saver_ = std::make_unique<Autosaver>(
      storage_, Autosaver::kAvatarPath, [this] { return Fingerprint(); },
      [this] { return Bytes(); }, timing_);
}

void AvatarAutosave::Tick(double now) {
  if (saver_) saver_->Tick(now);
}

void AvatarAutosave::Final() {
  if (saver_ && !forgotten_) saver_->Final();
}

void AvatarAutosave::Forget() {
  // Set first, so an answer arriving later neither dresses the rig nor starts a saver. Without a
  // saver the leftover file is deleted here directly.
  forgotten_ = true;
  if (saver_) {
    saver_->Forget();
  } else if (storage_.FileExists(Autosaver::kAvatarPath)) {
    (void)storage_.DeleteFile(Autosaver::kAvatarPath);
  }
}

}  // namespace pennywhim
