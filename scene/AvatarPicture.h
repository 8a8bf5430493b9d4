#pragma once
// The picture of a placed avatar, from the Base64 PNG text a record keeps. Outside input: the
// text may be damaged or name a picture far larger than any capture, so the PNG header's size is
// checked against a pixel limit before any pixel memory is reserved.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/core/Texture.h"
#include "platform/image/Bitmap.h"

namespace pennywhim {

// Larger than any capture of the avatar maker on any screen.
inline constexpr int kAvatarPictureMaxSide = 4096;

// Width and height from a PNG's signature and IHDR chunk; an error for anything else.
pw::Result<std::pair<int, int>> PngHeaderSize(std::span<const std::uint8_t> bytes);

// Base64 text → PNG → RGBA; an error when the text is not Base64, not a PNG, or the picture is
// empty or larger than `max_side` on a side.
pw::Result<pw::Bitmap> DecodeAvatarPicture(std::string_view base64,
                                           int max_side = kAvatarPictureMaxSide);

// A decoded picture as a texture that decodes `base64` again when its pixels are wanted after the
// renderer took them (the Base64 text is far smaller than the pixels it holds).
std::shared_ptr<pw::Texture> AvatarPictureTexture(pw::Bitmap picture, std::string base64);

// The Base64 PNG text `picture` shows when AvatarPictureTexture made it (and nothing replaced its
// pixels since); null otherwise. A save writes it as it is instead of encoding the pixels again.
const std::string* AvatarPictureSourceText(const pw::Texture& picture);

}  // namespace pennywhim
