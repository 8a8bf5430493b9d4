/*
 * Inflates a zlib stream with ISA-L: a stream is started, given input, and inflated piece by piece
 * until the library reports its final block state.
 */
#include <isa-l/crc.h>

#include "platform/image/Inflater.h"

namespace pw {

Inflater::~Inflater() = default;

void Inflater::Start() {
  isal_inflate_init(&state_);
  // Set after the init call, which resets this field to raw deflate; ISAL_ZLIB has the library
  // read the header and verify the checksum.
  state_.crc_flag = ISAL_ZLIB;
  state_.avail_in = 0;
}

void Inflater::Give(const std::uint8_t* in, std::size_t size) {
  state_.next_in = const_cast<std::uint8_t*>(in);
  state_.avail_in = static_cast<std::uint32_t>(size);
}

std::size_t Inflater::input_left() const { return state_.avail_in; }

Inflater::Step Inflater::Inflate(std::uint8_t* out, std::size_t size, std::size_t& written,
                                 int& code) {
  state_.next_out = out;
  state_.avail_out = static_cast<std::uint32_t>(size);
  code = isal_inflate(&state_);
  written = size - state_.avail_out;
  // Running out of input or of room is a normal pause between calls.
  if (code != ISAL_DECOMP_OK && code != ISAL_END_INPUT && code != ISAL_OUT_OVERFLOW) {
    return Step::Damaged;
  }
  return Step::Ok;
}

bool Inflater::finished() const { return state_.block_state == ISAL_BLOCK_FINISH; }

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  return crc32_gzip_refl(crc, data, size);
}

}  // namespace pw
