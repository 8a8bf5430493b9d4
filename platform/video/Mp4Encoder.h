#pragma once
// Writes one MP4 file that phones and messengers play: H.264 pictures (yuv420p, constant frame
// rate) and an AAC mono sound track. Pictures come in as RGBA and are converted once however
// long they are held; a held picture can be laid under a second picture at an opacity (a
// curtain drawn over it), blended in the converted planes. The sound comes as float samples at
// the file's sample rate, handed in as the pictures advance so the two tracks stay interleaved.
//
// The file is written under a temporary name beside the target and renamed over it only once
// the whole file is there; a full disk or a cancelled job leaves no file behind.
//
// The H.264 encoder is the first of libx264, libopenh264 and any other H.264 encoder the system's
// libavcodec opens; without one, MPEG-4 Part 2 in the same file (played by most phones, less
// well by some messengers). `codec()` says which one wrote the file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/Result.h"

namespace pw {

struct Mp4Options {
  int width = 0;  // even numbers; an odd size is rounded down
  int height = 0;
  int fps = 30;
  int threads = 0;   // 0: the encoder decides
  int quality = 23;  // H.264 constant rate factor: lower is better and bigger
  int audio_rate = 48000;
  int audio_bitrate = 64000;
  bool audio = true;  // false: a file without a sound track
};

// A picture for the encoder: RGBA rows.
struct Mp4Picture {
  const std::uint8_t* rgba = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  bool bottom_up = false;
};

class Mp4Encoder {
 public:
  // Opens the encoders and the temporary file for `target`.
  static Result<std::unique_ptr<Mp4Encoder>> Open(const std::filesystem::path& target,
                                                  const Mp4Options& options);
  // The H.264 encoder this system would use, or empty when it has none.
  static std::string H264EncoderName();

  ~Mp4Encoder();
  Mp4Encoder(const Mp4Encoder&) = delete;
  Mp4Encoder& operator=(const Mp4Encoder&) = delete;

  // Converts `picture` (scaled to the file's size when it differs) as the one that is held.
  Status SetPicture(const Mp4Picture& picture);
  // Converts `picture` as the one laid over the held one by Write's `cover`.
  Status SetCover(const Mp4Picture& picture);
  // Writes `count` video frames of the held picture with the cover over it at opacity `cover`
  // (0: not shown, 1: only the cover).
  Status Write(int count, float cover = 0);
  // Hands sound samples in (mono, at the file's rate); they are encoded as whole AAC frames.
  Status WriteSound(const float* samples, std::size_t count);
  // Flushes both encoders, writes the index at the front of the file and renames it over the
  // target. Sound shorter than the pictures is padded with silence.
  Status Finish();

  const std::string& codec() const { return codec_; }
  std::int64_t frames_written() const { return frames_; }
  double seconds_written() const;

  // Test hook: writes fail with "No space left on device" once this many bytes are written.
  void SetSpaceLimitForTesting(std::int64_t bytes);

 private:
  struct State;
  explicit Mp4Encoder(std::unique_ptr<State> state);
  Status Convert(const Mp4Picture& picture, bool cover);
  Status EncodeVideo(bool flush);
  Status EncodeSound(bool flush);
  Status Drain(void* codec, void* stream, bool video);

  std::unique_ptr<State> s_;
  std::string codec_;
  std::int64_t frames_ = 0;
};

}  // namespace pw
