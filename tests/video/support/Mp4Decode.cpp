/*
 * Decodes a whole MP4 into plain data that tests can compare, and measures the sound that comes
 * out. DecodeMp4 opens the container, sets up a Decoder for the picture track and one for the
 * sound if there is one, then hands each packet to the decoder its stream index names. After the
 * last packet both decoders are drained, since they may still hold frames. A missing picture track
 * is an error, while a missing sound track only leaves the sound fields empty. ToneFrequency and
 * Loudness work on bare samples and need no file.
 */
#include "tests/video/support/Mp4Decode.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace pw::testing {

namespace {

// Owns its codec context, and freeing a null one is harmless, so a failed or skipped Open needs no
// cleanup. The context has its own copy of the stream's parameters and may outlive the format
// context, as it does in DecodeMp4.
struct Decoder {
  AVCodecContext* ctx = nullptr;
  int stream = -1;
  ~Decoder() { avcodec_free_context(&ctx); }
  bool Open(AVFormatContext* f, AVMediaType type) {
    stream = av_find_best_stream(f, type, -1, -1, nullptr, 0);
    if (stream < 0) return false;
    const AVCodecParameters* par = f->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return false;
    ctx = avcodec_alloc_context3(codec);
    // Also copies the codec's setup data, which MP4 usually keeps in the track header and not in
    // the packets. Without it the decoder could not make sense of them.
    avcodec_parameters_to_context(ctx, par);
    return avcodec_open2(ctx, codec, nullptr) == 0;
  }
};

}  // namespace

DecodedMp4 DecodeMp4(const std::filesystem::path& file, const std::vector<int>& keep) {
  DecodedMp4 out;
  AVFormatContext* format = nullptr;
  // A failed open leaves nothing to close. From here on, every return has to close format first.
  if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) {
    out.error = "cannot open " + file.string();
    return out;
  }
  if (avformat_find_stream_info(format, nullptr) < 0) {
    out.error = "no stream info";
    avformat_close_input(&format);
    return out;
  }
  out.container = format->iformat->name;
  Decoder video, sound;
  if (!video.Open(format, AVMEDIA_TYPE_VIDEO)) {
    out.error = "no picture track";
    avformat_close_input(&format);
    return out;
  }
  const bool has_sound = sound.Open(format, AVMEDIA_TYPE_AUDIO);
  const AVStream* vs = format->streams[video.stream];
  out.video_codec = avcodec_get_name(vs->codecpar->codec_id);
  // The name is null for a profile libavcodec doesn't know, and a std::string must not be assigned
  // null.
  if (const char* p = avcodec_profile_name(vs->codecpar->codec_id, vs->codecpar->profile))
    out.profile = p;
  out.width = vs->codecpar->width;
  out.height = vs->codecpar->height;
  out.fps = av_q2d(vs->avg_frame_rate);
  if (has_sound) {
    out.audio_codec = avcodec_get_name(format->streams[sound.stream]->codecpar->codec_id);
    out.sample_rate = sound.ctx->sample_rate;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* rgb = nullptr;
  std::int64_t last_end = 0;
  // Takes out all the frames the decoder has ready. One packet may yield none or several, because
  // pictures can be held back for reordering, so the loop runs until the decoder has no more to
  // give.
  auto take = [&](Decoder& d, bool is_video) {
    while (avcodec_receive_frame(d.ctx, frame) == 0) {
      if (is_video) {
        const AVRational tb = vs->time_base;
        // Counted in ticks of the stream's time base. At 30 fps the 60th picture starts at 59/30 s
        // and its own duration brings the end to 2 s.
        const std::int64_t end = frame->best_effort_timestamp + frame->pkt_duration;
        if (end > last_end) last_end = end;
        // Numbers follow the order frames leave the decoder, which is display order, not the order
        // of packets in the file.
        const int n = out.frames++;
        // A number past the last picture never matches and so gets no entry in pictures.
        for (int k : keep) {
          if (k != n) continue;
          // Reuses the converter while size and pixel format stay the same and replaces it if they
          // change; the last one is freed at the end.
          rgb = sws_getCachedContext(rgb, frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), frame->width,
                                     frame->height, AV_PIX_FMT_RGB24,
                                     SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
          std::vector<std::uint8_t>& pixels = out.pictures[n];
          pixels.resize(static_cast<std::size_t>(frame->width) * frame->height * 3);
          std::uint8_t* dst[1] = {pixels.data()};
          int stride[1] = {frame->width * 3};
          sws_scale(rgb, frame->data, frame->linesize, 0, frame->height, dst, stride);
        }
        (void)tb;
      } else {
        const float* ch0 = reinterpret_cast<const float*>(frame->data[0]);
        if (frame->format == AV_SAMPLE_FMT_FLTP || frame->format == AV_SAMPLE_FMT_FLT) {
          // Interleaved floats need a step over the other channels: in stereo the first channel is
          // at 0, 2, 4. Planar data holds that channel alone in data[0], so the step is 1.
          const int step = frame->format == AV_SAMPLE_FMT_FLT ? frame->ch_layout.nb_channels : 1;
          for (int i = 0; i < frame->nb_samples; ++i) out.sound.push_back(ch0[i * step]);
        }
      }
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == video.stream) {
      avcodec_send_packet(video.ctx, packet);
      take(video, true);
    } else if (has_sound && packet->stream_index == sound.stream) {
      avcodec_send_packet(sound.ctx, packet);
      take(sound, false);
    }
    av_packet_unref(packet);
  }
  // A null packet tells the decoder that the input has ended, so it releases the pictures it still
  // holds. Without it, the last ones would be missing from the count and the length.
  avcodec_send_packet(video.ctx, nullptr);
  take(video, true);
  if (has_sound) {
    avcodec_send_packet(sound.ctx, nullptr);
    take(sound, false);
  }
  // vs belongs to format, so its time base has to be read before the close below.
  out.video_seconds = static_cast<double>(last_end) * av_q2d(vs->time_base);
  sws_freeContext(rgb);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&format);
  return out;
}

double ToneFrequency(const std::vector<float>& sound, int rate, std::size_t from,
                     std::size_t count) {
  if (rate <= 0 || from >= sound.size()) return 0;
  // Shortens a window that runs past the end; the check above ensures at least one sample is left.
  count = std::min(count, sound.size() - from);
  // Upward crossings of zero, with a little hysteresis against noise near silence.
  int crossings = 0;
  std::size_t first = 0, last = 0;
  bool below = sound[from] < 0;
  for (std::size_t i = from + 1; i < from + count; ++i) {
    if (below && sound[i] > 0.01f) {
      below = false;
      if (crossings++ == 0) first = i;
      last = i;
    } else if (!below && sound[i] < -0.01f) {
      below = true;
    }
  }
  // A single crossing bounds no whole period, and with first equal to last the division below
  // would be by zero.
  if (crossings < 2) return 0;
  // N crossings enclose N - 1 periods: 11 crossings spread over 1000 samples at 48000 give 10 *
  // 48000 / 1000 = 480 Hz.
  return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

double Loudness(const std::vector<float>& sound, std::size_t from, std::size_t count) {
  double sum = 0;
  std::size_t n = 0;
  // n counts only the samples really read, so a window cut off by the end isn't averaged as if the
  // rest were silence. An empty one gives 0.
  for (std::size_t i = from; i < from + count && i < sound.size(); ++i, ++n)
    sum += static_cast<double>(sound[i]) * sound[i];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

}  // namespace pw::testing
