// The studio's player view: the stage a frame is built on, its backdrop, the curtain between
// frames and the page counter, as MoviePlayer asks for them.
#include "studio/StudioController.h"

#include <chrono>
#include <future>
#include <string>

#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "catalog/ArtPaths.h"
#include "catalog/ItemCodes.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Services.h"
#include "platform/resources/Resources.h"
#include "records/MovieVoiceStore.h"
#include "scene/StageRebuild.h"

namespace pennywhim {

void StudioController::OnClickPlay(int n) {
  if (!ListTakesTaps()) return;
  auto movie = ReadForUse(n);
  if (!movie) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (next_pictures_.valid()) next_pictures_.wait();
  next_index_ = -1;
  MD_Data_ = std::move(movie).value();
  playing_index_ = n;
  voices_started_ = 0;
  // The first frame's pictures decode while the curtain closes.
  PrepareFrame(0);
  (void)player_.Play(static_cast<int>(MD_Data_.L_FrameData.size()), settings_);
}

void StudioController::OnClickNextFrame() {
  if (!player_.playing()) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  (void)player_.OnClickNextFrame();
}

void StudioController::ShowListParts(bool on) {
  for (pw::NodeRef* part : {&GO_UI_Background, &GO_UI_Top, &GO_UI_ScrollView, &GO_UI_Menu}) {
    if (*part) (*part)->SetActive(on);
  }
}

void StudioController::ShowStage(bool on) {
  if (GO_Canvas_Background) GO_Canvas_Background->SetActive(on);
  if (GO_NextFrame) GO_NextFrame->SetActive(on);
  ShowListParts(!on);
  if (!on && stage_) stage_->InitMultiItems();
}

void StudioController::BuildFrame(int index) {
  if (index < 0 || index >= static_cast<int>(MD_Data_.L_FrameData.size())) return;
  const auto start = std::chrono::steady_clock::now();
  const SSaveData& frame = MD_Data_.L_FrameData[static_cast<std::size_t>(index)];
  DecodedAvatars ready;
  if (next_pictures_.valid()) {
    DecodedAvatars prepared = next_pictures_.get();
    if (next_index_ == index) ready = std::move(prepared);
  }
  next_index_ = -1;
  if (stage_) (void)RebuildStage(*stage_, frame, std::move(ready));
  // A choice that cannot be shown shows background 0, as the scene and the GIF do.
  if (backdrop_) (void)backdrop_->ApplySaved(frame.iPresetIndex, frame.iBackgroundIndex);
  last_build_seconds_ =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void StudioController::PrepareFrame(int index) {
  if (index < 0 || index >= static_cast<int>(MD_Data_.L_FrameData.size())) return;
  const SSaveData& frame = MD_Data_.L_FrameData[static_cast<std::size_t>(index)];
  // Its avatar pictures, the costly part of a rebuild, decode off the main thread from a copy of
  // the frame, so nothing it reads changes under it.
  if (stage_ && !next_pictures_.valid()) {
    const StageOptions& o = stage_->options();
    next_index_ = index;
    next_pictures_ =
        std::async(std::launch::async, [frame, max_a = o.max_avatars, max_i = o.max_items] {
          return DecodeAvatars(frame, max_a, max_i);
        });
  }
  // Its background art is loaded now; the resources keep it.
  if (!services() || !services()->resources || frame.iPresetIndex != -1) return;
  const auto& table = SD_Data[kSceneTableCount - 1].Llist;
  const int row = frame.iBackgroundIndex;
  if (row < 0 || row >= static_cast<int>(table.size())) return;
  if (auto path = BackgroundImage(table[static_cast<std::size_t>(row)].sCode);
      path && !SceneCodeIsAnimated(table[static_cast<std::size_t>(row)].sCode)) {
    (void)services()->resources->LoadSprite(*path);
  }
}

double StudioController::StartVoice(int index) {
  StopVoice();
  if (!storage_ || playing_index_ < 0) return 0;
  // A voice file that is missing, damaged or not ours leaves the frame silent.
  const std::string path = MovieVoiceStore::PathOf(playing_index_, index);
  auto bytes = storage_->ReadFile(path, kMaxVoiceFileBytes);
  if (!bytes) return 0;
  auto voice = DecodeVoiceFile(*bytes);
  if (!voice) return 0;
  const Singleton* s = Singleton::Get();
  if (pw::Audio* audio = s ? s->services_of_app().audio : nullptr) {
    if (!voice_source_) voice_source_ = audio->CreateSource(pw::AudioSource::Kind::kEffect);
    voice_source_->SetClip(std::make_shared<pw::AudioClip>(path, path, std::move(*bytes)));
    voice_source_->Play();
  }
  ++voices_started_;
  return static_cast<double>(voice->DurationMs()) / 1000.0;
}

void StudioController::StopVoice() {
  if (voice_source_) voice_source_->Stop();
}

void StudioController::SetCurtain(bool shown, float opacity) {
  if (!GO_UI_Interval) return;
  GO_UI_Interval->SetActive(shown);
  GO_UI_Interval->set_opacity(opacity);
}

void StudioController::SetCounter(const std::string& text) {
  if (!GO_Page) return;
  GO_Page->SetActive(!text.empty());
  // The number sits on a dark pill of its own, readable on any background.
  pw::Node* label = GO_Page->FindPath("Txt_Page");
  SetText(label ? pw::NodeRef(label) : GO_Page, text);
}

}  // namespace pennywhim
