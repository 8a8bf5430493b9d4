/*
 * Keeps a clip's encoded bytes and makes its mixer handles only on first use.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioMixerState.h"

namespace pw {

AudioClip::AudioClip(std::string resource_path, std::filesystem::path file,
                     std::vector<std::uint8_t> bytes)
    : resource_path_(std::move(resource_path)), file_(std::move(file)), bytes_(std::move(bytes)) {}

// Defined here because deleting Decoded needs its complete type, which the header only declares.
AudioClip::~AudioClip() = default;

AudioClip::Decoded& AudioClip::decoded() {
  if (!decoded_) decoded_ = std::make_unique<Decoded>();
  return *decoded_;
}

void AudioClip::DecodeForEffect() { (void)decoded().Chunk(bytes_); }

}  // namespace pw
