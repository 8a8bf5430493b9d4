#include "library/SceneAutosave.h"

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
    if (left) (void)storage_->DeleteFile(Autosaver::kScenePath);
    StartKeeping(false);
    return;
  }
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
        return it != picture_texts_.end() && it->second.version == picture.version()
                   ? &it->second.text
                   : nullptr;
      });
  if (!record) return record;
  // The record's k-th avatar picture is the stage's k-th avatar's.
  const auto& avatars = sc->Stage()->Nodes(kKindAvatar);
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

std::optional<Autosaver::Bytes> SceneAutosave::Snapshot() {
  auto record = StageRecord();
  if (!record) return std::nullopt;
  Autosaver::Bytes bytes = EncodeRecord(*record);
  if (baseline_ && bytes == *baseline_) return std::nullopt;
  return bytes;
}

void SceneAutosave::StartKeeping(bool recovered) {
  if (forgotten_ || saver_ || !storage_) return;
  // A recovered stage is kept as it is; a fresh one only once it differs from the start.
  if (!recovered) {
    baseline_.reset();
    baseline_ = Snapshot();
  }
  saver_ =
      std::make_unique<Autosaver>(*storage_, Autosaver::kScenePath, [this] { return Snapshot(); });
}

void SceneAutosave::Rebuild(const SSaveData& record) {
  SceneController* sc = Controller();
  if (!sc || !sc->Stage()) return;
  (void)RebuildStage(*sc->Stage(), record);
  if (SceneBackground* backdrop = sc->Backdrop()) {
    (void)backdrop->ApplySaved(record.iPresetIndex, record.iBackgroundIndex);
  }
  if (sc->selected_item) sc->selected_item(sc->current_category());
}

void SceneAutosave::Update() {
  if (saver_ && services() && services()->time) saver_->Tick(services()->time->unscaled_time());
}

void SceneAutosave::OnDestroy() {
  if (saver_ && !forgotten_) saver_->Final();
}

void SceneAutosave::Forget() {
  forgotten_ = true;
  if (saver_) {
    saver_->Forget();
  } else if (storage_ && storage_->FileExists(Autosaver::kScenePath)) {
    (void)storage_->DeleteFile(Autosaver::kScenePath);
  }
}

}  // namespace pennywhim
