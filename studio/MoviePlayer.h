#pragma once
// The playback of one movie, frame by frame, apart from what draws it: the curtain fades, the
// order of frames, the page counter and the auto-advance wait. The studio screen feeds it taps
// and the frame time and draws what it reports through PlaybackView.
//
// One frame change runs at a time: a tap or an auto-advance that comes while the curtain is
// moving is dropped, so no frame is skipped and no frame past the last is ever asked for. The
// step after the last frame ends the movie (the curtain closes over the stage and opens on the
// list). A movie without frames does not start.

#include <string>

namespace pennywhim {

class PlaybackView {
 public:
  virtual ~PlaybackView() = default;
  // Playback mode (stage and next-frame control) or list mode.
  virtual void ShowStage(bool on) = 0;
  // Builds frame `index` (0-based) on the stage; called under the closed curtain when fading.
  virtual void BuildFrame(int index) = 0;
  // A hint that frame `index` is the next one asked for; the view may get it ready.
  virtual void PrepareFrame(int index) { (void)index; }
  // The curtain's opacity; shown while above 0 or moving.
  virtual void SetCurtain(bool shown, float opacity) = 0;
  // The page counter: hidden when `text` is empty.
  virtual void SetCounter(const std::string& text) = 0;
  // Starts the voice of frame `index` (built just now) and says how long it lasts in seconds;
  // 0 for a silent frame. The frame stays at least that long.
  virtual double StartVoice(int index) {
    (void)index;
    return 0;
  }
  // Silences the voice that plays, if any.
  virtual void StopVoice() {}
};

struct PlaybackSettings {
  bool fade = true;   // bMovieFade
  bool page = false;  // bMoviePage
  int auto_step = 0;  // iMovieAuto: 0 off, 1 / 2 / 3 after 1 / 3 / 6 s
};

class MoviePlayer {
 public:
  static constexpr float kInterval = 0.2f;  // fInterval: one curtain fade

  // Seconds of the auto-advance wait for a setting; 0 for off or any other value.
  static double AutoSeconds(int auto_step);

  explicit MoviePlayer(PlaybackView& view) : view_(view) {}

  // Starts a movie of `frame_count` frames (fade in, first frame, fade out). False, and nothing
  // happens, without frames or while a movie plays.
  bool Play(int frame_count, PlaybackSettings settings);
  // The full-screen next-frame control. False when the tap was dropped.
  bool OnClickNextFrame();
  // Advances the curtain and the auto-advance wait by `seconds` of real time.
  void Update(double seconds);

  bool playing() const { return phase_ != Phase::kIdle; }
  // A curtain fade is under way: taps are dropped.
  bool busy() const { return phase_ == Phase::kFadeIn || phase_ == Phase::kFadeOut; }
  // iCurrentFrame: the next frame to show, equal to the number of frames shown so far.
  int iCurrentFrame() const { return current_; }
  int frame_count() const { return count_; }
  float curtain() const { return curtain_; }
  bool auto_waiting() const { return auto_left_ > 0; }
  // The frame's voice still plays: taps are dropped until it has been heard.
  bool voice_playing() const { return voice_left_ > 0; }
  double auto_left() const { return auto_left_; }
  const PlaybackSettings& settings() const { return settings_; }

 private:
  enum class Phase { kIdle, kFadeIn, kFadeOut, kShowing };

  void Step();          // a tap or an elapsed wait while a frame shows
  void CallbackFade();  // the curtain has closed
  void ShowNext();      // builds frame current_ and counts it
  void Finish();
  void StartAuto();
  void Counter();

  PlaybackView& view_;
  PlaybackSettings settings_;
  Phase phase_ = Phase::kIdle;
  int count_ = 0;
  int current_ = 0;
  float curtain_ = 0;
  double auto_left_ = 0;
  double voice_left_ = 0;
};

}  // namespace pennywhim
