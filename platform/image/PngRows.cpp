#include "platform/image/PngRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

// The Paeth filter has SSE2 and SSE4.1 forms on x86; elsewhere (ARM), or built with
// PW_PNG_SCALAR_FILTERS (CI builds a test of it that way on x86), the scalar one.
#if defined(__SSE2__) && !defined(PW_PNG_SCALAR_FILTERS)
#define PW_PNG_SSE2 1
#include <emmintrin.h>
#include <smmintrin.h>
#endif

namespace pw {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kHeaderEnd = 8 + 12 + 13;  // the signature, then IHDR (13 bytes of data)

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

bool IsType(const std::uint8_t* p, const char* type) { return std::memcmp(p, type, 4) == 0; }

// A file is read in pieces of this size: no decoding thread ever holds a whole file.
constexpr std::size_t kPiece = 64 * 1024;

bool IsChunkType(const std::uint8_t* type) {
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t c = type[i] & ~0x20;
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

// Byte-wise sums and halves of four bytes at once, so the filters that look left along the row
// take one step a pixel.
std::uint32_t AddBytes(std::uint32_t x, std::uint32_t y) {
  return ((x & 0x7f7f7f7fu) + (y & 0x7f7f7f7fu)) ^ ((x ^ y) & 0x80808080u);
}
std::uint32_t AverageBytes(std::uint32_t x, std::uint32_t y) {  // rounded down, as PNG wants
  return (x & y) + (((x ^ y) & 0xfefefefeu) >> 1);
}
std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

std::uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

#if defined(PW_PNG_SSE2)
// One pixel at a time in 16-bit lanes (the predictor needs sums up to 510 and their signs). Only
// the left neighbour a comes from the step before, so everything of b and c is worked out off
// that chain: with d = a - c and e = b - c, pa = |e|, pb = |d|, pc = |d + e|. Bytes with a zero
// high half add as bytes, which wraps as PNG wants without a mask.
template <typename Abs, typename Pick>
inline void PaethPixels(std::uint8_t* row, const std::uint8_t* above, std::size_t n, Abs abs,
                        Pick pick) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero, c = zero;
  for (std::size_t i = 0; i < n; i += 4) {
    const __m128i b =
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load32(above + i))), zero);
    const __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load32(row + i))), zero);
    const __m128i e = _mm_sub_epi16(b, c);
    const __m128i pa = abs(e);
    const __m128i d = _mm_sub_epi16(a, c);
    const __m128i pb = abs(d);
    const __m128i pc = abs(_mm_add_epi16(d, e));
    // c where pc < pb, else b; then a unless pa is larger than either.
    const __m128i bc = pick(_mm_cmpgt_epi16(pb, pc), c, b);
    const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    a = _mm_add_epi8(x, pick(not_a, bc, a));
    c = b;
    Store32(row + i, static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, zero))));
  }
}

__attribute__((flatten)) void PaethFourBytesSse2(std::uint8_t* row, const std::uint8_t* above,
                                                 std::size_t n) {
  PaethPixels(
      row, above, n,
      [](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); },
      [](__m128i mask, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
      });
}

#if defined(__GNUC__)
// Most x86 processors have one-step absolute values and blends (SSSE3, SSE4.1): a shorter chain.
__attribute__((target("sse4.1"), flatten)) void PaethFourBytesSse41(std::uint8_t* row,
                                                                    const std::uint8_t* above,
                                                                    std::size_t n) {
  PaethPixels(
      row, above, n, [](__m128i v) __attribute__((target("sse4.1"))) { return _mm_abs_epi16(v); },
      [](__m128i mask, __m128i yes, __m128i no)
          __attribute__((target("sse4.1"))) { return _mm_blendv_epi8(no, yes, mask); });
}
#endif
#endif

void PaethFourBytes(std::uint8_t* row, const std::uint8_t* above, std::size_t n) {
#if defined(PW_PNG_SSE2) && defined(__GNUC__)
  static const bool sse41 = __builtin_cpu_supports("sse4.1");
  if (sse41) {
    PaethFourBytesSse41(row, above, n);
  } else {
    PaethFourBytesSse2(row, above, n);
  }
#elif defined(PW_PNG_SSE2)
  PaethFourBytesSse2(row, above, n);
#else
  for (std::size_t i = 0; i < 4 && i < n; ++i)
    row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
  for (std::size_t i = 4; i < n; ++i)
    row[i] = static_cast<std::uint8_t>(row[i] + Paeth(row[i - 4], above[i], above[i - 4]));
#endif
}

// Undoes one row's filter in place; `above` is the row above unfiltered (zeros for the first).
void Unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t n,
              std::size_t bpp) {
  switch (filter) {
    case 1:  // Sub
      if (bpp == 4) {
        std::uint32_t left = 0;
        for (std::size_t i = 0; i < n; i += 4)
          Store32(row + i, left = AddBytes(Load32(row + i), left));
      } else {
        for (std::size_t i = bpp; i < n; ++i)
          row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      }
      break;
    case 2:  // Up
      for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
      break;
    case 3:  // Average
      if (bpp == 4) {
        std::uint32_t left = 0;
        for (std::size_t i = 0; i < n; i += 4)
          Store32(row + i, left = AddBytes(Load32(row + i), AverageBytes(left, Load32(above + i))));
      } else {
        for (std::size_t i = 0; i < bpp; ++i)
          row[i] = static_cast<std::uint8_t>(row[i] + (above[i] >> 1));
        for (std::size_t i = bpp; i < n; ++i)
          row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - bpp] + above[i]) >> 1));
      }
      break;
    case 4:  // Paeth
      if (bpp == 4) {
        PaethFourBytes(row, above, n);
      } else {
        for (std::size_t i = 0; i < bpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
        for (std::size_t i = bpp; i < n; ++i)
          row[i] =
              static_cast<std::uint8_t>(row[i] + Paeth(row[i - bpp], above[i], above[i - bpp]));
      }
      break;
    default:  // None
      break;
  }
}

}  // namespace

bool PngRows::SimdFilters() {
#if defined(PW_PNG_SSE2)
  return true;
#else
  return false;
#endif
}

bool PngRows::Header::Readable() const {
  return bit_depth == 8 && (colour_type == 2 || colour_type == 3 || colour_type == 6) &&
         compression == 0 && filter == 0 && interlace == 0 && width > 0 && height > 0 &&
         width <= 0x7fffffffu && height <= 0x7fffffffu;
}

Result<PngRows::Header> PngRows::ReadHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderEnd || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
      Be32(bytes.data() + 8) != 13 || !IsType(bytes.data() + 12, "IHDR")) {
    return MakeError("PNG: not a PNG picture");
  }
  if (Crc32(0, bytes.data() + 12, 17) != Be32(bytes.data() + 29)) {
    return MakeError("PNG: the header's CRC is wrong");
  }
  const std::uint8_t* d = bytes.data() + 16;
  Header h;
  h.width = Be32(d);
  h.height = Be32(d + 4);
  h.bit_depth = d[8];
  h.colour_type = d[9];
  h.compression = d[10];
  h.filter = d[11];
  h.interlace = d[12];
  return h;
}

Result<PngRows::Header> PngRows::Open(std::span<const std::uint8_t> bytes) {
  memory_ = bytes;
  from_file_ = false;
  size_ = bytes.size();
  return OpenHeader();
}

Result<PngRows::Header> PngRows::Open(const std::filesystem::path& file) {
  file_.open(file, std::ios::binary | std::ios::ate);
  if (!file_) return MakeError("cannot open " + file.string());
  const std::streamoff size = file_.tellg();
  file_.seekg(0);
  if (size < 0 || !file_) return MakeError("cannot read " + file.string());
  from_file_ = true;
  size_ = static_cast<std::uint64_t>(size);
  return OpenHeader();
}

Result<PngRows::Header> PngRows::OpenHeader() {
  at_ = 0;
  std::uint8_t head[kHeaderEnd];
  if (Status st = TakeExactly(head, sizeof head); !st) return MakeError("PNG: not a PNG picture");
  auto header = ReadHeader(head);
  if (header) header_ = *header;
  return header;
}

std::span<const std::uint8_t> PngRows::Take(std::size_t n) {
  n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - at_));
  if (!from_file_) {
    const auto piece = memory_.subspan(static_cast<std::size_t>(at_), n);
    at_ += n;
    return piece;
  }
  n = std::min(n, kPiece);
  piece_.resize(n);
  file_.read(reinterpret_cast<char*>(piece_.data()), static_cast<std::streamsize>(n));
  const auto got = static_cast<std::size_t>(std::max<std::streamsize>(file_.gcount(), 0));
  at_ += got;
  return {piece_.data(), got};
}

Status PngRows::TakeExactly(std::uint8_t* out, std::size_t n) {
  // Straight into `out`, so that what Take gave last (the inflater's input) stays as it was.
  if (size_ - at_ < n) return MakeError("PNG: the file ends early");
  if (from_file_) {
    file_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    if (file_.gcount() != static_cast<std::streamsize>(n)) {
      return MakeError("PNG: the file ends early");
    }
  } else {
    std::memcpy(out, memory_.data() + at_, n);
  }
  at_ += n;
  return Status::Ok();
}

Status PngRows::NextChunk(std::uint8_t type[4], std::uint32_t& length) {
  std::uint8_t head[8];
  if (Status st = TakeExactly(head, 8); !st) return st;
  length = Be32(head);
  if (length > 0x7fffffffu || std::uint64_t{length} + 4 > size_ - at_) {
    return MakeError("PNG: a chunk runs past the end of the file");
  }
  if (!IsChunkType(head + 4)) return MakeError("PNG: a chunk has no proper type");
  std::memcpy(type, head + 4, 4);
  crc_ = Crc32(0, type, 4);
  return Status::Ok();
}

Status PngRows::ChunkData(std::uint8_t* keep, std::uint32_t length) {
  while (length > 0) {
    const auto piece = Take(length);
    if (piece.empty()) return MakeError("PNG: the file ends early");
    crc_ = Crc32(crc_, piece.data(), piece.size());
    if (keep) {
      std::memcpy(keep, piece.data(), piece.size());
      keep += piece.size();
    }
    length -= static_cast<std::uint32_t>(piece.size());
  }
  return EndChunk();
}

Status PngRows::EndChunk() {
  std::uint8_t crc[4];
  if (Status st = TakeExactly(crc, 4); !st) return st;
  if (Be32(crc) != crc_) return MakeError("PNG: a chunk's CRC is wrong");
  return Status::Ok();
}

Status PngRows::Start(std::int64_t max_pixels) {
  if (!header_.Readable()) return MakeError("PNG: not an 8-bit RGB, RGBA or palette picture");
  rows_read_ = 0;
  has_key_ = false;
  palette_size_ = 0;
  channels_ = header_.colour_type == 6 ? 4 : header_.colour_type == 2 ? 3 : 1;
  const std::uint64_t filtered =
      std::uint64_t{header_.height} * (std::uint64_t{header_.width} * channels_ + 1);
  if (Status st = CheckPngSize(header_.width, header_.height, filtered, size_, max_pixels); !st) {
    return st;
  }
  // The chunks before the image data: only transparency changes what is shown.
  for (;;) {
    std::uint8_t type[4];
    std::uint32_t length = 0;
    if (Status st = NextChunk(type, length); !st) return st;
    if (IsType(type, "IDAT")) {
      idat_left_ = length;
      if (length == 0) {
        if (Status st = EndChunk(); !st) return st;
      }
      break;
    }
    std::uint8_t data[768];
    std::uint8_t* keep = nullptr;
    if (IsType(type, "IEND")) return MakeError("PNG: no image data");
    bool palette = false, alphas = false;
    if (IsType(type, "tRNS")) {
      const bool fits = channels_ == 3   ? length == 6
                        : channels_ == 1 ? palette_size_ > 0 && length <= palette_size_
                                         : false;
      if (!fits || has_key_)
        return MakeError("PNG: transparency that does not fit the colour type");
      keep = data;
      alphas = channels_ == 1;
    } else if (IsType(type, "PLTE")) {
      if (length == 0 || length % 3 != 0 || length > 768 || palette_size_ > 0) {
        return MakeError("PNG: a palette of the wrong size");
      }
      keep = data;
      palette = true;
    } else if ((type[0] & 0x20) == 0) {
      // A chunk that must be understood, and is not (a second IHDR among them).
      return MakeError("PNG: an unknown critical chunk");
    }
    if (Status st = ChunkData(keep, length); !st) return st;
    if (palette) {
      // Kept for any colour type (RGB pictures may suggest one), used only by palette pictures.
      palette_size_ = length / 3;
      for (std::uint32_t i = 0; i < palette_size_; ++i) {
        palette_[4 * i] = data[3 * i];
        palette_[4 * i + 1] = data[3 * i + 1];
        palette_[4 * i + 2] = data[3 * i + 2];
        palette_[4 * i + 3] = 255;
      }
    } else if (alphas) {
      for (std::uint32_t i = 0; i < length; ++i) palette_[4 * i + 3] = data[i];
      has_key_ = true;
    } else if (keep) {
      for (int i = 0; i < 3; ++i) {
        if (data[2 * i] != 0) return MakeError("PNG: transparency beyond 8 bits");
        key_[i] = data[2 * i + 1];
      }
      has_key_ = true;
    }
  }
  if (channels_ == 1 && palette_size_ == 0)
    return MakeError("PNG: a palette picture without its palette");
  inflater_.Start();
  in_image_data_ = true;
  const std::size_t row_bytes = std::size_t{header_.width} * channels_;
  // Two rows, each after its filter byte: the one being read and the one above it.
  rows_[0].assign(row_bytes + 1, 0);
  rows_[1].assign(row_bytes + 1, 0);
  current_ = 0;
  if (channels_ != 4) rgba_.resize(std::size_t{header_.width} * 4);
  return Status::Ok();
}

Status PngRows::FeedImageData() {
  while (idat_left_ == 0) {
    if (!in_image_data_) return MakeError("PNG: the image data ends early");
    std::uint8_t type[4];
    std::uint32_t length = 0;
    if (Status st = NextChunk(type, length); !st) return st;
    if (!IsType(type, "IDAT")) {
      in_image_data_ = false;
      return MakeError("PNG: the image data ends early");
    }
    idat_left_ = length;
    if (length == 0) {
      if (Status st = EndChunk(); !st) return st;
    }
  }
  // The inflater has taken all it was given, so the bytes it was given may be read over.
  const auto piece = Take(idat_left_);
  if (piece.empty()) return MakeError("PNG: the file ends early");
  crc_ = Crc32(crc_, piece.data(), piece.size());
  idat_left_ -= static_cast<std::uint32_t>(piece.size());
  // A chunk is checked as soon as it is read, before the inflater takes its last piece.
  if (idat_left_ == 0) {
    if (Status st = EndChunk(); !st) return st;
  }
  inflater_.Give(piece.data(), piece.size());
  return Status::Ok();
}

// Inflates until `out` is full; the stream must not end before.
Status PngRows::Inflate(std::uint8_t* out, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    if (inflater_.finished()) return MakeError("PNG: the image data ends early");
    const std::size_t in_before = inflater_.input_left();
    std::size_t written = 0;
    int code = 0;
    if (inflater_.Inflate(out + filled, size - filled, written, code) == Inflater::Step::Damaged) {
      return MakeError("PNG: the image data is damaged (" + std::to_string(code) + ")");
    }
    filled += written;
    if (written == 0 && inflater_.input_left() == 0) {
      if (Status st = FeedImageData(); !st) return st;
    } else if (written == 0 && inflater_.input_left() == in_before) {
      return MakeError("PNG: the image data does not inflate");
    }
  }
  return Status::Ok();
}

Result<const std::uint8_t*> PngRows::NextRow() {
  if (rows_read_ >= height()) return MakeError("PNG: no rows left");
  std::vector<std::uint8_t>& row = rows_[current_];
  const std::vector<std::uint8_t>& above = rows_[1 - current_];
  if (Status st = Inflate(row.data(), row.size()); !st) return st.error();
  if (row[0] > 4) return MakeError("PNG: a row has an unknown filter");
  Unfilter(row[0], row.data() + 1, above.data() + 1, row.size() - 1,
           static_cast<std::size_t>(channels_));
  ++rows_read_;
  current_ = 1 - current_;
  if (channels_ == 4) return row.data() + 1;
  if (channels_ == 1) {
    const std::uint8_t* index = row.data() + 1;
    for (std::size_t x = 0, n = header_.width; x < n; ++x) {
      if (index[x] >= palette_size_) return MakeError("PNG: a colour past the end of the palette");
      std::memcpy(rgba_.data() + 4 * x, palette_.data() + 4 * index[x], 4);
    }
    return rgba_.data();
  }
  const std::uint8_t* rgb = row.data() + 1;
  for (std::size_t x = 0, n = header_.width; x < n; ++x, rgb += 3) {
    std::uint8_t* p = rgba_.data() + 4 * x;
    p[0] = rgb[0];
    p[1] = rgb[1];
    p[2] = rgb[2];
    p[3] = has_key_ && rgb[0] == key_[0] && rgb[1] == key_[1] && rgb[2] == key_[2] ? 0 : 255;
  }
  return rgba_.data();
}

Status PngRows::Finish() {
  // The stream is read to its end, so that its checksum is checked; any bytes past the picture
  // are not looked at.
  std::uint8_t spill[256];
  while (!inflater_.finished()) {
    const std::size_t in_before = inflater_.input_left();
    std::size_t written = 0;
    int code = 0;
    if (inflater_.Inflate(spill, sizeof spill, written, code) == Inflater::Step::Damaged) {
      return MakeError("PNG: the image data is damaged (" + std::to_string(code) + ")");
    }
    if (inflater_.finished()) break;
    if (written == 0 && inflater_.input_left() == 0) {
      if (Status st = FeedImageData(); !st) return st;
    } else if (written == 0 && inflater_.input_left() == in_before) {
      return MakeError("PNG: the image data does not inflate");
    }
  }
  return Status::Ok();
}

}  // namespace pw
