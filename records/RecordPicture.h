#pragma once
// The pictures inside records (Base64 text of a PNG) turned into pixels. Records are user files:
// a picture may claim at most kMaxRecordPictureSide x kMaxRecordPictureSide pixels, checked
// before any pixel memory is reserved.

#include <cstdint>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/image/Bitmap.h"
#include "records/RecordLimits.h"

namespace pennywhim {

constexpr std::int64_t kMaxRecordPicturePixels =
    std::int64_t{kMaxRecordPictureSide} * kMaxRecordPictureSide;

pw::Result<pw::Bitmap> DecodeRecordPicture(std::string_view base64_png);

}  // namespace pennywhim
