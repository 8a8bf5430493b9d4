#include "scene/AvatarPicture.h"

#include "records/SlotPicture.h"
#include "records/StagePictures.h"

namespace pennywhim {

pw::Result<pw::Bitmap> DecodeAvatarPicture(std::string_view base64) {
  return DecodePicture(base64, kMaxAvatarPicture);
}

std::shared_ptr<pw::Texture> AvatarPictureTexture(pw::Bitmap picture, std::string base64) {
  auto text = std::make_shared<const std::string>(std::move(base64));
  return std::make_shared<pw::Texture>(std::move(picture),
                                       [text] { return DecodeAvatarPicture(*text); });
}

}  // namespace pennywhim
