// libFuzzer entry: our own row reader against libspng on the same bytes, for the kinds our reader
// takes (8-bit RGB and RGBA, not interlaced). Both must give the same pixels or both refuse, and
// parts of a picture read row by row are crops of it. Built twice, with the SIMD filters and
// with the scalar ones ARM runs.

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "platform/image/BitmapCut.h"
#include "platform/image/PngCodec.h"
#include "platform/image/PngLimits.h"
#include "platform/image/PngRows.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Small pictures only: the fuzzer's time goes to the chunks and the filters, not to memory.
constexpr std::int64_t kMaxPixels = 1 << 16;

// libspng's pixels, behind the same size gate the app puts before it.
std::optional<Bytes> Reference(std::span<const std::uint8_t> png, const pw::PngRows::Header& h) {
  const int channels = h.colour_type == 6 ? 4 : 3;
  const std::uint64_t filtered = std::uint64_t{h.height} * (std::uint64_t{h.width} * channels + 1);
  if (!pw::CheckPngSize(h.width, h.height, filtered, png.size(), kMaxPixels)) return std::nullopt;
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  spng_set_png_buffer(ctx, png.data(), png.size());
  std::optional<Bytes> out;
  std::size_t size = 0;
  if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
    Bytes pixels(size);
    if (spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0) {
      out = std::move(pixels);
    }
  }
  spng_ctx_free(ctx);
  return out;
}

// Whether the file is damaged where libspng may not look: a chunk from the header to IEND whose
// CRC fails or that is cut short, no IEND, or image data that zlib does not inflate cleanly to
// the end of its stream (its checksum included). libspng stops reading where the picture is
// complete, so it takes such a file when the damage lies past the last row; our reader checks
// every chunk it reads whole and reads the stream to its end, and refuses it. Such a refusal of
// ours is no difference.
bool DamagedPastTheLastRow(std::span<const std::uint8_t> png) {
  const auto be32 = [&](std::size_t at) {
    return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 |
           std::uint32_t{png[at + 2]} << 8 | std::uint32_t{png[at + 3]};
  };
  Bytes image_data;
  bool in_image_data = false, image_data_done = false;
  for (std::size_t at = 8;;) {
    if (at + 12 > png.size()) return true;
    const std::uint32_t length = be32(at);
    if (length > png.size() - at - 12) return true;
    const auto crc = static_cast<std::uint32_t>(
        ::crc32(::crc32(0, nullptr, 0), png.data() + at + 4, length + 4));
    if (crc != be32(at + 8 + length)) return true;
    const bool idat = std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT");
    if (idat && !image_data_done) {
      in_image_data = true;
      image_data.insert(image_data.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    } else if (in_image_data) {
      image_data_done = true;
    }
    if (std::equal(png.begin() + at + 4, png.begin() + at + 8, "IEND")) break;
    at += 12 + std::size_t{length};
  }
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  Bytes out(1 << 16);
  z.next_in = image_data.data();
  z.avail_in = static_cast<uInt>(image_data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    rc = inflate(&z, Z_NO_FLUSH);
  }
  inflateEnd(&z);
  return rc != Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> png(data, size);
  const auto header = pw::PngRows::ReadHeader(png);
  if (!header || !header->Readable()) return 0;  // libspng's alone
  const std::optional<Bytes> expected = Reference(png, *header);
  auto decoded = pw::PngCodec::Decode(png, kMaxPixels);
  if (!decoded.ok() && expected && DamagedPastTheLastRow(png)) return 0;
  if (decoded.ok() != expected.has_value()) std::abort();
  if (!decoded.ok()) return 0;
  const auto& pixels = decoded->data();
  if (!std::equal(pixels.begin(), pixels.end(), expected->begin(), expected->end())) std::abort();
  // Parts, read row by row and stopping after their last row, are crops of the same pixels.
  const int w = decoded->width(), h = decoded->height();
  const pw::PngCodec::Part parts[] = {{0, 0, w, 1}, {w / 3, h / 2, w - w / 3, (h + 1) / 2}};
  auto cut = pw::PngCodec::DecodeParts(png, parts);
  if (!cut) std::abort();
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    const pw::PngCodec::Part& p = parts[i];
    if (!((*cut)[i].data() == pw::CropBitmap(*decoded, p.x, p.y, p.w, p.h).data())) std::abort();
  }
  return 0;
}
