#pragma once
// The picture of a placed avatar, from the Base64 PNG text a record keeps. Outside input: the
// text may be damaged or name a picture far larger than any capture, so the PNG header's size is
// checked against the largest capture before any pixel memory is reserved.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/core/Texture.h"
#include "platform/image/Bitmap.h"

namespace pennywhim {

// Base64 text → PNG → RGBA through the records' one picture decoder; an error when the text is
// not Base64, not a PNG, or the picture is empty or larger than any capture on a side
// (kMaxAvatarPicture), which is known from the header before any pixel memory is reserved.
pw::Result<pw::Bitmap> DecodeAvatarPicture(std::string_view base64);

// A decoded picture as a texture that decodes `base64` again when its pixels are wanted after the
// renderer took them (the Base64 text is far smaller than the pixels it holds).
std::shared_ptr<pw::Texture> AvatarPictureTexture(pw::Bitmap picture, std::string base64);

// The Base64 PNG text `picture` shows when AvatarPictureTexture made it (and nothing replaced its
// pixels since); null otherwise. A save writes it as it is instead of encoding the pixels again.
const std::string* AvatarPictureSourceText(const pw::Texture& picture);

}  // namespace pennywhim
