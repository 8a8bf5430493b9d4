#include "platform/image/PngCodec.h"

#include <algorithm>

#include <spng.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace pw {
namespace {

struct ContextDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

Error SpngError(const char* what, int code) {
  return MakeError(std::string("PNG ") + what + ": " + spng_strerror(code));
}

// Deflate's best ratio is a little over 1032:1; anything claiming more is not a real image.
constexpr std::uint64_t kMaxInflateRatio = 1040;

int Channels(std::uint8_t colour_type) {
  switch (colour_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
      return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR:
      return 3;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
      return 4;
    default:
      return 1;  // grey, palette
  }
}

// Bytes the decompressed image data takes (filter byte per row; interlacing adds a little more,
// covered by the slack).
std::uint64_t FilteredSize(const spng_ihdr& header) {
  const std::uint64_t bits =
      std::uint64_t{header.width} * Channels(header.color_type) * header.bit_depth;
  return std::uint64_t{header.height} * ((bits + 7) / 8 + 1);
}

}  // namespace

Result<Bitmap> PngCodec::Decode(std::span<const std::uint8_t> bytes, std::int64_t max_pixels) {
  Context ctx(spng_ctx_new(0));
  if (!ctx) return MakeError("PNG: out of memory");
  spng_set_image_limits(ctx.get(), kMaxDimension, kMaxDimension);
  spng_set_chunk_limits(ctx.get(), 1 << 24, 1 << 26);
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  if (int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) {
    return SpngError("buffer", rc);
  }
  spng_ihdr header{};
  if (int rc = spng_get_ihdr(ctx.get(), &header)) return SpngError("header", rc);
  if (header.width == 0 || header.height == 0 || header.width > kMaxDimension ||
      header.height > kMaxDimension) {
    return MakeError("PNG: image size out of range");
  }
  if (std::int64_t{header.width} * header.height > max_pixels) {
    return MakeError("PNG: " + std::to_string(header.width) + " x " +
                     std::to_string(header.height) + " is more pixels than allowed here (" +
                     std::to_string(max_pixels) + ")");
  }
  if (FilteredSize(header) > kMaxInflateRatio * bytes.size() + 4096) {
    return MakeError("PNG: " + std::to_string(header.width) + " x " +
                     std::to_string(header.height) + " cannot be held in " +
                     std::to_string(bytes.size()) + " bytes of data");
  }
  std::size_t size = 0;
  if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) {
    return SpngError("size", rc);
  }
  Bitmap bitmap(static_cast<int>(header.width), static_cast<int>(header.height));
  if (size != bitmap.data().size()) return MakeError("PNG: unexpected decoded size");
  if (int rc = spng_decode_image(ctx.get(), bitmap.data().data(), size, SPNG_FMT_RGBA8,
                                 SPNG_DECODE_TRNS)) {
    return SpngError("decode", rc);
  }
  return bitmap;
}

Result<Bitmap> PngCodec::DecodeFile(const std::filesystem::path& file, std::int64_t max_pixels) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return MakeError("cannot open " + file.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  auto decoded = Decode(bytes, max_pixels);
  if (!decoded) return MakeError(file.string() + ": " + decoded.error().message);
  return decoded;
}

Result<std::vector<std::uint8_t>> PngCodec::Encode(const Bitmap& source) {
  return Encode(source, EncodeOptions{});
}

Result<std::vector<std::uint8_t>> PngCodec::Encode(const Bitmap& source,
                                                   const EncodeOptions& options) {
  if (source.empty()) return MakeError("PNG: cannot encode an empty image");
  const Bitmap upright = source.WithRowOrder(RowOrder::TopFirst);
  Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return MakeError("PNG: out of memory");
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  if (options.compression_level >= 0) {
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, std::min(options.compression_level, 9));
  }
  if (options.filter_choice >= 0) {
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, options.filter_choice);
  }
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(upright.width());
  header.height = static_cast<std::uint32_t>(upright.height());
  header.bit_depth = 8;
  header.color_type = upright.format() == PixelFormat::Rgba8 ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA
                                                             : SPNG_COLOR_TYPE_TRUECOLOR;
  if (int rc = spng_set_ihdr(ctx.get(), &header)) return SpngError("header", rc);
  if (int rc = spng_encode_image(ctx.get(), upright.data().data(), upright.data().size(),
                                 SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) {
    return SpngError("encode", rc);
  }
  std::size_t length = 0;
  int rc = 0;
  void* buffer = spng_get_png_buffer(ctx.get(), &length, &rc);
  if (!buffer) return SpngError("buffer", rc);
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buffer),
                                static_cast<std::uint8_t*>(buffer) + length);
  free(buffer);  // NOLINT: libspng hands the buffer over with malloc ownership
  return out;
}

Status PngCodec::EncodeFile(const Bitmap& bitmap, const std::filesystem::path& file) {
  auto bytes = Encode(bitmap);
  if (!bytes) return bytes.error();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return MakeError("cannot write " + file.string());
  out.write(reinterpret_cast<const char*>(bytes->data()),
            static_cast<std::streamsize>(bytes->size()));
  if (!out) return MakeError("cannot write " + file.string());
  return Status::Ok();
}

}  // namespace pw
