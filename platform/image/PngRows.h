#pragma once
// The rows of an 8-bit RGB or RGBA PNG that is not interlaced, one at a time as RGBA: what our
// cooker and our own encoder write, so every packaged and every saved picture. The image data is
// inflated with ISA-L and unfiltered here, about three times as fast as libspng, holding two rows
// and the inflater's window only. Every chunk read is checked against its CRC, the zlib stream
// against its checksum when read to its end; a broken file is an error, never a picture.

#include <isa-l/igzip_lib.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/Result.h"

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

  // The inflater's state (some 85 KB) is part of the reader, which lives on its caller's stack:
  // no decoding thread keeps a heap block of it afterwards.
  PngRows() = default;
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // Reads `bytes` (which must outlive the reader) up to the first row; the header must be
  // Readable() and its size checked by the caller.
  Status Open(std::span<const std::uint8_t> bytes);

  int width() const { return static_cast<int>(header_.width); }
  int height() const { return static_cast<int>(header_.height); }

  // The next row, width() * 4 bytes of RGBA, valid until the next call.
  Result<const std::uint8_t*> NextRow();
  // After the last row: the image data must end here, with the right checksum.
  Status Finish();

 private:
  Status FeedNextChunk();
  Status Inflate(std::uint8_t* out, std::size_t size);

  std::span<const std::uint8_t> bytes_;
  Header header_;
  std::size_t next_chunk_ = 0;  // offset of the chunk after the one being inflated
  bool in_image_data_ = true;   // the chunk being inflated is followed by more IDAT, perhaps
  int channels_ = 4;
  int rows_read_ = 0;
  // Colour-type-2 transparency: the one colour that is clear.
  bool has_key_ = false;
  std::uint8_t key_[3] = {};
  inflate_state inflater_;
  // The row being read and the one above it (unfiltered; zeros above the first), each after its
  // filter byte.
  std::vector<std::uint8_t> rows_[2];
  int current_ = 0;
  std::vector<std::uint8_t> rgba_;  // RGB rows widened
};

}  // namespace pw
