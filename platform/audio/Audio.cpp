#include "platform/audio/Audio.h"

#include <SDL.h>

#include "platform/audio/AudioMixerState.h"
#include "platform/audio/DeviceClose.h"
#include "platform/base/FileBytes.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// SDL_mixer is one global mixer; only the first open Audio drives it.
bool g_mixer_taken = false;

}  // namespace

Audio::Audio() : Audio(Options{}) {}

Audio::Audio(Options options) : mixer_(std::make_shared<AudioMixerState>()) {
  if (!options.open_device) {
    device_error_ = "audio device not requested";
    return;
  }
  if (g_mixer_taken) {
    device_error_ = "the mixer is already in use";
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    device_error_ = SDL_GetError();
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, options.channels, options.chunk_size) != 0) {
    device_error_ = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  g_mixer_taken = true;
  mixer_->open = true;
  // Effects are scaled per channel so that a source can ignore the listener; the master volume
  // stays at full.
  Mix_MasterVolume(MIX_MAX_VOLUME);
  mixer_->allocated_channels = Mix_AllocateChannels(16);
}

Audio::~Audio() {
  if (!mixer_->open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  mixer_->music_owner = nullptr;
  // Clips may outlive the device in sources still held by someone; their mixer data goes now,
  // while the mixer can still free it, and the sources turn silent.
  for (auto& [path, weak] : clips_) {
    if (auto clip = weak.lock()) clip->decoded_.reset();
  }
  mixer_->open = false;
  DetachAudioCallbacks();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_mixer_taken = false;
}

bool Audio::device_open() const { return mixer_->open; }

void Audio::SetResourceRoot(std::filesystem::path root) { root_ = std::move(root); }

std::optional<std::filesystem::path> Audio::Resolve(std::string_view resource_path) const {
  if (resolver_) return resolver_(resource_path);
  if (!root_) return std::nullopt;
  for (const char* extension : {".ogg", ".wav"}) {
    fs::path file = *root_ / (std::string(resource_path) + extension);
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

Result<std::shared_ptr<AudioClip>> Audio::LoadClip(std::string_view resource_path,
                                                   AudioSource::Kind use) {
  if (auto found = clips_.find(resource_path); found != clips_.end()) {
    if (auto clip = found->second.lock()) return clip;
  }
  auto file = Resolve(resource_path);
  if (!file) return MakeError("no audio clip '" + std::string(resource_path) + "'");
  auto bytes = ReadFileBytes(*file);
  if (!bytes) return bytes.error();
  auto clip = std::make_shared<AudioClip>(std::string(resource_path), *file, std::move(*bytes));
  if (mixer_->open) {
    // Opened now so a broken file is reported at load, not silently at play time. Music streams
    // as it plays: decoding a whole piece here would hold up the screen that starts it.
    const bool readable = use == AudioSource::Kind::kMusic
                              ? clip->decoded().Music(clip->bytes_) != nullptr
                              : clip->decoded().Chunk(clip->bytes_) != nullptr;
    if (!readable) return MakeError("cannot decode '" + file->string() + "': " + Mix_GetError());
  }
  clips_[std::string(resource_path)] = clip;
  return clip;
}

void Audio::UnloadUnused() {
  std::erase_if(clips_, [](const auto& entry) { return entry.second.expired(); });
}

std::unique_ptr<AudioSource> Audio::CreateSource(AudioSource::Kind kind) {
  int channel = -1;
  if (mixer_->open && kind == AudioSource::Kind::kEffect) {
    if (!mixer_->free_channels.empty()) {
      channel = mixer_->free_channels.back();
      mixer_->free_channels.pop_back();
    } else {
      channel = mixer_->next_channel++;
      if (channel >= mixer_->allocated_channels) {
        mixer_->allocated_channels = Mix_AllocateChannels(mixer_->allocated_channels * 2);
      }
    }
  }
  return std::unique_ptr<AudioSource>(new AudioSource(mixer_, kind, channel));
}

void Audio::SetListenerVolume(float volume) {
  mixer_->listener_volume = std::clamp(volume, 0.0f, 1.0f);
  for (AudioSource* source : mixer_->sources) source->ApplyVolume();
}

float Audio::listener_volume() const { return mixer_->listener_volume; }

void Audio::PauseAll() {
  mixer_->all_paused = true;
  if (!mixer_->open) return;
  Mix_Pause(-1);
  Mix_PauseMusic();
}

void Audio::ResumeAll() {
  mixer_->all_paused = false;
  if (!mixer_->open) return;
  for (AudioSource* source : mixer_->sources) {
    if (source->paused_) continue;
    if (source->channel_ >= 0) Mix_Resume(source->channel_);
    if (source->OwnsMusic()) Mix_ResumeMusic();
  }
}

}  // namespace pw
