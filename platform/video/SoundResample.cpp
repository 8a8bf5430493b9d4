/*
 * Turns mono 16-bit samples into floats, by plain scaling when the two rates agree and otherwise
 * by one libswresample pass followed by a flush of what the filter still holds.
 */
#include "platform/video/SoundResample.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace pw {

Result<std::vector<float>> ResampleMono(const std::int16_t* samples, std::size_t count,
                                        int from_rate, int to_rate) {
  if (from_rate <= 0 || to_rate <= 0) return MakeError("no sample rate");
  std::vector<float> out;
  if (count == 0) return out;
  if (from_rate == to_rate) {
    out.reserve(count);
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    for (std::size_t i = 0; i < count; ++i) out.push_back(samples[i] / 32768.0f);
    return out;
  }
  AVChannelLayout mono;
  av_channel_layout_default(&mono, 1);
  SwrContext* swr = nullptr;
  if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_FLT, to_rate, &mono, AV_SAMPLE_FMT_S16,
                          from_rate, 0, nullptr) < 0 ||
      swr_init(swr) < 0) {
    swr_free(&swr);
    return MakeError("cannot convert the sound's rate");
  }
  // The resampler's estimate is an upper bound, so the buffer starts too large and is cut to the
  // count really made at the end.
  out.resize(static_cast<std::size_t>(swr_get_out_samples(swr, static_cast<int>(count)) + 256));
  const auto* in = reinterpret_cast<const std::uint8_t*>(samples);
  auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
  int made = swr_convert(swr, &dst, static_cast<int>(out.size()), &in, static_cast<int>(count));
  if (made >= 0) {
    // What the filter still holds: the sound's last milliseconds.
    dst = reinterpret_cast<std::uint8_t*>(out.data() + made);
    // Null input asks for the flush; it writes behind the first `made` samples, so only the
    // remaining room is offered.
    const int rest = swr_convert(swr, &dst, static_cast<int>(out.size()) - made, nullptr, 0);
    if (rest > 0) made += rest;
  }
  swr_free(&swr);
  if (made < 0) return MakeError("cannot convert the sound's rate");
  out.resize(static_cast<std::size_t>(made));
  return out;
}

}  // namespace pw
