#pragma once
// Reads an MP4 file back through libavformat and libavcodec, as a phone's player would: its
// tracks' codecs, the picture count and length, chosen pictures as RGB, and the sound as mono
// float samples. For tests and benchmarks of the video export (pictures are set against their
// sources with tests/gif/support/GifComposite's Psnr).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pw::testing {

struct DecodedMp4 {
  std::string error;  // empty when the file read whole
  std::string container, video_codec, audio_codec, profile;
  int width = 0, height = 0;
  double fps = 0;
  int frames = 0;
  double video_seconds = 0;  // from the last picture's end
  int sample_rate = 0;
  std::vector<float> sound;  // mono (the first channel)
  // RGB rows top first, for the picture numbers asked for.
  std::map<int, std::vector<std::uint8_t>> pictures;
};

DecodedMp4 DecodeMp4(const std::filesystem::path& file, const std::vector<int>& keep = {});

// The frequency of a steady tone in samples [from, from + count), from its zero crossings.
double ToneFrequency(const std::vector<float>& sound, int rate, std::size_t from,
                     std::size_t count);
// Root mean square of samples [from, from + count).
double Loudness(const std::vector<float>& sound, std::size_t from, std::size_t count);

}  // namespace pw::testing
