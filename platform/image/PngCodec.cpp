/*
 * Turns PNG bytes or files into bitmaps, whole or as cut-out rectangles, and bitmaps into PNG.
 * Decoding offers the picture to PngRows first and falls to libspng when that reader cannot take
 * the header; both routes deliver RGBA with the top row first. Once PngRows has taken a picture,
 * its errors are final and libspng is not tried. Cutting out parts walks the rows from the top
 * only as far as the lowest part reaches. Encoding goes through libspng into memory, and a file is
 * written from that.
 */
#include "platform/image/PngCodec.h"

#include <algorithm>

#include <spng.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "platform/base/FileBytes.h"
#include "platform/image/PngLimits.h"
#include "platform/image/PngRows.h"

namespace pw {
namespace {

// Ties the libspng context to scope, so the many early error returns below all free it.
struct ContextDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

Error SpngError(const char* what, int code) {
  return MakeError(std::string("PNG ") + what + ": " + spng_strerror(code));
}

// Samples stored per pixel in the file, not in the decoded bitmap: a palette picture stores one
// index a pixel.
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
  // Worked in 64 bits, since width times channels times depth can pass 32. Samples under 8 bits
  // are packed and each row rounds up: 10 pixels of 1-bit grey are 10 bits, so 2 bytes, and 3 with
  // the filter byte.
  const std::uint64_t bits =
      std::uint64_t{header.width} * Channels(header.color_type) * header.bit_depth;
  return std::uint64_t{header.height} * ((bits + 7) / 8 + 1);
}

// A decoder set up on `bytes` with the header checked (size, pixel limit, compressed size).
Result<Context> OpenChecked(std::span<const std::uint8_t> bytes, std::int64_t max_pixels,
                            spng_ihdr& header) {
  Context ctx(spng_ctx_new(0));
  if (!ctx) return MakeError("PNG: out of memory");
  // The limits must be in place before the header is read, so that libspng applies them to it.
  spng_set_image_limits(ctx.get(), PngCodec::kMaxDimension, PngCodec::kMaxDimension);
  // At most 16 MiB for one chunk and 64 MiB for the chunks libspng keeps.
  spng_set_chunk_limits(ctx.get(), 1 << 24, 1 << 26);
  // A checksum mismatch is an error in critical and ancillary chunks alike.
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  // libspng reads from the caller's bytes without copying them, so they must outlive the returned
  // context.
  if (int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) {
    return SpngError("buffer", rc);
  }
  if (int rc = spng_get_ihdr(ctx.get(), &header)) return SpngError("header", rc);
  // Comes before callers allocate pixels, so a header claiming a huge picture is turned down
  // without the memory being taken.
  if (Status st =
          CheckPngSize(header.width, header.height, FilteredSize(header), bytes.size(), max_pixels);
      !st) {
    return st.error();
  }
  return ctx;
}

// Our own row reader started on a picture it reads (every one we write), given what its Open
// said (Start checks the size as OpenChecked does); false for any other kind, which is libspng's.
Result<bool> StartOwnRows(PngRows& rows, const Result<PngRows::Header>& header,
                          std::int64_t max_pixels) {
  // A failed Open is not an error yet: false hands the picture to libspng, whose own message is
  // then the one reported. A failed Start, by contrast, ends the decoding.
  if (!header || !header->Readable()) return false;
  if (Status st = rows.Start(max_pixels); !st) return st.error();
  return true;
}

Result<Bitmap> DecodeOwnRows(PngRows& rows) {
  Bitmap bitmap(rows.width(), rows.height());
  const std::size_t row_bytes = static_cast<std::size_t>(rows.width()) * 4;
  for (int y = 0; y < rows.height(); ++y) {
    auto row = rows.NextRow();
    if (!row) return row.error();
    // Copied at once, before the next row is asked for. The bitmap's default format and row order
    // make row y start at y * width * 4.
    std::memcpy(bitmap.data().data() + static_cast<std::size_t>(y) * row_bytes, *row, row_bytes);
  }
  // Called after the last row, so a picture whose rows all came through can still fail on what
  // Finish finds.
  if (Status st = rows.Finish(); !st) return st.error();
  return bitmap;
}

// A failure names the file it came from.
template <typename R>
R NamingFile(const std::filesystem::path& file, R decoded) {
  // Works for a Status as for a Result, since both test false on failure and can be made from an
  // error.
  if (!decoded) return MakeError(file.string() + ": " + decoded.error().message);
  return decoded;
}

// A file our own reader reads is taken in pieces by `own`; any other is read whole for `whole`
// (libspng wants it so).
template <typename R, typename Own, typename Whole>
R DecodeFileWith(const std::filesystem::path& file, std::int64_t max_pixels, Own own, Whole whole) {
  PngRows rows;
  auto started = StartOwnRows(rows, rows.Open(file), max_pixels);
  // `started` has three outcomes: an error, true for our own reader, and false for libspng. Only
  // false leads to the whole file being read into memory.
  if (started && !*started) {
    auto bytes = ReadFileBytes(file);
    if (!bytes) return bytes.error();
    return NamingFile<R>(file, whole(*bytes));
  }
  // Both branches are converted to R because the conditional needs one common type.
  return NamingFile<R>(file, started ? R(own(rows)) : R(started.error()));
}

}  // namespace

Result<Bitmap> PngCodec::Decode(std::span<const std::uint8_t> bytes, std::int64_t max_pixels) {
  PngRows rows;
  auto own = StartOwnRows(rows, rows.Open(bytes), max_pixels);
  if (!own) return own.error();
  if (*own) return DecodeOwnRows(rows);
  spng_ihdr header{};
  auto opened = OpenChecked(bytes, max_pixels, header);
  if (!opened) return opened.error();
  // The context points into `bytes`, which the caller keeps alive for the whole call.
  Context ctx = std::move(opened).value();
  std::size_t size = 0;
  if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) {
    return SpngError("size", rc);
  }
  Bitmap bitmap(static_cast<int>(header.width), static_cast<int>(header.height));
  // libspng writes `size` bytes into the bitmap's buffer, so the two must agree exactly: width *
  // height * 4.
  if (size != bitmap.data().size()) return MakeError("PNG: unexpected decoded size");
  // SPNG_DECODE_TRNS turns a tRNS chunk's transparency into alpha; without it such pixels would
  // come out opaque.
  if (int rc = spng_decode_image(ctx.get(), bitmap.data().data(), size, SPNG_FMT_RGBA8,
                                 SPNG_DECODE_TRNS)) {
    return SpngError("decode", rc);
  }
  return bitmap;
}

// The fallback goes through Decode, which offers the bytes to PngRows once more before libspng
// takes them.
Result<Bitmap> PngCodec::DecodeFile(const std::filesystem::path& file, std::int64_t max_pixels) {
  return DecodeFileWith<Result<Bitmap>>(
      file, max_pixels, DecodeOwnRows,
      [&](std::span<const std::uint8_t> bytes) { return Decode(bytes, max_pixels); });
}

namespace {

using Part = PngCodec::Part;

// One blank bitmap for each part, of its size.
std::vector<Bitmap> PartBitmaps(std::span<const Part> parts) {
  std::vector<Bitmap> out;
  out.reserve(parts.size());
  // A negative size is raised to 0 only so that a bitmap can be made. The part still fails later:
  // -3 does not equal the bitmap's 0, and a part of size 0 is refused as outside the picture.
  for (const Part& p : parts) out.emplace_back(std::max(p.w, 0), std::max(p.h, 0));
  return out;
}

// The copying below works out offsets from the part's width at 4 bytes a pixel, top row first, so
// a bitmap of any other shape or layout would be written in the wrong places.
Status CheckPartBitmaps(std::span<const Part> parts, std::span<Bitmap> out) {
  if (out.size() != parts.size()) return MakeError("PNG: one bitmap a part wanted");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (out[i].width() != parts[i].w || out[i].height() != parts[i].h ||
        out[i].format() != PixelFormat::Rgba8 || out[i].rows() != RowOrder::TopFirst) {
      return MakeError("PNG: a part's bitmap has the wrong size");
    }
  }
  return Status::Ok();
}

// The last row any part needs; every part must lie inside the picture.
Result<int> LastRowOfParts(std::span<const Part> parts, int width, int height) {
  // With no parts this stays -1, and the row loop then runs zero times. A part at y 10 of height 5
  // gives 14.
  int last_row = -1;
  for (const Part& p : parts) {
    // The sums are 64-bit because x + w or y + h of two large ints would overflow and could slip
    // past the check.
    if (p.x < 0 || p.y < 0 || p.w <= 0 || p.h <= 0 || std::int64_t{p.x} + p.w > width ||
        std::int64_t{p.y} + p.h > height) {
      return MakeError("PNG: part outside the " + std::to_string(width) + " x " +
                       std::to_string(height) + " picture");
    }
    last_row = std::max(last_row, p.y + p.h - 1);
  }
  return last_row;
}

// Rows 0..last_row from `next_row` (RGBA, the picture's width), each copied into the parts it
// crosses.
template <typename NextRow>
Status CopyRowsIntoParts(int last_row, std::span<const Part> parts, std::span<Bitmap> out,
                         NextRow next_row) {
  // Parts by first row, so each row looks only at the parts it can touch.
  std::vector<std::size_t> order(parts.size());
  // Indices are sorted rather than the parts, so that out[i] still belongs to parts[i].
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return parts[a].y < parts[b].y; });
  std::vector<std::size_t> open;  // parts the current row may cross
  std::size_t next = 0;
  for (int y = 0; y <= last_row; ++y) {
    // Each row is fetched even when no part crosses it: the readers deliver rows strictly in
    // sequence and cannot skip.
    Result<const std::uint8_t*> row = next_row(y);
    if (!row) return row.error();
    while (next < order.size() && parts[order[next]].y == y) open.push_back(order[next++]);
    for (std::size_t k = 0; k < open.size();) {
      const std::size_t i = open[k];
      const Part& p = parts[i];
      // The part ended above this row. The last open part takes its slot and k stays put, so that
      // one is looked at next; order among open parts does not matter. A part at y 3 of height 2
      // is filled from rows 3 and 4 and dropped at row 5.
      if (y >= p.y + p.h) {
        open[k] = open.back();
        open.pop_back();
        continue;
      }
      std::copy_n(*row + static_cast<std::size_t>(p.x) * 4, static_cast<std::size_t>(p.w) * 4,
                  out[i].data().data() + static_cast<std::size_t>(y - p.y) * p.w * 4);
      ++k;
    }
  }
  return Status::Ok();
}

// Needs rows already started. Reading stops at the lowest row a part needs, so the rows below it
// are not decoded.
Status OwnPartsInto(PngRows& rows, std::span<const Part> parts, std::span<Bitmap> out) {
  auto last_row = LastRowOfParts(parts, rows.width(), rows.height());
  if (!last_row) return last_row.error();
  return CopyRowsIntoParts(*last_row, parts, out, [&](int) { return rows.NextRow(); });
}

// Expects bitmaps that have passed CheckPartBitmaps; it does not check them again.
Status SpngPartsInto(std::span<const std::uint8_t> bytes, std::span<const Part> parts,
                     std::span<Bitmap> out) {
  spng_ihdr header{};
  auto opened = OpenChecked(bytes, PngCodec::kMaxPixels, header);
  if (!opened) return opened.error();
  Context ctx = std::move(opened).value();
  const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
  auto last_row = LastRowOfParts(parts, width, height);
  if (!last_row) return last_row.error();
  if (header.interlace_method != 0) {
    // Interlaced rows arrive pass by pass: the whole picture is decoded and cut.
    auto whole = PngCodec::Decode(bytes);
    if (!whole) return whole.error();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const Part& p = parts[i];
      for (int row = 0; row < p.h; ++row) {
        // Source offset in pixels, times 4: in a picture 100 wide, a part at x 10, y 20 starts at
        // (20 * 100 + 10) * 4 = 8040.
        std::copy_n(whole->data().data() + (static_cast<std::size_t>(p.y + row) * width + p.x) * 4,
                    static_cast<std::size_t>(p.w) * 4,
                    out[i].data().data() + static_cast<std::size_t>(row) * p.w * 4);
      }
    }
    return Status::Ok();
  }
  if (parts.empty()) return Status::Ok();
  // With the progressive flag and no buffer this only prepares the decoder; the pixels come from
  // spng_decode_row.
  if (int rc = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                                 SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE)) {
    return SpngError("decode", rc);
  }
  // One buffer serves all rows; each is copied into its parts before the next overwrites it.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  return CopyRowsIntoParts(*last_row, parts, out, [&](int y) -> Result<const std::uint8_t*> {
    const int rc = spng_decode_row(ctx.get(), row.data(), row.size());
    // libspng returns SPNG_EOI along with the picture's last row, whose pixels are good. The same
    // code on an earlier row means the data ended too soon.
    if (rc != 0 && !(rc == SPNG_EOI && y == height - 1)) return SpngError("decode", rc);
    return static_cast<const std::uint8_t*>(row.data());
  });
}

Status DecodePartsInto(std::span<const std::uint8_t> bytes, std::span<const Part> parts,
                       std::span<Bitmap> out) {
  // Done once here for both readers, neither of which looks at the bitmaps' shape.
  if (Status st = CheckPartBitmaps(parts, out); !st) return st;
  PngRows rows;
  auto own = StartOwnRows(rows, rows.Open(bytes), PngCodec::kMaxPixels);
  if (!own) return own.error();
  return *own ? OwnPartsInto(rows, parts, out) : SpngPartsInto(bytes, parts, out);
}

}  // namespace

Result<std::vector<Bitmap>> PngCodec::DecodeParts(std::span<const std::uint8_t> bytes,
                                                  std::span<const Part> parts) {
  std::vector<Bitmap> out = PartBitmaps(parts);
  if (Status st = DecodePartsInto(bytes, parts, out); !st) return st.error();
  return out;
}

Status PngCodec::DecodeFilePartsInto(const std::filesystem::path& file, std::span<const Part> parts,
                                     std::span<Bitmap> out) {
  // Checked before the file is opened, so a mismatch costs no reading.
  if (Status st = CheckPartBitmaps(parts, out); !st) return NamingFile(file, st);
  return DecodeFileWith<Status>(
      file, kMaxPixels, [&](PngRows& rows) { return OwnPartsInto(rows, parts, out); },
      [&](std::span<const std::uint8_t> bytes) { return SpngPartsInto(bytes, parts, out); });
}

Result<std::vector<Bitmap>> PngCodec::DecodeFileParts(const std::filesystem::path& file,
                                                      std::span<const Part> parts) {
  std::vector<Bitmap> out = PartBitmaps(parts);
  if (Status st = DecodeFilePartsInto(file, parts, out); !st) return st.error();
  return out;
}

// Reads just the first 24 bytes, so it tells the size without decoding; a good result does not
// promise that the rest of the picture decodes.
Result<std::pair<int, int>> PngCodec::FileSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return MakeError("cannot open " + file.string());
  // Signature (8), then the IHDR chunk: length, type, width and height big-endian.
  std::uint8_t head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // A file shorter than 24 bytes shows up in gcount and is refused like one with a wrong
  // signature.
  if (in.gcount() != sizeof head || !std::equal(kSignature, kSignature + 8, head) ||
      std::string(head + 12, head + 16) != "IHDR") {
    return MakeError(file.string() + ": not a PNG picture");
  }
  auto be32 = [&](int at) {
    // Each byte is widened to unsigned 32 bits before the shift, as a top byte of 0x80 or more
    // would not fit a signed int. Bytes 00 00 04 00 give 1024.
    return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
           (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
  };
  const std::uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > kMaxDimension || h > kMaxDimension) {
    return MakeError(file.string() + ": PNG size out of range");
  }
  return std::pair<int, int>{static_cast<int>(w), static_cast<int>(h)};
}

Result<std::vector<std::uint8_t>> PngCodec::Encode(const Bitmap& source) {
  return Encode(source, EncodeOptions{});
}

Result<std::vector<std::uint8_t>> PngCodec::Encode(const Bitmap& source,
                                                   const EncodeOptions& options) {
  if (source.empty()) return MakeError("PNG: cannot encode an empty image");
  // The encoder takes rows from the top down, so a bottom-first bitmap is turned over first.
  const Bitmap upright = source.WithRowOrder(RowOrder::TopFirst);
  Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return MakeError("PNG: out of memory");
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  // A negative option leaves libspng's default in force; a level above 9, zlib's highest, is
  // lowered to 9.
  if (options.compression_level >= 0) {
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, std::min(options.compression_level, 9));
  }
  if (options.filter_choice >= 0) {
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, options.filter_choice);
  }
  // The fields left at zero select PNG's standard compression and filter methods and no
  // interlacing.
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(upright.width());
  header.height = static_cast<std::uint32_t>(upright.height());
  header.bit_depth = 8;
  header.color_type = upright.format() == PixelFormat::Rgba8 ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA
                                                             : SPNG_COLOR_TYPE_TRUECOLOR;
  if (int rc = spng_set_ihdr(ctx.get(), &header)) return SpngError("header", rc);
  // SPNG_FMT_PNG says the pixels are laid out as the header describes, so colour type and bitmap
  // format must agree. SPNG_ENCODE_FINALIZE also writes the closing chunk.
  if (int rc = spng_encode_image(ctx.get(), upright.data().data(), upright.data().size(),
                                 SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) {
    return SpngError("encode", rc);
  }
  std::size_t length = 0;
  int rc = 0;
  // This call passes ownership of the buffer to us; the context no longer frees it.
  void* buffer = spng_get_png_buffer(ctx.get(), &length, &rc);
  if (!buffer) return SpngError("buffer", rc);
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buffer),
                                static_cast<std::uint8_t*>(buffer) + length);
  free(buffer);  // NOLINT: libspng hands the buffer over with malloc ownership
  return out;
}

Status PngCodec::EncodeFile(const Bitmap& bitmap, const std::filesystem::path& file) {
  // Encoding finishes before the file is opened, since opening truncates it: a failed encode
  // leaves an existing file as it was.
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
