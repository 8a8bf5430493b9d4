#pragma once
// One zlib stream inflated in steps, and the CRC-32 that PNG chunks carry: the PNG row reader's
// one seam to its inflate library. ISA-L (twice zlib's speed) where it builds, which is x86; zlib
// elsewhere, the web among them. CMake picks the library and its source file
// (InflaterIsal.cpp or InflaterZlib.cpp).

#include <cstddef>
#include <cstdint>

#if PW_INFLATE_WITH_ZLIB
#include <zlib.h>
#else
#include <isa-l/igzip_lib.h>
#endif

namespace pw {

class Inflater {
 public:
  enum class Step { Ok, Damaged };

  // The state lives where the inflater does (ISA-L's some 85 KB): no heap block is kept.
  Inflater() = default;
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // A new stream with its zlib header and checksum.
  void Start();
  // The next input; it must stay until input_left() is 0.
  void Give(const std::uint8_t* in, std::size_t size);
  std::size_t input_left() const;
  // Inflates into out[0, size) as far as the input goes; `written` says how far. `code` is the
  // library's own error number when the data is damaged.
  Step Inflate(std::uint8_t* out, std::size_t size, std::size_t& written, int& code);
  // The stream's end and its checksum have been read.
  bool finished() const;

 private:
#if PW_INFLATE_WITH_ZLIB
  z_stream stream_{};
  bool started_ = false;
  bool finished_ = false;
#else
  inflate_state state_;
#endif
};

// CRC-32 as PNG and gzip use it, continued from `crc` (0 to begin).
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace pw
