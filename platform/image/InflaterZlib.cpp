/*
 * Inflates a zlib stream with zlib: a stream is started, given input and inflated piece by piece,
 * with a flag remembering that its end was reached.
 */
#include "platform/image/Inflater.h"

namespace pw {

Inflater::~Inflater() {
  // zlib's state is allocated by the first Start, so an inflater never started has nothing to
  // release.
  if (started_) inflateEnd(&stream_);
}

void Inflater::Start() {
  if (started_) {
    // A reset keeps zlib's allocated state for the next stream.
    inflateReset(&stream_);
  } else {
    stream_ = z_stream{};
    inflateInit(&stream_);
    started_ = true;
  }
  stream_.avail_in = 0;
  finished_ = false;
}

void Inflater::Give(const std::uint8_t* in, std::size_t size) {
  stream_.next_in = const_cast<Bytef*>(in);
  stream_.avail_in = static_cast<uInt>(size);
}

std::size_t Inflater::input_left() const { return stream_.avail_in; }

Inflater::Step Inflater::Inflate(std::uint8_t* out, std::size_t size, std::size_t& written,
                                 int& code) {
  stream_.next_out = out;
  stream_.avail_out = static_cast<uInt>(size);
  // Once the end is reached zlib is not called again; further calls report Ok with nothing
  // written.
  code = finished_ ? Z_STREAM_END : inflate(&stream_, Z_NO_FLUSH);
  written = size - stream_.avail_out;
  if (code == Z_STREAM_END) {
    finished_ = true;
    return Step::Ok;
  }
  // No input or no room left is no fault: the caller gives more of either.
  if (code == Z_OK || code == Z_BUF_ERROR) return Step::Ok;
  return Step::Damaged;
}

bool Inflater::finished() const { return finished_; }

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  return static_cast<std::uint32_t>(::crc32(crc, data, static_cast<uInt>(size)));
}

}  // namespace pw
