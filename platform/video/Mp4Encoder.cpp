/*
 * Encodes held pictures and mono sound into an MP4 file through FFmpeg. SetPicture and SetCover
 * convert RGBA into YUV planes, Write sends the held picture, or its blend with the cover, for a
 * number of frames, and WriteSound queues samples until they fill an encoder frame. Both tracks
 * pass through Drain, which moves packets from an encoder to the muxer. Everything goes to a
 * temporary file beside the target; Finish pads the sound, flushes both encoders, closes the file
 * and renames it. An encoder destroyed before Finish succeeds removes the temporary file.
 */
#include "platform/video/Mp4Encoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace pw {

namespace fs = std::filesystem;

namespace {

Error AvError(const std::string& what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return MakeError(what + ": " + text);
}

// The encoders tried in order; the first one that opens writes the pictures.
struct Candidate {
  const char* name;  // null: any encoder of `id`
  AVCodecID id;
};
// The null name accepts whatever H.264 encoder the library offers once the two named ones have
// failed; MPEG-4 comes last, used only when no H.264 encoder opens.
constexpr Candidate kVideoEncoders[] = {{"libx264", AV_CODEC_ID_H264},
                                        {"libopenh264", AV_CODEC_ID_H264},
                                        {nullptr, AV_CODEC_ID_H264},
                                        {"mpeg4", AV_CODEC_ID_MPEG4}};

// Staying in the target's folder keeps the final rename within one file system. Process id and
// counter keep names apart between processes and between encoders of one process: for clip.mp4,
// process 41 and the first call, the name is .clip.mp4.41-0.part.
fs::path TemporaryBeside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  return target.parent_path() /
         ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
          std::to_string(counter.fetch_add(1)) + ".part");
}

}  // namespace

// Owns every FFmpeg object of one file. Open fills it step by step and may return at any point, so
// the destructor has to cope with members that are still null.
struct Mp4Encoder::State {
  Mp4Options options;
  fs::path target, temporary;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* sound_stream = nullptr;
  // The picture that Write repeats until SetPicture replaces it.
  AVFrame* held = nullptr;
  AVFrame* cover = nullptr;
  // Scratch for the blend, so that held and cover stay intact for the next Write with another
  // cover value.
  AVFrame* mix = nullptr;
  AVFrame* sound_frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  bool has_cover = false;
  bool file_open = false;
  bool finished = false;
  std::vector<float> pending;  // sound not yet a whole AAC frame
  std::int64_t sound_pts = 0;  // samples handed to the sound encoder
  // Highest file position allowed, in bytes; negative means no limit.
  std::int64_t space_limit = -1;

  ~State() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&sound_frame);
    av_frame_free(&mix);
    av_frame_free(&cover);
    av_frame_free(&held);
    avcodec_free_context(&sound);
    avcodec_free_context(&video);
    if (format) {
      // The I/O context is closed first, because freeing the format context does not close it.
      if (file_open) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    // Until Finish has renamed the file, what lies under the temporary name is incomplete and is
    // deleted.
    if (!finished && !temporary.empty()) {
      std::error_code ec;
      fs::remove(temporary, ec);
    }
  }
};

namespace {

AVFrame* PictureFrame(int width, int height) {
  AVFrame* f = av_frame_alloc();
  if (!f) return nullptr;
  f->format = AV_PIX_FMT_YUV420P;
  f->width = width;
  f->height = height;
  // av_frame_free also sets f to null, so a failed allocation returns null like the one above.
  if (av_frame_get_buffer(f, 0) < 0) av_frame_free(&f);
  return f;
}

// Opens the first candidate encoder that accepts the file's settings.
AVCodecContext* OpenVideoEncoder(const Mp4Options& o, bool global_header, std::string* name) {
  for (const Candidate& c : kVideoEncoders) {
    const AVCodec* codec =
        c.name ? avcodec_find_encoder_by_name(c.name) : avcodec_find_encoder(c.id);
    if (!codec || codec->id != c.id) continue;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx) continue;
    ctx->width = o.width;
    ctx->height = o.height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, which is why Write can use the plain frame count as the timestamp.
    ctx->time_base = AVRational{1, o.fps};
    ctx->framerate = AVRational{o.fps, 1};
    ctx->sample_aspect_ratio = AVRational{1, 1};
    // The converter uses the BT.601 matrix on the limited range; the file says so.
    ctx->colorspace = AVCOL_SPC_SMPTE170M;
    ctx->color_range = AVCOL_RANGE_MPEG;
    // 0 lets the library choose the number of threads; negative requests become 0.
    ctx->thread_count = std::max(0, o.threads);
    // A still picture is held for seconds: a key frame every few seconds keeps seeking quick
    // without paying for a whole picture each second.
    ctx->gop_size = 5 * o.fps;
    // MP4 keeps the codec parameters in the file header instead of repeating them in the stream.
    // The flag has an effect only if set before avcodec_open2.
    if (global_header) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec->id == AV_CODEC_ID_H264) {
      // An encoder without one of these private options returns an error that is ignored here, and
      // it opens with its own defaults instead.
      av_opt_set(ctx->priv_data, "preset", "veryfast", 0);
      av_opt_set(ctx->priv_data, "profile", "high", 0);
      av_opt_set_double(ctx->priv_data, "crf", o.quality, 0);
    } else {
      ctx->bit_rate = 4'000'000;
      ctx->max_b_frames = 0;
    }
    if (avcodec_open2(ctx, codec, nullptr) == 0) {
      *name = codec->name;
      return ctx;
    }
    // A context that failed to open is not reused; the next candidate starts with a fresh one.
    avcodec_free_context(&ctx);
  }
  return nullptr;
}

}  // namespace

// Finds the first H.264 encoder the library knows without opening it, whereas Open records the
// name of the encoder that really opened. Empty when there is none.
std::string Mp4Encoder::H264EncoderName() {
  for (const Candidate& c : kVideoEncoders) {
    if (c.id != AV_CODEC_ID_H264) continue;
    const AVCodec* codec =
        c.name ? avcodec_find_encoder_by_name(c.name) : avcodec_find_encoder(c.id);
    if (codec) return codec->name;
  }
  return {};
}

// Sets up encoders, tracks and frames before creating the file, so a missing encoder leaves
// nothing on disk. Every early return destroys the state, which frees what was built so far.
Result<std::unique_ptr<Mp4Encoder>> Mp4Encoder::Open(const fs::path& target,
                                                     const Mp4Options& requested) {
  // The libraries' own chatter (encoder statistics, the muxer's passes) stays out of the log;
  // what fails comes back as an error.
  av_log_set_level(AV_LOG_ERROR);
  Mp4Options o = requested;
  // YUV 4:2:0 stores colour at half the width and height, so both sizes are rounded down to even:
  // 641 becomes 640, and 1 becomes 0, which the check below refuses.
  o.width &= ~1;
  o.height &= ~1;
  if (o.width <= 0 || o.height <= 0) return MakeError("no picture size");
  if (o.fps <= 0 || o.audio_rate <= 0) return MakeError("no frame or sample rate");
  auto s = std::make_unique<State>();
  s->options = o;
  s->target = target;
  s->temporary = TemporaryBeside(target);
  const std::string temp = s->temporary.string();
  // The format is named outright because the temporary name ends in .part, from which it could not
  // be guessed.
  if (int err = avformat_alloc_output_context2(&s->format, nullptr, "mp4", temp.c_str()); err < 0)
    return AvError("cannot make an MP4 file", err);
  const bool global_header = (s->format->oformat->flags & AVFMT_GLOBALHEADER) != 0;

  std::string codec_name;
  s->video = OpenVideoEncoder(o, global_header, &codec_name);
  if (!s->video) return MakeError("this system has no video encoder for MP4");
  s->video_stream = avformat_new_stream(s->format, nullptr);
  if (!s->video_stream) return MakeError("cannot add the picture track");
  // Only a wish: writing the header may choose another time base for the stream, so Drain converts
  // the timestamps.
  s->video_stream->time_base = s->video->time_base;
  avcodec_parameters_from_context(s->video_stream->codecpar, s->video);

  if (o.audio) {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) return MakeError("this system has no AAC encoder");
    s->sound = avcodec_alloc_context3(aac);
    if (!s->sound) return MakeError("out of memory");
    s->sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    s->sound->sample_rate = o.audio_rate;
    av_channel_layout_default(&s->sound->ch_layout, 1);
    s->sound->bit_rate = o.audio_bitrate;
    s->sound->time_base = AVRational{1, o.audio_rate};
    if (global_header) s->sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int err = avcodec_open2(s->sound, aac, nullptr); err < 0)
      return AvError("cannot open the AAC encoder", err);
    s->sound_stream = avformat_new_stream(s->format, nullptr);
    if (!s->sound_stream) return MakeError("cannot add the sound track");
    s->sound_stream->time_base = s->sound->time_base;
    avcodec_parameters_from_context(s->sound_stream->codecpar, s->sound);
    s->sound_frame = av_frame_alloc();
    if (!s->sound_frame) return MakeError("out of memory");
    s->sound_frame->format = AV_SAMPLE_FMT_FLTP;
    s->sound_frame->sample_rate = o.audio_rate;
    av_channel_layout_default(&s->sound_frame->ch_layout, 1);
    // A frame size of 0 means the encoder takes any number of samples; 1024 then serves as the
    // block size.
    s->sound_frame->nb_samples = s->sound->frame_size > 0 ? s->sound->frame_size : 1024;
    if (av_frame_get_buffer(s->sound_frame, 0) < 0) return MakeError("out of memory");
  }

  s->held = PictureFrame(o.width, o.height);
  s->cover = PictureFrame(o.width, o.height);
  s->mix = PictureFrame(o.width, o.height);
  s->packet = av_packet_alloc();
  if (!s->held || !s->cover || !s->mix || !s->packet) return MakeError("out of memory");

  if (int err = avio_open(&s->format->pb, temp.c_str(), AVIO_FLAG_WRITE); err < 0)
    return AvError("cannot create '" + temp + "'", err);
  // Set as soon as the file is open, so that the destructor closes it if the header fails.
  s->file_open = true;
  AVDictionary* muxing = nullptr;
  // The index goes to the front once the file is complete: a phone starts playing a shared file
  // before it has read it all.
  av_dict_set(&muxing, "movflags", "+faststart", 0);
  const int err = avformat_write_header(s->format, &muxing);
  // The muxer leaves options it did not use in the dictionary, so it is freed on success and
  // failure alike.
  av_dict_free(&muxing);
  if (err < 0) return AvError("cannot write '" + temp + "'", err);

  std::unique_ptr<Mp4Encoder> encoder(new Mp4Encoder(std::move(s)));
  encoder->codec_ = std::move(codec_name);
  return encoder;
}

Mp4Encoder::Mp4Encoder(std::unique_ptr<State> state) : s_(std::move(state)) {}

Mp4Encoder::~Mp4Encoder() = default;

// Makes Drain fail as a full disk would once the file position passes this many bytes.
void Mp4Encoder::SetSpaceLimitForTesting(std::int64_t bytes) { s_->space_limit = bytes; }

double Mp4Encoder::seconds_written() const {
  return static_cast<double>(frames_) / s_->options.fps;
}

// Scales a picture to the file's size and stores it as held picture or cover. Width and height are
// scaled separately, so a picture of another shape is stretched. The stride may exceed four bytes
// per pixel, for padded rows, but not fall below it.
Status Mp4Encoder::Convert(const Mp4Picture& p, bool as_cover) {
  if (!p.rgba || p.width <= 0 || p.height <= 0 || p.stride < static_cast<std::size_t>(p.width) * 4)
    return MakeError("not a picture");
  AVFrame* out = as_cover ? s_->cover : s_->held;
  // The encoder may still hold the last frame made from these planes.
  if (av_frame_make_writable(out) < 0) return MakeError("out of memory");
  // Reuses the scaler while the sizes stay the same; otherwise the old one is freed and a new one
  // returned, so the result must replace the stored pointer.
  s_->scaler = sws_getCachedContext(
      s_->scaler, p.width, p.height, AV_PIX_FMT_RGBA, out->width, out->height, AV_PIX_FMT_YUV420P,
      SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
  if (!s_->scaler) return MakeError("cannot convert the picture");
  const std::uint8_t* first = p.rgba;
  int stride = static_cast<int>(p.stride);
  // Bottom-up pictures are read from their last row with a negative step: with 4 rows of 40 bytes,
  // reading starts at byte 120 and goes back 40 each row.
  if (p.bottom_up) {
    first = p.rgba + static_cast<std::size_t>(p.height - 1) * p.stride;
    stride = -stride;
  }
  const std::uint8_t* const planes[1] = {first};
  const int strides[1] = {stride};
  sws_scale(s_->scaler, planes, strides, 0, p.height, out->data, out->linesize);
  if (as_cover) s_->has_cover = true;
  return Status::Ok();
}

Status Mp4Encoder::SetPicture(const Mp4Picture& picture) { return Convert(picture, false); }

Status Mp4Encoder::SetCover(const Mp4Picture& picture) { return Convert(picture, true); }

// Takes out all packets the encoder has ready and hands them to the muxer. It is called after each
// frame sent, and again after the null frame that ends a track.
Status Mp4Encoder::Drain(void* codec_ptr, void* stream_ptr, bool video) {
  auto* codec = static_cast<AVCodecContext*>(codec_ptr);
  auto* stream = static_cast<AVStream*>(stream_ptr);
  for (;;) {
    int err = avcodec_receive_packet(codec, s_->packet);
    // EAGAIN means the encoder wants more input first, EOF that it has been flushed completely;
    // neither is a failure.
    if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return Status::Ok();
    if (err < 0)
      return AvError(video ? "cannot encode the pictures" : "cannot encode the sound", err);
    // Every picture lasts one frame; without it the file's last picture would have no length.
    if (video && s_->packet->duration <= 0) s_->packet->duration = 1;
    // From encoder ticks to stream ticks: with 1/30 and 1/15360, timestamp 3 becomes 1536.
    av_packet_rescale_ts(s_->packet, codec->time_base, stream->time_base);
    s_->packet->stream_index = stream->index;
    // The muxer takes over the packet's data and leaves the packet blank, ready for the next
    // round. It may hold packets back to put both tracks in time order.
    err = av_interleaved_write_frame(s_->format, s_->packet);
    if (err < 0) return AvError("cannot write '" + s_->temporary.string() + "'", err);
    // Writes are buffered, so a disk error can show up here rather than in the result of the call
    // above.
    if (s_->format->pb->error < 0)
      return AvError("cannot write '" + s_->temporary.string() + "'", s_->format->pb->error);
    if (s_->space_limit >= 0 && avio_tell(s_->format->pb) > s_->space_limit)
      return AvError("cannot write '" + s_->temporary.string() + "'", AVERROR(ENOSPC));
  }
}

// Appends the held picture for count frames, with the cover laid over it at a strength from 0 to
// 1. The blend is made once per call, so a fade takes one call for each step. Without a cover the
// held picture goes out alone.
Status Mp4Encoder::Write(int count, float cover) {
  if (s_->finished) return MakeError("the file is finished");
  AVFrame* frame = s_->held;
  if (cover > 0 && s_->has_cover) {
    if (av_frame_make_writable(s_->mix) < 0) return MakeError("out of memory");
    // Strength in 256ths; the two weights add up to 256, so no pixel can overflow. At 0.5, a is
    // 128, and 100 under 200 gives (12800 + 25600 + 128) >> 8 = 150. At 256 the cover replaces the
    // picture exactly.
    const int a = std::clamp(static_cast<int>(cover * 256 + 0.5f), 0, 256);
    for (int plane = 0; plane < 3; ++plane) {
      // Planes 1 and 2 hold colour at half size in both directions.
      const int w = plane ? (s_->held->width + 1) / 2 : s_->held->width;
      const int h = plane ? (s_->held->height + 1) / 2 : s_->held->height;
      for (int y = 0; y < h; ++y) {
        const std::uint8_t* under = s_->held->data[plane] + y * s_->held->linesize[plane];
        const std::uint8_t* over = s_->cover->data[plane] + y * s_->cover->linesize[plane];
        std::uint8_t* out = s_->mix->data[plane] + y * s_->mix->linesize[plane];
        for (int x = 0; x < w; ++x)
          out[x] = static_cast<std::uint8_t>((under[x] * (256 - a) + over[x] * a + 128) >> 8);
      }
    }
    frame = s_->mix;
  }
  for (int i = 0; i < count; ++i) {
    frame->pts = frames_;
    if (int err = avcodec_send_frame(s_->video, frame); err < 0)
      return AvError("cannot encode the pictures", err);
    // Counted before draining: the encoder has accepted the frame, so its timestamp is taken even
    // if writing the packet fails.
    ++frames_;
    if (Status st = Drain(s_->video, s_->video_stream, true); !st) return st;
  }
  return Status::Ok();
}

// Sends the queued samples in blocks of the encoder's frame size. With 2500 samples and blocks of
// 1024, two go out and 452 stay queued; with flush, a third follows, filled up with 572 zeros.
Status Mp4Encoder::EncodeSound(bool flush) {
  if (!s_->sound) return Status::Ok();
  AVFrame* f = s_->sound_frame;
  const std::size_t size = static_cast<std::size_t>(f->nb_samples);
  std::size_t used = 0;
  while (s_->pending.size() - used >= size || (flush && used < s_->pending.size())) {
    // The encoder may still refer to the buffer of the previous block.
    if (av_frame_make_writable(f) < 0) return MakeError("out of memory");
    auto* out = reinterpret_cast<float*>(f->data[0]);
    const std::size_t n = std::min(size, s_->pending.size() - used);
    std::copy_n(s_->pending.begin() + static_cast<std::ptrdiff_t>(used), n, out);
    std::fill(out + n, out + size, 0.0f);  // the last frame is padded with silence
    used += n;
    f->pts = s_->sound_pts;
    // Counts whole blocks, padding included, so timestamps run on without gaps.
    s_->sound_pts += static_cast<std::int64_t>(size);
    if (int err = avcodec_send_frame(s_->sound, f); err < 0)
      return AvError("cannot encode the sound", err);
    if (Status st = Drain(s_->sound, s_->sound_stream, false); !st) return st;
  }
  s_->pending.erase(s_->pending.begin(), s_->pending.begin() + static_cast<std::ptrdiff_t>(used));
  return Status::Ok();
}

// Queues mono float samples. In a file without a sound track they are dropped and the call still
// succeeds, so callers need not ask first.
Status Mp4Encoder::WriteSound(const float* samples, std::size_t count) {
  if (s_->finished) return MakeError("the file is finished");
  if (!s_->sound) return Status::Ok();
  s_->pending.insert(s_->pending.end(), samples, samples + count);
  return EncodeSound(false);
}

// The order matters: both encoders are emptied before the trailer, the trailer is written before
// the file closes, and the rename comes last.
Status Mp4Encoder::Finish() {
  if (s_->finished) return MakeError("the file is finished");
  if (s_->sound) {
    // Silence up to the end of the pictures, so the sound track is as long as the video.
    const std::int64_t wanted = frames_ * s_->options.audio_rate / s_->options.fps - s_->sound_pts -
                                static_cast<std::int64_t>(s_->pending.size());
    if (wanted > 0) s_->pending.insert(s_->pending.end(), static_cast<std::size_t>(wanted), 0.0f);
    if (Status st = EncodeSound(true); !st) return st;
    // A null frame marks the end of the track and makes the encoder release the packets it was
    // holding back.
    if (int err = avcodec_send_frame(s_->sound, nullptr); err < 0)
      return AvError("cannot encode the sound", err);
    if (Status st = Drain(s_->sound, s_->sound_stream, false); !st) return st;
  }
  if (int err = avcodec_send_frame(s_->video, nullptr); err < 0)
    return AvError("cannot encode the pictures", err);
  if (Status st = Drain(s_->video, s_->video_stream, true); !st) return st;
  if (int err = av_write_trailer(s_->format); err < 0)
    return AvError("cannot write '" + s_->temporary.string() + "'", err);
  if (s_->format->pb->error < 0)
    return AvError("cannot write '" + s_->temporary.string() + "'", s_->format->pb->error);
  // Closing writes out the last buffered bytes, so its result counts as much as that of any write.
  if (int err = avio_closep(&s_->format->pb); err < 0)
    return AvError("cannot write '" + s_->temporary.string() + "'", err);
  s_->file_open = false;
  // On the disk before it takes the target's name: a crash leaves the old file or the new one.
  const int fd = ::open(s_->temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    // Saved at once, since close may overwrite errno.
    const int e = errno;
    if (fd >= 0) ::close(fd);
    return MakeError("cannot flush '" + s_->temporary.string() +
                     "': " + std::system_category().message(e));
  }
  ::close(fd);
  std::error_code ec;
  fs::rename(s_->temporary, s_->target, ec);
  if (ec) return MakeError("cannot name '" + s_->target.string() + "': " + ec.message());
  // Set only after the rename; from then on Write, WriteSound and a second Finish are refused.
  s_->finished = true;
  return Status::Ok();
}

}  // namespace pw
