#pragma once
// The picture of a placed avatar, from the Base64 PNG text a record keeps. Outside input: the
// text may be damaged or name a picture far larger than any capture, so the PNG header's size is
// checked against the largest capture before any pixel memory is reserved.
//
// A capture is mostly transparent around the figure: the stage holds only its ink (the smallest
// box of pixels that are not fully transparent) as a trimmed sprite of the whole picture's size,
// which draws the same pixels in a fraction of the memory. What a save writes is the record's text
// as read, so trimming never changes a file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/core/Sprite.h"
#include "platform/core/Texture.h"
#include "platform/image/Bitmap.h"
#include "platform/image/BitmapCut.h"

namespace pennywhim {

// Base64 text → PNG → RGBA through the records' one picture decoder; an error when the text is
// not Base64, not a PNG, or the picture is empty or larger than any capture on a side
// (kMaxAvatarPicture), which is known from the header before any pixel memory is reserved.
pw::Result<pw::Bitmap> DecodeAvatarPicture(std::string_view base64);
// The same picture trimmed to its ink (decoding workers cut it where they decode it).
pw::Result<pw::InkCut> DecodeAvatarInk(std::string_view base64);

// A decoded picture as the sprite a placed avatar shows: its ink on a texture that decodes `base64`
// again when its pixels are wanted after the renderer took them (the Base64 text is far smaller
// than the pixels it holds), placed in the whole picture's size.
std::shared_ptr<pw::Sprite> AvatarPictureSprite(pw::Bitmap picture, std::string base64);
std::shared_ptr<pw::Sprite> AvatarPictureSprite(pw::InkCut picture, std::string base64);

// The Base64 PNG text `picture` shows when AvatarPictureSprite made it (and nothing replaced its
// pixels since); null otherwise. A save writes it as it is instead of encoding the pixels again
// (which would write the ink alone).
const std::string* AvatarPictureSourceText(const pw::Texture& picture);

}  // namespace pennywhim
