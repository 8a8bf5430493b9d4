#pragma once
// A decoded-on-demand sound (OGG or WAV) loaded by resource path. Sources share a clip; it stays
// alive while any source holds it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pw {

class AudioClip {
 public:
  AudioClip(std::string resource_path, std::filesystem::path file, std::vector<std::uint8_t> bytes);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Decodes the clip for playing as an effect now, on any thread, so that its first play does
  // not decode on the main thread. Nothing may play the clip while this runs.
  void DecodeForEffect();

  const std::string& resource_path() const { return resource_path_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  friend class Audio;
  friend class AudioSource;
  struct Decoded;

  // Mixer handles, made the first time a source plays the clip as an effect or as music.
  Decoded& decoded();

  std::string resource_path_;
  std::filesystem::path file_;
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<Decoded> decoded_;
};

}  // namespace pw
