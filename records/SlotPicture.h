#pragma once
// Pictures of saved works as the slot strips use them: Base64 text of a PNG (inside a record)
// to an image, with a size limit checked on the PNG header before any pixel memory is taken, and
// shrunk to what a slot shows.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/image/Bitmap.h"
#include "records/RecordLimits.h"

namespace pennywhim {

// Larger sides than this are refused: no picture the app writes comes near it.
inline constexpr int kMaxPictureSide = kMaxRecordPictureSide;

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

inline constexpr PictureSize kMaxPicture{kMaxPictureSide, kMaxPictureSide};

// Width and height from a PNG's signature and IHDR chunk, without decoding; refused when either
// side is over `max`.
pw::Result<PictureSize> ReadPngSize(std::span<const std::uint8_t> png,
                                    PictureSize max = kMaxPicture);
// The size of the PNG inside Base64 text, from its first 32 characters only.
pw::Result<PictureSize> ReadPictureSize(std::string_view base64, PictureSize max = kMaxPicture);

// Decodes a PNG whose sides are at most `max`; larger ones are refused unread, and the codec is
// held to the same number of pixels.
pw::Result<pw::Bitmap> DecodeLimitedPng(std::span<const std::uint8_t> png,
                                        PictureSize max = kMaxPicture);
// Base64 text of a PNG to an RGBA image, top row first: the one way every picture of a record
// (thumbnails, avatar pictures, movie frames) is decoded.
pw::Result<pw::Bitmap> DecodePicture(std::string_view base64, PictureSize max = kMaxPicture);

// An area-averaged copy no larger than `max` (never enlarged, aspect kept); opaque pictures come
// back as RGB, which holds three quarters of the memory.
pw::Bitmap ShrinkPicture(const pw::Bitmap& picture, PictureSize max);

}  // namespace pennywhim
