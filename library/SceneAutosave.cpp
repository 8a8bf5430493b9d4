/*
 * Keeps a recovery record of the stage while the screen is up and offers a left one back at entry.
 * Start decides first: if a left record decodes, it asks, and StartKeeping makes the saver after
 * the answer; otherwise the saver is made at once. From then on Update ticks the saver, which is
 * given Fingerprint to notice changes and Bytes to get the record. Forget sets forgotten_, after
 * which no saver is made and OnDestroy writes nothing.
 */
#include "library/SceneAutosave.h"

#include <cmath>

#include "app/RecoveryQuestion.h"
#include "app/Singleton.h"
#include "library/SceneRecordBuilder.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/Texture.h"
#include "platform/core/Time.h"
#include "platform/screen/FieldReader.h"
#include "platform/storage/Storage.h"
#include "records/RecordCodec.h"
#include "scene/SceneBackground.h"
#include "scene/SceneController.h"
#include "scene/SceneStage.h"
#include "scene/StageKind.h"
#include "scene/StageRebuild.h"

namespace pennywhim {

pw::Status SceneAutosave::Configure(pw::FieldReader& reader) { return reader.OnlyKnown({}); }

SceneController* SceneAutosave::Controller() const {
  return node() ? node()->GetComponent<SceneController>() : nullptr;
}

void SceneAutosave::Start() {
  SceneController* sc = Controller();
  Singleton* s = Singleton::Get();
  storage_ = s ? s->services_of_app().storage : nullptr;
  if (!sc || !sc->Stage() || !storage_) return;
  // The leave hook and the question's answer may come after this component is gone, so both go
  // through live and test it first.
  pw::Ref<SceneAutosave> live(this);
  sc->before_leave = [live] {
    if (live) live->Forget();
  };
  std::optional<Autosaver::Bytes> left = Autosaver::Left(*storage_, Autosaver::kScenePath);
  // Read through the bounded decoder: a damaged or foreign file is simply not offered.
  std::optional<SSaveData> record;
  if (left) {
    if (auto decoded = DecodeScene(*left)) record = std::move(decoded).value();
  }
  if (!record) {
    // There were bytes but no scene in them: the file goes, so the next entry does not meet it
    // again.
    if (left) (void)storage_->DeleteFile(Autosaver::kScenePath);
    StartKeeping(false);
    return;
  }
  // While the question is open saver_ is null, so nothing here writes over the left record, and a
  // screen destroyed before the answer leaves the file in place. On yes the stage is rebuilt
  // before keeping starts, so the first fingerprint already sees the recovered things.
  const bool asked = RecoveryQuestion::Ask([live, record = std::move(*record)](bool yes) {
    if (!live || live->forgotten_) return;
    if (yes) live->Rebuild(record);
    live->StartKeeping(yes);
  });
  if (!asked) StartKeeping(false);
}

pw::Result<SSaveData> SceneAutosave::StageRecord() {
  SceneController* sc = Controller();
  if (!sc || !sc->Stage()) return pw::MakeError("no stage");
  auto record = BuildSceneRecord(
      *sc->Stage(), SceneBackdrop{sc->GetPresetIndex(), sc->GetBackgroundIndex()}, "",
      [this](const pw::Texture& picture) -> const std::string* {
        auto it = picture_texts_.find(picture.id());
        // A text counts only for the version it was made from; a picture changed since then is
        // encoded again.
        return it != picture_texts_.end() && it->second.version == picture.version()
                   ? &it->second.text
                   : nullptr;
      });
  if (!record) return record;
  // The record's k-th avatar picture is the stage's k-th avatar's.
  const auto& avatars = sc->Stage()->Nodes(kKindAvatar);
  // Built anew on each snapshot, so the texts of pictures no longer on the stage are dropped and
  // do not pile up.
  std::unordered_map<std::uint64_t, KnownText> kept;
  for (std::size_t k = 0; k < avatars.size() && k < record->SAvatarImage.size(); ++k) {
    const pw::Node* avatar = avatars[k].get();
    const pw::Texture* picture = avatar ? AvatarTexture(*avatar) : nullptr;
    if (picture && record->SAvatarImage[k]) {
      kept[picture->id()] = {picture->version(), *record->SAvatarImage[k]};
    }
  }
  picture_texts_ = std::move(kept);
  return record;
}

std::optional<std::uint64_t> SceneAutosave::Fingerprint() const {
  SceneController* sc = Controller();
  if (!sc || !sc->Stage()) return std::nullopt;
  const SceneStage& stage = *sc->Stage();
  std::uint64_t print = Autosaver::FingerprintOf({});
  auto mix = [&print](std::int64_t value) {
    print = Autosaver::FingerprintOf({reinterpret_cast<const std::uint8_t*>(&value), sizeof value},
                                     print);
  };
  auto mix_text = [&](const std::string& text) {
    // The length goes in before the characters, so the neighbouring texts "ab", "c" and "a", "bc"
    // do not feed the hash the same bytes.
    mix(static_cast<std::int64_t>(text.size()));
    print = Autosaver::FingerprintOf(
        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, print);
  };
  // Everything BuildSceneRecord reads, in whole units as it stores them.
  for (int kind = kKindAvatar; kind <= kKindFont; ++kind) {
    const auto& nodes = stage.Nodes(kind);
    mix(kind);
    mix(static_cast<std::int64_t>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const pw::Node* item = nodes[i].get();
      if (!item) {
        mix(-1);
        continue;
      }
      // Cut as the record cuts it: a move from 12.2 to 12.9 stays 12 and is no change to keep.
      mix(static_cast<std::int64_t>(std::trunc(item->LocalPosition().x)));
      mix(static_cast<std::int64_t>(std::trunc(item->LocalPosition().y)));
      mix(stage.MirrorAt(kind, static_cast<int>(i)));
      if (kind == kKindAvatar) {
        const pw::Texture* picture = AvatarTexture(*item);
        mix(picture ? static_cast<std::int64_t>(picture->id()) : 0);
        mix(picture ? static_cast<std::int64_t>(picture->version()) : 0);
        mix(stage.AvatarNewAt(static_cast<int>(i)));
      } else {
        mix_text(SceneStage::CodeOf(*item));
        if (kind == kKindSpeechBubble) mix_text(SceneStage::BubbleText(*item));
      }
    }
  }
  mix(sc->GetPresetIndex());
  mix(sc->GetBackgroundIndex());
  // A stage changed and then put back exactly as it opened counts as untouched again.
  if (baseline_ && print == *baseline_) return std::nullopt;
  return print;
}

std::optional<Autosaver::Bytes> SceneAutosave::Bytes() {
  auto record = StageRecord();
  if (!record) return std::nullopt;
  return EncodeRecord(*record);
}

void SceneAutosave::StartKeeping(bool recovered) {
  if (forgotten_ || saver_ || !storage_) return;
  // A recovered stage is kept as it is; a fresh one only once it differs from the start.
  baseline_.reset();
  // Fingerprint compares against baseline_, so it has to be empty while the new one is taken.
  // After a recovery it stays empty and the stage's print is returned even if nothing is touched.
  if (!recovered) baseline_ = Fingerprint();
  saver_ = std::make_unique<Autosaver>(
      *storage_, Autosaver::kScenePath, [this] { return Fingerprint(); },
      [this] { return Bytes(); });
}

void SceneAutosave::Rebuild(const SSaveData& record) {
  SceneController* sc = Controller();
  if (!sc || !sc->Stage()) return;
  (void)RebuildStage(*sc->Stage(), record);
  if (SceneBackground* backdrop = sc->Backdrop()) {
    (void)backdrop->ApplySaved(record.iPresetIndex, record.iBackgroundIndex);
  }
  // Called last, when the stage and the backdrop already show the record.
  if (sc->selected_item) sc->selected_item(sc->current_category());
}

void SceneAutosave::Update() {
  if (saver_ && services() && services()->time) saver_->Tick(services()->time->unscaled_time());
}

void SceneAutosave::OnDestroy() {
  if (saver_ && !forgotten_) saver_->Final();
}

void SceneAutosave::Forget() {
  // Set before anything else, so a late answer to the question neither rebuilds the stage nor
  // starts a saver. If no saver exists yet, the file is deleted directly.
  forgotten_ = true;
  if (saver_) {
    saver_->Forget();
  } else if (storage_ && storage_->FileExists(Autosaver::kScenePath)) {
    (void)storage_->DeleteFile(Autosaver::kScenePath);
  }
}

}  // namespace pennywhim
