// The editor's voices: recording a frame's voice while the microphone button is held, the level
// meter, hearing it back and taking it away. A recording is kept in the editor's frames and saved
// with the movie.
#include <algorithm>

#include "app/Singleton.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/VoiceCapture.h"
#include "platform/audio/VoiceRecorder.h"
#include "platform/core/Image.h"
#include "platform/core/Services.h"
#include "platform/resources/Resources.h"
#include "studio/EditController.h"
#include "studio/MInfoController.h"

namespace pennywhim {
namespace {

EditController::CaptureFactory& Factory() {
  static EditController::CaptureFactory factory;
  return factory;
}

// Children of a frame slot (Prefab/Scroll_Frame).
constexpr int kMicChild = 7, kPlayChild = 8, kTrashChild = 9, kLevelChild = 10;

pw::Node* SlotChild(SlotStrip* strip, int n, int child) {
  pw::Node* slot = strip ? strip->Button(n) : nullptr;
  if (!slot || child >= static_cast<int>(slot->children().size())) return nullptr;
  return slot->children()[static_cast<std::size_t>(child)].get();
}

}  // namespace

void EditController::SetCaptureFactory(CaptureFactory factory) { Factory() = std::move(factory); }

float EditController::voice_level() const { return recorder_ ? recorder_->level() : 0.0f; }

void EditController::OnHoldVoice(int n) {
  if (recording_frame_ >= 0 || n < 0 || n >= frames_.Count() || microphone_refused_) return;
  if (voice_source_) voice_source_->Stop();
  if (!capture_) capture_ = Factory() ? Factory()() : pw::MakeSdlVoiceCapture();
  recorder_ = std::make_unique<pw::VoiceRecorder>(*capture_, kVoiceSampleRate, kMaxVoiceSeconds);
  if (!recorder_->Begin()) {
    // No microphone to be had: the buttons grey and say so; nothing else changes.
    microphone_refused_ = true;
    recorder_.reset();
    voice_looks_.clear();
    if (MInfoController* dialog = MIC()) dialog->MicrophoneRefused();
    return;
  }
  recording_frame_ = n;
}

void EditController::OnReleaseVoice(int n) {
  if (recording_frame_ != n) return;
  FinishRecording();
}

void EditController::FinishRecording() {
  const int n = recording_frame_;
  recording_frame_ = -1;
  if (!recorder_) return;
  VoiceSamples voice;
  voice.sample_rate = recorder_->sample_rate();
  voice.samples = recorder_->Finish();
  recorder_.reset();
  // A tap too short to hold a word keeps the voice the frame had.
  if (voice.samples.size() < static_cast<std::size_t>(kVoiceSampleRate / 10)) return;
  if (frames_.SetVoice(n, std::make_shared<const VoiceSamples>(std::move(voice)))) {
    missing_voices_.erase(std::remove(missing_voices_.begin(), missing_voices_.end(), n),
                          missing_voices_.end());
  }
}

void EditController::OnClickVoicePlay(int n) {
  if (n < 0 || n >= frames_.Count() || recording_frame_ >= 0) return;
  const MovieFrames::Voice& voice = frames_.VoiceAt(n);
  if (!voice) return;
  auto bytes = EncodeVoiceFile(*voice);
  if (!bytes) return;
  const Singleton* s = Singleton::Get();
  pw::Audio* audio = s ? s->services_of_app().audio : nullptr;
  if (!audio) return;
  if (!voice_source_) voice_source_ = audio->CreateSource(pw::AudioSource::Kind::kEffect);
  voice_source_->SetClip(std::make_shared<pw::AudioClip>("voice", "voice.wav", std::move(*bytes)));
  voice_source_->Play();
  ++voice_plays_;
}

void EditController::OnClickVoiceDelete(int n) {
  if (n < 0 || n >= frames_.Count() || recording_frame_ >= 0) return;
  if (voice_source_) voice_source_->Stop();
  (void)frames_.SetVoice(n, nullptr);
  missing_voices_.erase(std::remove(missing_voices_.begin(), missing_voices_.end(), n),
                        missing_voices_.end());
}

void EditController::UpdateVoices() {
  if (recorder_) {
    recorder_->Update();
    // The limit ends the recording by itself, the finger still down.
    if (!recorder_->recording()) FinishRecording();
  }
  if (pw::Node* level = SlotChild(frame_list_.get(), std::max(recording_frame_, 0), kLevelChild)) {
    if (auto* image = level->GetComponent<pw::Image>()) image->fill_amount = voice_level();
  }
  voice_looks_.resize(static_cast<std::size_t>(frames_.Count()), -1);
  for (int i = 0; i < frames_.Count(); ++i) ShowVoiceButtons(i);
}

void EditController::ShowVoiceButtons(int n) {
  const bool has = static_cast<bool>(frames_.VoiceAt(n));
  const bool missing =
      std::find(missing_voices_.begin(), missing_voices_.end(), n) != missing_voices_.end();
  const bool recording = recording_frame_ == n;
  const int look =
      (has ? 1 : 0) | (missing ? 2 : 0) | (microphone_refused_ ? 4 : 0) | (recording ? 8 : 0);
  int& shown = voice_looks_[static_cast<std::size_t>(n)];
  if (shown == look) return;
  if (!SlotChild(frame_list_.get(), n, kMicChild)) return;  // the slot is not built yet
  shown = look;
  pw::Services* sv = services();
  auto set = [&](int child, const char* sprite) {
    pw::Node* node = SlotChild(frame_list_.get(), n, child);
    auto* image = node ? node->GetComponent<pw::Image>() : nullptr;
    if (!image || !sv || !sv->resources) return;
    if (auto loaded = sv->resources->LoadSprite("UI/UI", sprite)) image->sprite = *loaded;
  };
  set(kMicChild, microphone_refused_ ? "Slot_Mic_Off" : "Slot_Mic");
  // A voice that is there but does not read shows as missing: nothing to hear, but it can go.
  set(kPlayChild, has ? "Slot_Play" : "Slot_Play_Off");
  set(kTrashChild, has || missing ? "Slot_Delete" : "Slot_Delete_Off");
  if (pw::Node* level = SlotChild(frame_list_.get(), n, kLevelChild)) {
    level->SetActive(recording);
  }
}

void EditController::StopVoices() {
  if (recorder_) recorder_->Cancel();
  recorder_.reset();
  // The microphone is let go while the editor is closed.
  capture_.reset();
  recording_frame_ = -1;
  if (voice_source_) voice_source_->Stop();
  voice_looks_.clear();
}

}  // namespace pennywhim
