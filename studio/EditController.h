#pragma once
// The movie editor window: the strip of saved scenes (a tap appends that scene as a frame), the
// movie's frames (move up and down, copy, delete), the title field, and the way back through the
// studio dialog's save question. The studio opens it with the movie to edit, by index, and the
// editor hands that index back with what it saved when it has closed (MovieListReset).
//
// Layout fields: GO_Panel, IF_Title, SR_Scene and SR_Frame (the two scroll views),
// GO_FrameScrollbar, MIC_Controller (the dialog's window node), SC_Controller (the studio's
// node).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowController.h"
#include "records/MovieData.h"
#include "records/RecordStore.h"
#include "records/SlotStrip.h"
#include "studio/MovieFrames.h"

namespace pw {
class AudioSource;
class Storage;
class VoiceCapture;
class VoiceRecorder;
}  // namespace pw

namespace pennywhim {

class StudioController;
class MInfoController;

class EditController : public WindowController {
 public:
  EditController();
  ~EditController() override;
  const char* TypeName() const override { return "EditController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  // Set-up with the studio's stores; builds the scene strip.
  void SetUp(pw::Storage& storage);
  // After a restore: the scene strip shows what the scene store holds now.
  void ListScenesAgain();
  // Shows the editor for movie `index`: a new movie when `movie` is empty (index is the movie
  // count then), else the movie as read by the studio.
  void OpenMovie(int index, std::optional<MovieData> movie);

  // Handlers.
  void OnClickStudio();
  void OnClickFrameAdd(int n);
  void OnClickMoveUp(int n);
  void OnClickMoveDown(int n);
  void OnClickCopy(int n);
  void OnClickDelete(int n);
  // The frame's voice (EditVoices.cpp): hold the microphone to record (up to 15 s), release to
  // stop; play it; take it away.
  void OnHoldVoice(int n);
  void OnReleaseVoice(int n);
  void OnClickVoicePlay(int n);
  void OnClickVoiceDelete(int n);

  // Where recordings come from: the platform's microphone; tests put in their own.
  using CaptureFactory = std::function<std::unique_ptr<pw::VoiceCapture>()>;
  static void SetCaptureFactory(CaptureFactory factory);
  // The frame being recorded (-1 when none) and the meter's level, 0..1.
  int recording_frame() const { return recording_frame_; }
  float voice_level() const;
  // The microphone would not open (refused or absent): the buttons are greyed.
  bool microphone_refused() const { return microphone_refused_; }
  int voice_plays() const { return voice_plays_; }

  // Called by the dialog.
  int GetFrameCount() const { return frames_.Count(); }
  // Writes the movie under its index; on failure nothing is recorded and the frames stay.
  pw::Status SaveData();
  void FrameDelete(int iClickedIndex);
  void OnClickClose() override;

  const MovieFrames& frames() const { return frames_; }
  int iMovieData() const { return iMovieData_; }
  int iModifed() const { return iModifed_; }
  SlotStrip* scene_strip() const { return scenes_.get(); }
  SlotStrip* frame_strip() const { return frame_list_.get(); }
  std::string Title() const;
  // Frames whose voice file is there but does not read (damaged, not ours): they play silent and
  // the editor shows them as missing; saving leaves them silent.
  const std::vector<int>& missing_voices() const { return missing_voices_; }

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  bool BackKeyCloses() const override { return false; }
  void OnHide() override;
  void Update() override;

 private:
  MInfoController* MIC() const;
  StudioController* SC() const;
  void AddFrameSlot(int frame);
  void ScrollFramesTo(float y);
  void ScrollFramesBy(float dy);
  void UpdateVoices();
  void StopVoices();
  void FinishRecording();
  void ShowVoiceButtons(int n);

  pw::NodeRef IF_Title, scene_view_, frame_view_, GO_FrameScrollbar, dialog_node_, studio_node_;
  std::unique_ptr<SceneStore> scene_store_;
  std::unique_ptr<MovieStore> movie_store_;
  pw::Storage* storage_ = nullptr;
  std::unique_ptr<SlotStrip> scenes_;
  std::unique_ptr<SlotStrip> frame_list_;
  MovieFrames frames_;
  int iMovieData_ = 0;
  bool new_movie_ = true;
  int iModifed_ = 0;
  bool open_ = false;  // shown and not yet handed back
  std::vector<int> missing_voices_;
  std::unique_ptr<pw::VoiceCapture> capture_;
  std::unique_ptr<pw::VoiceRecorder> recorder_;
  std::unique_ptr<pw::AudioSource> voice_source_;
  int recording_frame_ = -1;
  bool microphone_refused_ = false;
  int voice_plays_ = 0;
  // What each frame slot's voice buttons show now, so they are set only when it changes.
  std::vector<int> voice_looks_;
};

}  // namespace pennywhim
