#include "scene/AvatarPicture.h"

#include "records/SlotPicture.h"
#include "records/StagePictures.h"

namespace pennywhim {

pw::Result<pw::Bitmap> DecodeAvatarPicture(std::string_view base64) {
  return DecodePicture(base64, kMaxAvatarPicture);
}

namespace {

// A named source, so the text it decodes can be found again from the texture.
struct DecodeAgain {
  std::shared_ptr<const std::string> text;
  pw::Result<pw::Bitmap> operator()() const { return DecodeAvatarPicture(*text); }
};

}  // namespace

std::shared_ptr<pw::Texture> AvatarPictureTexture(pw::Bitmap picture, std::string base64) {
  return std::make_shared<pw::Texture>(
      std::move(picture), DecodeAgain{std::make_shared<const std::string>(std::move(base64))});
}

const std::string* AvatarPictureSourceText(const pw::Texture& picture) {
  const auto* source = picture.source().target<DecodeAgain>();
  return source && source->text ? source->text.get() : nullptr;
}

}  // namespace pennywhim
