/*
 * Turns Base64 PNG text into a bitmap; a Base64 error gains a prefix, while the PNG decoder's
 * result is returned unchanged.
 */
#include "records/RecordPicture.h"

#include "platform/image/PngCodec.h"
#include "records/Base64.h"

namespace pennywhim {

pw::Result<pw::Bitmap> DecodeRecordPicture(std::string_view base64_png) {
  auto bytes = Base64Decode(base64_png);
  if (!bytes) return pw::MakeError("picture is not Base64: " + bytes.error().message);
  return pw::PngCodec::Decode(*bytes, kMaxRecordPicturePixels);
}

}  // namespace pennywhim
