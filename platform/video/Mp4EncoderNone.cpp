// A build without FFmpeg's libraries (the web build): no MP4 can be written, and every call says
// so, so a movie's video save ends with its failure notice instead of a file that is not there.
#include "platform/video/Mp4Encoder.h"
#include "platform/video/SoundResample.h"

namespace pw {

struct Mp4Encoder::State {};

namespace {
Error NoEncoder() { return MakeError("this build has no video encoder"); }
}  // namespace

std::string Mp4Encoder::H264EncoderName() { return {}; }

Result<std::unique_ptr<Mp4Encoder>> Mp4Encoder::Open(const std::filesystem::path&,
                                                     const Mp4Options&) {
  return NoEncoder();
}

Mp4Encoder::Mp4Encoder(std::unique_ptr<State> state) : s_(std::move(state)) {}
Mp4Encoder::~Mp4Encoder() = default;
void Mp4Encoder::SetSpaceLimitForTesting(std::int64_t) {}
double Mp4Encoder::seconds_written() const { return 0; }
Status Mp4Encoder::SetPicture(const Mp4Picture&) { return NoEncoder(); }
Status Mp4Encoder::SetCover(const Mp4Picture&) { return NoEncoder(); }
Status Mp4Encoder::Write(int, float) { return NoEncoder(); }
Status Mp4Encoder::WriteSound(const float*, std::size_t) { return NoEncoder(); }
Status Mp4Encoder::Finish() { return NoEncoder(); }

Result<std::vector<float>> ResampleMono(const std::int16_t*, std::size_t, int, int) {
  return NoEncoder();
}

}  // namespace pw
