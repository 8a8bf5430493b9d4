/*
 * Turns an avatar's Base64 text into a trimmed sprite and finds that text again from the sprite's
 * texture. Both sprite overloads end in the InkCut one, which gives the texture a DecodeAgain
 * source holding the text. That source repeats DecodeAvatarInk, so trimming must stay
 * deterministic.
 */
#include "scene/AvatarPicture.h"

#include "records/SlotPicture.h"
#include "records/StagePictures.h"

namespace pennywhim {

pw::Result<pw::Bitmap> DecodeAvatarPicture(std::string_view base64) {
  return DecodePicture(base64, kMaxAvatarPicture);
}

pw::Result<pw::InkCut> DecodeAvatarInk(std::string_view base64) {
  auto picture = DecodeAvatarPicture(base64);
  if (!picture) return picture.error();
  return pw::CutToInk(std::move(picture).value());
}

namespace {

// A named source, so the text it decodes can be found again from the texture. It makes the ink
// again, the pixels the texture holds.
struct DecodeAgain {
  std::shared_ptr<const std::string> text;
  pw::Result<pw::Bitmap> operator()() const {
    auto ink = DecodeAvatarInk(*text);
    if (!ink) return ink.error();
    return std::move(ink->pixels);
  }
};

}  // namespace

std::shared_ptr<pw::Sprite> AvatarPictureSprite(pw::Bitmap picture, std::string base64) {
  return AvatarPictureSprite(pw::CutToInk(std::move(picture)), std::move(base64));
}

std::shared_ptr<pw::Sprite> AvatarPictureSprite(pw::InkCut picture, std::string base64) {
  auto texture = std::make_shared<pw::Texture>(
      std::move(picture.pixels),
      DecodeAgain{std::make_shared<const std::string>(std::move(base64))});
  auto sprite = std::make_shared<pw::Sprite>(std::move(texture));
  // Only the pixels were moved out, so the numbers are still readable. Ink at (5, 8) in a 64 x 128
  // picture gives full_size 64 x 128 and offset (5, 8).
  sprite->full_size = {static_cast<float>(picture.full_width),
                       static_cast<float>(picture.full_height)};
  sprite->offset = {static_cast<float>(picture.x), static_cast<float>(picture.y)};
  return sprite;
}

const std::string* AvatarPictureSourceText(const pw::Texture& picture) {
  // target gives null when the source holds any other callable type.
  const auto* source = picture.source().target<DecodeAgain>();
  return source && source->text ? source->text.get() : nullptr;
}

}  // namespace pennywhim
