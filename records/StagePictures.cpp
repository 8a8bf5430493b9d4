/*
 * Adds up the pixels of a record's avatar pictures from their headers, with nothing decoded. Both
 * public functions hand a visitor to the same walk over the pictures; the sum passes over an
 * oversized picture, while the check ends the walk there with an error.
 */
#include "records/StagePictures.h"

#include <algorithm>
#include <string>

namespace pennywhim {
namespace {

// Calls `visit` with each readable header size; stops at the first error it returns.
template <typename Visit>
pw::Status EachPicture(const SSaveData& record, int avatars, Visit visit) {
  // A negative count visits nothing and a count past the array stops at its end: 20 avatars with
  // 12 pictures visits 0 to 11.
  const long long n = std::min<long long>(std::max(avatars, 0), record.SAvatarImage.size());
  for (long long i = 0; i < n; ++i) {
    const auto& text = record.SAvatarImage[static_cast<std::size_t>(i)];
    if (!text) continue;
    // The header within the codec's own range, so an oversized picture is told apart from noise.
    auto size = ReadPictureSize(*text, {1 << 30, 1 << 30});
    if (!size) continue;
    if (pw::Status s = visit(static_cast<int>(i), *size); !s) return s;
  }
  return pw::Status::Ok();
}

bool WithinCapture(PictureSize size) {
  return size.width <= kMaxAvatarPicture.width && size.height <= kMaxAvatarPicture.height;
}

}  // namespace

long long StagePixels(const SSaveData& record, int avatars) {
  long long pixels = 0;
  (void)EachPicture(record, avatars, [&](int, PictureSize size) {
    if (WithinCapture(size)) pixels += static_cast<long long>(size.width) * size.height;
    return pw::Status::Ok();
  });
  return pixels;
}

pw::Status CheckStagePictures(const SSaveData& record, int avatars) {
  long long pixels = 0;
  return EachPicture(record, avatars, [&](int i, PictureSize size) -> pw::Status {
    if (!WithinCapture(size)) {
      return pw::MakeError("avatar picture " + std::to_string(i) + " of " +
                           std::to_string(size.width) + " x " + std::to_string(size.height) +
                           " is larger than any capture");
    }
    pixels += static_cast<long long>(size.width) * size.height;
    // The budget itself still passes: four pictures of 2160 x 3840 make 8,294,400 pixels each,
    // exactly 33,177,600 together, and one more pixel is refused.
    if (pixels > kStagePixelBudget) {
      return pw::MakeError("the avatar pictures hold more than " +
                           std::to_string(kStagePixelBudget) + " pixels together");
    }
    return pw::Status::Ok();
  });
}

}  // namespace pennywhim
