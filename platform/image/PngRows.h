#pragma once
// The rows of an 8-bit RGB, RGBA or palette PNG that is not interlaced, one at a time as RGBA:
// what our cooker, our own encoder and the tutorial screenshot tool (palette) write, so every
// packaged and every saved picture. The image data is inflated (platform/image/Inflater.h) and
// unfiltered here, about twice as fast as libspng, holding two rows, the inflater's state and,
// for a file, a piece of it. Every chunk read is checked against its CRC, the zlib stream against
// its checksum when read to its end; a broken file is an error, never a picture.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "platform/base/Result.h"
#include "platform/image/Inflater.h"
#include "platform/image/PngLimits.h"

namespace pw {

class PngRows {
 public:
  // What IHDR says, read without judging anything but the signature and the chunk's CRC.
  struct Header {
    std::uint32_t width = 0, height = 0;
    std::uint8_t bit_depth = 0, colour_type = 0, compression = 0, filter = 0, interlace = 0;
    // The kinds this reader decodes; any other is libspng's.
    bool Readable() const;
  };
  static Result<Header> ReadHeader(std::span<const std::uint8_t> bytes);
  // Whether rows are unfiltered with SIMD here (x86), or by the scalar code ARM runs.
  static bool SimdFilters();

  // The inflater's state (some 85 KB) is part of the reader, which lives on its caller's stack:
  // no decoding thread keeps a heap block of it afterwards.
  PngRows() = default;
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // Reads the signature and the header of `bytes` (which must outlive the reader) or of a file,
  // which is read in pieces of 64 KB, never held whole.
  Result<Header> Open(std::span<const std::uint8_t> bytes);
  Result<Header> Open(const std::filesystem::path& file);
  // All the bytes of the picture, for the caller's checks of the header against them.
  std::uint64_t size() const { return size_; }
  // After Open gave a Readable() header: checks the size it claims against `max_pixels` and
  // what the file can hold (PngLimits.h), before any row memory is reserved, then reads up to
  // the first row.
  Status Start(std::int64_t max_pixels = kPngMaxPixels);

  int width() const { return static_cast<int>(header_.width); }
  int height() const { return static_cast<int>(header_.height); }

  // The next row, width() * 4 bytes of RGBA, valid until the next call.
  Result<const std::uint8_t*> NextRow();
  // After the last row: the image data must end here, with the right checksum.
  Status Finish();

 private:
  Result<Header> OpenHeader();
  // Up to n of the next bytes (fewer at the end, and at most a piece of a file), valid until the
  // next call.
  std::span<const std::uint8_t> Take(std::size_t n);
  Status TakeExactly(std::uint8_t* out, std::size_t n);
  // A chunk's length and type (the CRC starts), its data (copied to `keep` if given), its end.
  Status NextChunk(std::uint8_t type[4], std::uint32_t& length);
  Status ChunkData(std::uint8_t* keep, std::uint32_t length);
  Status EndChunk();
  // The inflater's next bytes of image data, across chunks.
  Status FeedImageData();
  Status Inflate(std::uint8_t* out, std::size_t size);

  std::span<const std::uint8_t> memory_;
  std::ifstream file_;
  bool from_file_ = false;
  std::uint64_t size_ = 0, at_ = 0;
  std::vector<std::uint8_t> piece_;  // what was last read of a file
  Header header_;
  std::uint32_t idat_left_ = 0;  // of the image data chunk being read
  std::uint32_t crc_ = 0;        // of the chunk being read, so far
  bool in_image_data_ = true;    // no chunk but image data has come since it began
  int channels_ = 4;
  int rows_read_ = 0;
  // Colour-type-2 transparency: the one colour that is clear (has_key_ also marks a palette
  // picture's transparency as read).
  bool has_key_ = false;
  std::uint8_t key_[3] = {};
  // A palette picture's colours as RGBA, alpha from its transparency chunk.
  std::array<std::uint8_t, 256 * 4> palette_{};
  std::uint32_t palette_size_ = 0;
  Inflater inflater_;
  // The row being read and the one above it (unfiltered; zeros above the first), each after its
  // filter byte.
  std::vector<std::uint8_t> rows_[2];
  int current_ = 0;
  std::vector<std::uint8_t> rgba_;  // RGB rows widened
};

}  // namespace pw
