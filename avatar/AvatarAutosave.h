#pragma once
// The avatar being made, kept in its recovery record while the avatar screen is up (Autosaver).
// At entry a record left by a visit that ended in a crash or a kill makes the screen ask whether
// to continue; yes dresses the rig as it says, no throws it away. Keeping starts once that is
// settled; an avatar as the screen opened it is nothing to keep.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/Autosaver.h"
#include "platform/base/Result.h"
#include "records/ASaveData.h"

namespace pw {
class Storage;
}

namespace pennywhim {

class AvatarController;

class AvatarAutosave {
 public:
  // The rig as a record now (picture aside), and dressing the rig from a record.
  using ReadRig = std::function<pw::Result<ASaveData>()>;
  using Dress = std::function<void(const ASaveData&)>;
  // Asks whether to continue (`ask` gets the answer callback; false when it could not ask).
  using Ask = std::function<bool(std::function<void(bool)>)>;

  AvatarAutosave(pw::Storage& storage, ReadRig read_rig, Dress dress, Ask ask,
                 Autosaver::Timing timing = {});

  // For the avatar screen: its storage, rig and dressing, the shared recovery question.
  static std::unique_ptr<AvatarAutosave> Begin(AvatarController& screen);

  void Tick(double now);
  // The screen goes away without a normal leave (the app quits): keeps the avatar as it stands.
  void Final();
  // A normal leave (after the save or discard question, or straight out).
  void Forget();
  // Keeping has begun (the question, if any, is answered).
  bool keeping() const { return saver_ != nullptr; }

 private:
  void StartKeeping(bool recovered);
  // The rig's record bytes, and their fingerprint (nothing while the avatar is as it opened).
  std::optional<Autosaver::Bytes> Bytes() const;
  std::optional<std::uint64_t> Fingerprint() const;

  pw::Storage& storage_;
  ReadRig read_rig_;
  Dress dress_;
  std::optional<std::uint64_t> baseline_;  // the avatar as the screen opened it
  std::unique_ptr<Autosaver> saver_;
  Autosaver::Timing timing_;
  bool forgotten_ = false;
};

}  // namespace pennywhim
