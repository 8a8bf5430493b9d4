/*
 * Plays a movie as a small state machine. A tap or an elapsed wait reaches Step, which either
 * builds the next frame at once or starts closing the curtain; Update moves the curtain and calls
 * CallbackFade when it is shut, so with fading on the frames are swapped out of sight. current_
 * counts the frames built so far and is thus the index of the next one, until Finish sets it past
 * count_ to mark the end.
 */
#include "studio/MoviePlayer.h"

#include <algorithm>

namespace pennywhim {

double MoviePlayer::AutoSeconds(int auto_step) {
  switch (auto_step) {
    case 1:
      return 1.0;
    case 2:
      return 3.0;
    case 3:
      return 6.0;
    default:
      return 0.0;
  }
}

bool MoviePlayer::Play(int frame_count, PlaybackSettings settings) {
  if (frame_count <= 0 || playing()) return false;
  settings_ = settings;
  count_ = frame_count;
  current_ = 0;
  auto_left_ = 0;
  voice_left_ = 0;
  phase_ = Phase::kFadeIn;
  curtain_ = 0;
  view_.SetCurtain(true, curtain_);
  return true;
}

bool MoviePlayer::OnClickNextFrame() {
  if (phase_ != Phase::kShowing || voice_left_ > 0) return false;
  auto_left_ = 0;
  Step();
  return true;
}

void MoviePlayer::Update(double seconds) {
  if (seconds < 0) seconds = 0;
  switch (phase_) {
    case Phase::kIdle:
      return;
    case Phase::kFadeIn:
      // A full fade lasts kInterval, so an update of 0.05 s moves the curtain by about a quarter.
      curtain_ = std::min(1.0f, curtain_ + static_cast<float>(seconds / kInterval));
      view_.SetCurtain(true, curtain_);
      if (curtain_ >= 1.0f) CallbackFade();
      return;
    case Phase::kFadeOut:
      curtain_ = std::max(0.0f, curtain_ - static_cast<float>(seconds / kInterval));
      if (curtain_ <= 0.0f) {
        view_.SetCurtain(false, 0);
        // In a movie of 3 frames current_ is 3 while the last one shows; only the 4 left by Finish
        // leads to kIdle.
        phase_ = current_ > count_ ? Phase::kIdle : Phase::kShowing;
        if (phase_ == Phase::kIdle) current_ = 0;
      } else {
        view_.SetCurtain(true, curtain_);
      }
      // The wait runs from the moment the frame was built, under the curtain too.
      [[fallthrough]];
    case Phase::kShowing:
      if (voice_left_ > 0) voice_left_ = std::max(0.0, voice_left_ - seconds);
      if (auto_left_ > 0) {
        auto_left_ -= seconds;
        if (auto_left_ <= 0) {
          auto_left_ = 0;
          if (phase_ == Phase::kShowing) Step();
        }
      }
      return;
  }
}

void MoviePlayer::Step() {
  view_.StopVoice();
  if (current_ >= count_ || settings_.fade) {
    // The end always fades; with fading on every change does.
    phase_ = Phase::kFadeIn;
    view_.SetCurtain(true, curtain_);
    return;
  }
  ShowNext();
}

void MoviePlayer::CallbackFade() {
  if (current_ == 0) {
    view_.ShowStage(true);
    ShowNext();
  } else if (current_ >= count_) {
    Finish();
  } else {
    ShowNext();
  }
  phase_ = Phase::kFadeOut;
}

void MoviePlayer::ShowNext() {
  view_.BuildFrame(current_);
  // The voice length must be known before StartAuto, which stretches the wait to it.
  voice_left_ = std::max(0.0, view_.StartVoice(current_));
  ++current_;
  Counter();
  if (current_ < count_) view_.PrepareFrame(current_);
  StartAuto();
}

void MoviePlayer::Finish() {
  auto_left_ = 0;
  voice_left_ = 0;
  view_.StopVoice();
  view_.ShowStage(false);
  view_.SetCounter("");
  // Past the last frame: the fade out ends the playback.
  current_ = count_ + 1;
}

void MoviePlayer::StartAuto() {
  const double wait = AutoSeconds(settings_.auto_step);
  // A 3 s setting with a 4.5 s voice waits 4.5 s, with a 2 s voice 3 s. When the setting is off, a
  // voice starts no wait and the frame stays until a tap.
  auto_left_ = wait > 0 ? std::max(wait, voice_left_) : 0;
}

void MoviePlayer::Counter() {
  if (!settings_.page) return;
  view_.SetCounter(std::to_string(current_) + " / " + std::to_string(count_));
}

}  // namespace pennywhim
