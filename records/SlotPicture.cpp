/*
 * Turns the Base64 PNG text of a record into an image small enough for a slot. DecodePicture leads
 * the way: ReadPictureSize looks at the first characters and refuses bad or oversized pictures,
 * then the whole text is decoded and DecodeLimitedPng checks the header again before the codec
 * runs. ShrinkPicture is a separate step that averages a decoded image down to a limit. The
 * functions share no state, so they can run on several threads at once when each has its own data.
 */
#include "records/SlotPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/image/PngCodec.h"
#include "records/Base64.h"

namespace pennywhim {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Each byte is widened to unsigned 32 bits before it is shifted; as a plain int, a first byte of
// 0x80 or more would be shifted into the sign bit. The bytes 0, 0, 1, 0 give 256.
std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

bool Opaque(const pw::Bitmap& rgba) {
  // Looks at each fourth byte from the fourth on, so the bitmap must be RGBA. One alpha below 255
  // settles the answer.
  const auto& d = rgba.data();
  for (std::size_t i = 3; i < d.size(); i += 4)
    if (d[i] != 255) return false;
  return true;
}

}  // namespace

pw::Result<PictureSize> ReadPngSize(std::span<const std::uint8_t> png, PictureSize max) {
  // Signature, IHDR length and type, width, height.
  if (png.size() < 24 || !std::equal(kPngSignature.begin(), kPngSignature.end(), png.begin())) {
    return pw::MakeError("not a PNG");
  }
  // The chunk length sits at bytes 8 to 11 and the type at 12 to 15. An IHDR chunk holds 13 bytes,
  // and a PNG must begin with it, so width and height are then at fixed places.
  if (Be32(png.data() + 8) != 13 || !std::equal(png.begin() + 12, png.begin() + 16, "IHDR")) {
    return pw::MakeError("PNG without a leading IHDR chunk");
  }
  const std::uint32_t w = Be32(png.data() + 16), h = Be32(png.data() + 20);
  if (w == 0 || h == 0) return pw::MakeError("PNG of zero size");
  // Compared as unsigned numbers: a width of 0x80000000 or more cast to int first would turn
  // negative and slip under the limit. After this check both sides fit an int.
  if (w > static_cast<std::uint32_t>(max.width) || h > static_cast<std::uint32_t>(max.height)) {
    return pw::MakeError("PNG of " + std::to_string(w) + " x " + std::to_string(h) +
                         " is larger than pictures may be");
  }
  return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

pw::Result<PictureSize> ReadPictureSize(std::string_view base64, PictureSize max) {
  // 32 characters are the first 24 bytes: exactly the part of the header that holds the size.
  if (base64.size() < 32) return pw::MakeError("picture text too short");
  // 32 characters of 6 bits make 192 bits, which is the 24 bytes ReadPngSize asks for at least.
  auto head = Base64Decode(base64.substr(0, 32));
  if (!head) return head.error();
  return ReadPngSize(*head, max);
}

pw::Result<pw::Bitmap> DecodeLimitedPng(std::span<const std::uint8_t> png, PictureSize max) {
  if (auto size = ReadPngSize(png, max); !size) return size.error();
  // The cast widens the product to 64 bits before the multiplication, so two large sides do not
  // overflow an int.
  return pw::PngCodec::Decode(png, std::int64_t{max.width} * max.height);
}

pw::Result<pw::Bitmap> DecodePicture(std::string_view base64, PictureSize max) {
  // Cheap refusals first: a picture too large is known from its first characters.
  if (auto size = ReadPictureSize(base64, max); !size) return size.error();
  auto png = Base64Decode(base64);
  if (!png) return png.error();
  return DecodeLimitedPng(*png, max);
}

pw::Bitmap ShrinkPicture(const pw::Bitmap& picture, PictureSize max) {
  // Stays empty when the picture already has the layout the loops below expect; src then refers to
  // the caller's picture and no copy is made.
  pw::Bitmap source =
      picture.format() == pw::PixelFormat::Rgba8 && picture.rows() == pw::RowOrder::TopFirst
          ? pw::Bitmap()
          : picture.Converted(pw::PixelFormat::Rgba8).WithRowOrder(pw::RowOrder::TopFirst);
  const pw::Bitmap& src = source.empty() ? picture : source;
  const int sw = src.width(), sh = src.height();
  if (sw == 0 || sh == 0) return {};
  double f = 1;
  if (max.width > 0 && max.height > 0) {
    // The smaller ratio wins, so both sides fit, and 1.0 in the list prevents enlarging. 400 x 300
    // into 100 x 100 gives f = 0.25 and a result of 100 x 75. A limit with a side of zero or less
    // leaves f at 1.
    f = std::min({1.0, static_cast<double>(max.width) / sw, static_cast<double>(max.height) / sh});
  }
  // Rounds up, but takes off a sliver first: a product that rounding error puts just above 100
  // must give 100, not 101, which would break the limit. A very flat picture keeps at least one
  // pixel.
  const int dw = std::max(1, static_cast<int>(std::ceil(sw * f - 1e-6)));
  const int dh = std::max(1, static_cast<int>(std::ceil(sh * f - 1e-6)));
  const bool opaque = Opaque(src);
  const pw::PixelFormat format = opaque ? pw::PixelFormat::Rgb8 : pw::PixelFormat::Rgba8;
  if (dw == sw && dh == sh) return opaque ? src.Converted(format) : src;

  pw::Bitmap out(dw, dh, format);
  const int channels = out.channels();
  const std::uint8_t* in = src.data().data();
  std::uint8_t* o = out.data().data();
  // Premultiplied sums, so transparent pixels lend no colour to the edge of a cut-out.
  std::vector<std::uint64_t> sum(static_cast<std::size_t>(dw) * 4);
  // Column borders, worked out once for all rows: output column x covers the source columns from
  // x0[x] up to x0[x + 1]. Ten columns shrunk to four give the borders 0, 2, 5, 7, 10.
  std::vector<int> x0(dw + 1);
  for (int x = 0; x <= dw; ++x) x0[x] = static_cast<int>(static_cast<long long>(x) * sw / dw);
  for (int y = 0; y < dh; ++y) {
    const int ya = static_cast<int>(static_cast<long long>(y) * sh / dh);
    const int yb = std::max(ya + 1, static_cast<int>(static_cast<long long>(y + 1) * sh / dh));
    std::fill(sum.begin(), sum.end(), 0);
    for (int sy = ya; sy < yb; ++sy) {
      const std::uint8_t* row = in + static_cast<std::size_t>(sy) * sw * 4;
      for (int x = 0; x < dw; ++x) {
        std::uint64_t* s = &sum[static_cast<std::size_t>(x) * 4];
        const int xb = std::max(x0[x] + 1, x0[x + 1]);
        for (int sx = x0[x]; sx < xb; ++sx) {
          const std::uint8_t* p = row + static_cast<std::size_t>(sx) * 4;
          const std::uint32_t a = p[3];
          s[0] += p[0] * a;
          s[1] += p[1] * a;
          s[2] += p[2] * a;
          s[3] += a;
        }
      }
    }
    for (int x = 0; x < dw; ++x) {
      const std::uint64_t* s = &sum[static_cast<std::size_t>(x) * 4];
      // The number of source pixels behind this output pixel. It is at least 1, so the alpha
      // division below is sound.
      const std::uint64_t n = static_cast<std::uint64_t>(std::max(x0[x] + 1, x0[x + 1]) - x0[x]) *
                              static_cast<std::uint64_t>(yb - ya);
      std::uint8_t* d = o + (static_cast<std::size_t>(y) * dw + x) * channels;
      // Dividing by the alpha sum undoes the weighting, and adding half the divisor rounds to
      // nearest. A red of 200 at alpha 255 beside a fully transparent pixel gives 51000 / 255 =
      // 200 with alpha 128. Where all alpha is zero there is nothing to divide by, and the colour
      // is black.
      for (int c = 0; c < 3; ++c)
        d[c] = s[3] ? static_cast<std::uint8_t>((s[c] + s[3] / 2) / s[3]) : 0;
      if (channels == 4) d[3] = static_cast<std::uint8_t>((s[3] + n / 2) / n);
    }
  }
  return out;
}

}  // namespace pennywhim
