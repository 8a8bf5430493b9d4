/*
 * Tests the audio service through SDL_mixer with SDL's dummy driver, so no sound hardware is
 * needed. The fixture writes generated WAV files into a temporary directory and makes it the
 * service's resource root. Volume is checked in two ways: as the settings read back from the
 * mixer, and as the loudest sample in the final mix. For the latter, WatchMix runs on the audio
 * thread and reports through two atomics, which SettledPeak resets and reads. Further tests cover
 * pausing, channels, clip lookup, sources that outlive the service, and running without a device.
 */
#include "platform/audio/Audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>

#include "platform/device/Process.h"
#include "platform/harness/TempDirectory.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// 16-bit mono PCM WAV of a sine tone.
std::vector<std::uint8_t> MakeWav(double seconds, double amplitude = 0.5, int rate = 22050) {
  // Part frames are dropped: 0.05 s at 22050 Hz is 1102.5, so 1102 frames and 2204 bytes of data.
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  const std::uint32_t data_size = frames * 2;
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_size);
  auto put32 = [&](std::uint32_t v) {
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size leaves out the first eight bytes, the tag and the size itself: 44 - 8 = 36
  // header bytes plus the data.
  put32(36 + data_size);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(static_cast<std::uint32_t>(rate));
  // Bytes per second: two for each mono 16-bit sample.
  put32(static_cast<std::uint32_t>(rate) * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(data_size);
  for (std::uint32_t i = 0; i < frames; ++i) {
    double sample = amplitude * std::sin(2.0 * M_PI * 440.0 * i / rate);
    // The amplitude must not exceed 1, or the product leaves the 16-bit range. The default of 0.5
    // peaks near 16383. Going through int16_t first keeps the bit pattern of negative samples.
    put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(sample * 32767)));
  }
  return out;
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the file can
// be loaded straight away.
void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Loudest sample of the final mix (effects and music together) since the last reset.
std::atomic<int> g_peak{0};
// Counts finished mixes, so the tests can wait for real progress of the audio thread and not for a
// guessed time. Both values are atomic because the callback runs on that thread.
std::atomic<int> g_mix_calls{0};

// len is in bytes and the samples are read as 16-bit, hence len / 2. Widening to int before abs
// matters, since -32768 has no positive counterpart in 16 bits.
void SDLCALL WatchMix(void*, Uint8* stream, int len) {
  auto* samples = reinterpret_cast<const std::int16_t*>(stream);
  int peak = 0;
  for (int i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  if (peak > g_peak) g_peak = peak;
  ++g_mix_calls;
}

// Waits until that many more mixes are done, for at most 400 naps of 5 ms, about two seconds. It
// returns false if the audio thread has stalled.
bool WaitForMixes(int count) {
  const int target = g_mix_calls + count;
  for (int i = 0; i < 400 && g_mix_calls < target; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return g_mix_calls >= target;
}

// Peak of what the device is handed once the current settings have reached the mixer.
int SettledPeak() {
  // The first two mixes may still carry sound from before the last change, so their peak is thrown
  // away. Only the four after the reset are measured.
  EXPECT_TRUE(WaitForMixes(2));
  g_peak = 0;
  EXPECT_TRUE(WaitForMixes(4));
  return g_peak;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL reads the driver name from the environment when it opens audio, so the variable has to
    // be set before the service is created.
    audio_ = std::make_unique<Audio>();
    ASSERT_TRUE(audio_->device_open()) << audio_->device_error();
    WriteBytes(dir_.path() / "Sounds/Click.wav", MakeWav(0.05));
    WriteBytes(dir_.path() / "Sounds/Long.wav", MakeWav(1.0));
    WriteBytes(dir_.path() / "Music/Main.wav", MakeWav(1.0));
    audio_->SetResourceRoot(dir_.path());
  }
  void TearDown() override {
    // Removes the watcher before the service goes, so that it does not stay installed for the next
    // test.
    Mix_SetPostMix(nullptr, nullptr);
    audio_.reset();
  }

  // Reports a failed load as a test failure and returns null, so the test goes on to its own
  // checks.
  std::shared_ptr<AudioClip> Clip(std::string_view path) {
    auto clip = audio_->LoadClip(path);
    EXPECT_TRUE(clip.ok()) << clip.error().message;
    return clip.ok() ? *clip : nullptr;
  }

  TempDirectory dir_ = TempDirectory::Create("pwtest").value();
  std::unique_ptr<Audio> audio_;
};

TEST_F(AudioTest, ListenerVolumeScalesEffectsButNotSourcesThatIgnoreIt) {
  auto effect = audio_->CreateSource();
  effect->SetVolume(0.5f);
  auto loud_effect = audio_->CreateSource();
  loud_effect->SetIgnoreListenerVolume(true);
  auto music = audio_->CreateSource(AudioSource::Kind::kMusic);
  music->SetIgnoreListenerVolume(true);
  music->SetVolume(0.8f);
  music->SetClip(Clip("Music/Main"));
  music->Play();

  struct Case {
    float listener;
    int effect, loud_effect, music;
  };
  // Full volume in the mixer is 128. The effect has its own 0.5 times the listener's: at 0.5 that
  // is 128 * 0.25 = 32. The other two ignore the listener, and the music stays at 0.8 * 128 =
  // 102.4, stored as 102.
  for (Case c : {Case{0.0f, 0, 128, 102}, Case{0.5f, 32, 128, 102}, Case{1.0f, 64, 128, 102}}) {
    SCOPED_TRACE(c.listener);
    audio_->SetListenerVolume(c.listener);
    // Passing -1 asks the mixer for the volume without changing it.
    EXPECT_EQ(Mix_Volume(effect->channel(), -1), c.effect);
    EXPECT_EQ(Mix_Volume(loud_effect->channel(), -1), c.loud_effect);
    EXPECT_EQ(Mix_VolumeMusic(-1), c.music);
    // Nothing hides behind the master volume, which also scales every effect channel.
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
  }
  // A source made while the listener is down starts down too.
  audio_->SetListenerVolume(0.25f);
  auto late = audio_->CreateSource();
  // The new source has full volume of its own, so 0.25 * 128 = 32.
  EXPECT_EQ(Mix_Volume(late->channel(), -1), 32);
}

TEST_F(AudioTest, MusicVolumeZeroSilencesOnlyTheMusic) {
  auto effect = audio_->CreateSource();
  auto music = audio_->CreateSource(AudioSource::Kind::kMusic);
  music->SetIgnoreListenerVolume(true);
  music->SetClip(Clip("Music/Main"));
  music->Play();
  audio_->SetListenerVolume(1.0f);
  music->SetVolume(0.0f);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  EXPECT_EQ(Mix_Volume(effect->channel(), -1), MIX_MAX_VOLUME);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
  // Volume zero only mutes the music. The stream keeps running, so turning it up again does not
  // need another Play.
  EXPECT_TRUE(music->IsPlaying());
}

// What reaches the device, not only the mixer's settings: the final mix is watched.
TEST_F(AudioTest, WhatTheDeviceHearsFollowsListenerAndMusicVolumes) {
  Mix_SetPostMix(WatchMix, nullptr);
  auto effect = audio_->CreateSource();
  effect->SetClip(Clip("Sounds/Long"));
  effect->SetLoop(true);
  auto music = audio_->CreateSource(AudioSource::Kind::kMusic);
  music->SetIgnoreListenerVolume(true);
  music->SetClip(Clip("Music/Main"));
  music->SetLoop(true);

  // Measured first as a baseline: silence here shows that later peaks come from the sources under
  // test.
  EXPECT_EQ(SettledPeak(), 0) << "nothing plays yet";

  effect->Play();
  audio_->SetListenerVolume(0.0f);
  EXPECT_EQ(SettledPeak(), 0) << "effect with listener volume 0";
  audio_->SetListenerVolume(1.0f);
  // The tone peaks near 16383 at full volume, so 1000 is far below it and still clearly above
  // silence.
  EXPECT_GT(SettledPeak(), 1000) << "effect with listener volume 1";
  // With the effect stopped, whatever is heard from here on is the music.
  effect->Stop();

  music->Play();
  audio_->SetListenerVolume(0.0f);
  EXPECT_GT(SettledPeak(), 1000) << "music with listener volume 0";
  music->SetVolume(0.0f);
  // The listener goes back to full, so the silence can only come from the music's own volume.
  audio_->SetListenerVolume(1.0f);
  EXPECT_EQ(SettledPeak(), 0) << "music with music volume 0";
}

TEST_F(AudioTest, PlayPauseStopAndEnd) {
  auto effect = audio_->CreateSource();
  effect->SetClip(Clip("Sounds/Long"));
  effect->Play();
  EXPECT_TRUE(effect->IsPlaying());
  effect->Pause();
  EXPECT_FALSE(effect->IsPlaying());
  effect->UnPause();
  EXPECT_TRUE(effect->IsPlaying());
  effect->Stop();
  EXPECT_FALSE(effect->IsPlaying());

  // A short clip ends by itself.
  auto click = audio_->CreateSource();
  click->SetClip(Clip("Sounds/Click"));
  click->Play();
  EXPECT_TRUE(click->IsPlaying());
  // Polls for up to two seconds, although the clip lasts 50 ms, so a slow machine does not fail
  // the test.
  for (int i = 0; i < 400 && click->IsPlaying(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(click->IsPlaying());

  // Music: one stream; a second music source takes it over.
  auto first = audio_->CreateSource(AudioSource::Kind::kMusic);
  auto second = audio_->CreateSource(AudioSource::Kind::kMusic);
  first->SetClip(Clip("Music/Main"));
  second->SetClip(Clip("Music/Main"));
  first->Play();
  EXPECT_TRUE(first->IsPlaying());
  second->Play();
  EXPECT_FALSE(first->IsPlaying());
  EXPECT_TRUE(second->IsPlaying());
  // The first source has lost the stream to the second, so its Stop must leave the music running.
  first->Stop();  // not its stream any more
  EXPECT_TRUE(second->IsPlaying());
  second->Stop();
  EXPECT_FALSE(second->IsPlaying());
}

// Going to the background pauses everything; coming back resumes only what the app had not
// paused itself.
TEST_F(AudioTest, PauseAllAndResumeAllKeepTheAppsOwnPauses) {
  auto effect = audio_->CreateSource();
  effect->SetClip(Clip("Sounds/Long"));
  auto held = audio_->CreateSource();
  held->SetClip(Clip("Sounds/Long"));
  auto music = audio_->CreateSource(AudioSource::Kind::kMusic);
  music->SetClip(Clip("Music/Main"));
  effect->Play();
  held->Play();
  // This pause comes from the app itself and not from PauseAll, so ResumeAll must leave it in
  // place.
  held->Pause();
  music->Play();

  audio_->PauseAll();
  EXPECT_FALSE(effect->IsPlaying());
  EXPECT_FALSE(music->IsPlaying());
  auto late = audio_->CreateSource();
  late->SetClip(Clip("Sounds/Long"));
  // Play during the background pause is remembered but not heard; the source starts when ResumeAll
  // runs.
  late->Play();
  EXPECT_FALSE(late->IsPlaying()) << "started while in the background";

  audio_->ResumeAll();
  EXPECT_TRUE(effect->IsPlaying());
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(late->IsPlaying());
  EXPECT_FALSE(held->IsPlaying());
}

TEST_F(AudioTest, ManySourcesEachGetAChannel) {
  auto clip = Clip("Sounds/Long");
  std::vector<std::unique_ptr<AudioSource>> sources;
  // Forty is well above the eight channels that SDL_mixer has by default, so the service has to
  // allocate more as sources are added.
  for (int i = 0; i < 40; ++i) {
    sources.push_back(audio_->CreateSource());
    sources.back()->SetClip(clip);
    sources.back()->Play();
  }
  for (const auto& source : sources) EXPECT_TRUE(source->IsPlaying());
  // A freed channel goes to the next source without cutting the others off.
  sources.erase(sources.begin() + 3);
  sources.push_back(audio_->CreateSource());
  sources.back()->SetClip(clip);
  sources.back()->Play();
  for (const auto& source : sources) EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioTest, ClipsResolveOggBeforeWavAndReportMissingOrBrokenFiles) {
  // The mixer reads the format from the bytes, so WAV data under .ogg tells which file won.
  WriteBytes(dir_.path() / "Both.ogg", MakeWav(0.1));
  WriteBytes(dir_.path() / "Both.wav", MakeWav(0.2));
  WriteBytes(dir_.path() / "Broken.wav", {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});

  auto both = Clip("Both");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->file().filename(), "Both.ogg");
  EXPECT_EQ(Clip("Sounds/Click")->file().filename(), "Click.wav");
  EXPECT_EQ(Clip("Both").get(), both.get()) << "a loaded clip is shared";
  EXPECT_FALSE(audio_->LoadClip("Missing").ok());
  EXPECT_FALSE(audio_->LoadClip("Broken").ok());
  // Music is streamed, so a broken file could otherwise go unnoticed until it is played.
  EXPECT_FALSE(audio_->LoadClip("Broken", AudioSource::Kind::kMusic).ok())
      << "music is checked at load too";

  // The resolver can send a path to any file, even one with another name. For other paths it
  // returns nullopt, meaning that it has no answer.
  audio_->SetClipResolver([this](std::string_view path) -> std::optional<fs::path> {
    if (path == "Alias") return dir_.path() / "Sounds/Long.wav";
    return std::nullopt;
  });
  auto alias = audio_->LoadClip("Alias");
  ASSERT_TRUE(alias.ok());
  EXPECT_EQ((*alias)->file().filename(), "Long.wav");
}

TEST_F(AudioTest, DecodesOggVorbis) {
  if (!FindProgram("oggenc")) GTEST_SKIP() << "oggenc is not installed";
  const fs::path wav = dir_.path() / "tone.wav";
  WriteBytes(wav, MakeWav(0.5));
  auto encoded =
      RunAndCapture({"oggenc", "-Q", "-o", (dir_.path() / "Music/Ogg.ogg").string(), wav.string()});
  ASSERT_TRUE(encoded.ok()) << encoded.error().message;
  // Loaded for music first (only its stream opened), the clip still plays as an effect.
  auto loaded = audio_->LoadClip("Music/Ogg", AudioSource::Kind::kMusic);
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  auto music = audio_->CreateSource(AudioSource::Kind::kMusic);
  music->SetClip(*loaded);
  music->Play();
  EXPECT_TRUE(music->IsPlaying());
  auto effect = audio_->CreateSource();
  // Fetches the same path as an effect. Opening a music stream does not decode the clip for a
  // channel, so this has to happen now.
  effect->SetClip(Clip("Music/Ogg"));
  effect->Play();
  EXPECT_TRUE(effect->IsPlaying());
}

TEST_F(AudioTest, SourcesOutlivingTheServiceFallSilent) {
  auto effect = audio_->CreateSource();
  effect->SetClip(Clip("Sounds/Long"));
  auto music = audio_->CreateSource(AudioSource::Kind::kMusic);
  music->SetClip(Clip("Music/Main"));
  music->Play();
  // Destroys the service while both sources are still alive. From here on their calls must do
  // nothing and report silence, without reaching for a mixer that is gone.
  audio_.reset();
  effect->Play();
  EXPECT_FALSE(effect->IsPlaying());
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
}

// No device: the app goes on, clips load, nothing sounds, the music still reports its state.
TEST(AudioWithoutDeviceTest, RunsSilently) {
  TempDirectory dir = TempDirectory::Create("pwtest").value();
  WriteBytes(dir.path() / "Music/Main.wav", MakeWav(0.1));
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // Covers both ways of having no device: first opening is tried and fails on an unknown driver,
  // then it is not tried at all. Both must leave an error text and behave alike.
  for (bool open_device : {true, false}) {
    SCOPED_TRACE(open_device);
    Audio audio(Audio::Options{.open_device = open_device});
    EXPECT_FALSE(audio.device_open());
    EXPECT_FALSE(audio.device_error().empty());
    audio.SetResourceRoot(dir.path());
    auto clip = audio.LoadClip("Music/Main");
    ASSERT_TRUE(clip.ok()) << clip.error().message;
    EXPECT_FALSE(audio.LoadClip("Music/Missing").ok());

    auto music = audio.CreateSource(AudioSource::Kind::kMusic);
    music->SetClip(*clip);
    music->Play();
    // Music keeps its playing state without a mixer, so code that asks for it behaves as usual. An
    // effect has no channel to play on and reports false further down.
    EXPECT_TRUE(music->IsPlaying());
    music->Pause();
    EXPECT_FALSE(music->IsPlaying());
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());

    auto effect = audio.CreateSource();
    effect->SetClip(*clip);
    effect->Play();
    EXPECT_FALSE(effect->IsPlaying());
    audio.SetListenerVolume(0.3f);
    // The listener volume is kept by the service itself, so it reads back even though no mixer
    // receives it.
    EXPECT_FLOAT_EQ(audio.listener_volume(), 0.3f);
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace pw
