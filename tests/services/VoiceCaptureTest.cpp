/*
 * Checks voice recording at two levels. The recorder tests feed VoiceRecorder from a scripted
 * microphone, so each Update call hears a known number of samples and no clock or sound hardware
 * is involved; the last test runs the SDL capture against a file. The path under test is Begin,
 * repeated Update calls, then Finish, which hands over the samples and leaves the microphone
 * stopped.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/audio/VoiceCapture.h"
#include "platform/audio/VoiceRecorder.h"
#include "platform/harness/TempDirectory.h"

namespace pw {
namespace {

std::vector<std::int16_t> Sine(int count, double hz, int rate, double amplitude = 12000) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    out[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
  }
  return out;
}

TEST(VoiceRecorder, CollectsWhatIsHeardAndMetersIt) {
  const std::vector<std::int16_t> tone = Sine(4000, 440, 16000);
  ScriptedVoiceCapture mic(tone, 1000);
  VoiceRecorder recorder(mic, 16000, 15);
  ASSERT_TRUE(recorder.Begin());
  EXPECT_TRUE(mic.running());
  recorder.Update();
  // The level follows the peak, not an average: the sine's RMS would give about 0.26, far outside
  // the tolerance around 0.366.
  EXPECT_NEAR(recorder.level(), 12000.0 / 32768.0, 0.01);
  // 4000 samples at 1000 per update last four updates, so the fifth hears only silence.
  for (int i = 0; i < 4; ++i) recorder.Update();
  EXPECT_EQ(recorder.level(), 0.0f);  // the tone ended: the meter falls
  std::vector<std::int16_t> got = recorder.Finish();
  EXPECT_FALSE(mic.running());
  ASSERT_GE(got.size(), tone.size());
  EXPECT_TRUE(std::equal(tone.begin(), tone.end(), got.begin()));
  EXPECT_FALSE(recorder.recording());
}

TEST(VoiceRecorder, StopsItselfAtTheLimit) {
  ScriptedVoiceCapture mic({}, 7000);
  VoiceRecorder recorder(mic, 16000, 2);
  ASSERT_TRUE(recorder.Begin());
  // Two seconds at 16000 Hz are 32000 samples. Four updates of 7000 give 28000 and the fifth would
  // reach 35000, so the excess must be cut. The bound of 10 makes a recorder that never stops fail
  // instead of hang.
  for (int i = 0; i < 10 && recorder.recording(); ++i) recorder.Update();
  EXPECT_TRUE(recorder.reached_limit());
  EXPECT_FALSE(mic.running());
  EXPECT_EQ(recorder.Finish().size(), 32000u);
}

TEST(VoiceRecorder, NoMicrophoneMeansNoRecording) {
  ScriptedVoiceCapture mic({}, 100, /*opens=*/false);
  VoiceRecorder recorder(mic, 16000, 15);
  EXPECT_FALSE(recorder.Begin());
  EXPECT_FALSE(recorder.recording());
  recorder.Update();
  EXPECT_TRUE(recorder.Finish().empty());
}

// SDL's disk driver "hears" a file: the known tone comes back sample for sample.
TEST(SdlVoiceCapture, DiskDriverHearsTheToneFromItsFile) {
  TempDirectory dir = TempDirectory::Create("pwcapture").value();
  const std::vector<std::int16_t> tone = Sine(8000, 440, 16000);
  const auto in = dir.path() / "in.raw";
  {
    std::ofstream file(in, std::ios::binary);
    file.write(reinterpret_cast<const char*>(tone.data()),
               static_cast<std::streamsize>(tone.size() * sizeof(std::int16_t)));
  }
  // SDL picks its audio driver from the environment when audio is initialised, so these must be
  // set before the capture is started.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", (dir.path() / "out.raw").c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  std::unique_ptr<VoiceCapture> mic = MakeSdlVoiceCapture();
  Status started = mic->Start(16000);
  ASSERT_TRUE(started) << started.error().message;
  std::vector<std::int16_t> got;
  // Waits for the samples, not for a time: the driver delivers at its own pace.
  for (int i = 0; i < 2000 && got.size() < tone.size(); ++i) {
    mic->Drain(got);
    SDL_Delay(2);
  }
  mic->Stop();
  EXPECT_FALSE(mic->running());
  ASSERT_GE(got.size(), tone.size());
  EXPECT_TRUE(std::equal(tone.begin(), tone.end(), got.begin()));
}

}  // namespace
}  // namespace pw
