#include "scene/AvatarPicture.h"

#include <array>
#include <string>

#include "platform/image/PngCodec.h"
#include "records/Base64.h"

namespace pennywhim {

pw::Result<std::pair<int, int>> PngHeaderSize(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                                          '\r', '\n', 0x1a, '\n'};
  // Signature, then the first chunk: length 13, type "IHDR", width and height big-endian.
  if (bytes.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()) ||
      std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") {
    return pw::MakeError("not a PNG picture");
  }
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
  };
  const std::uint32_t w = be32(16), h = be32(20);
  if (w > 0x7fffffffu || h > 0x7fffffffu) return pw::MakeError("PNG size out of range");
  return std::pair<int, int>{static_cast<int>(w), static_cast<int>(h)};
}

pw::Result<pw::Bitmap> DecodeAvatarPicture(std::string_view base64, int max_side) {
  auto bytes = Base64Decode(base64);
  if (!bytes) return bytes.error();
  auto size = PngHeaderSize(*bytes);
  if (!size) return size.error();
  const auto [w, h] = *size;
  if (w <= 0 || h <= 0) return pw::MakeError("empty avatar picture");
  if (w > max_side || h > max_side) {
    return pw::MakeError("avatar picture of " + std::to_string(w) + " x " + std::to_string(h) +
                         " is larger than " + std::to_string(max_side) + " on a side");
  }
  return pw::PngCodec::Decode(*bytes);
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
