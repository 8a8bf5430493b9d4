#include "platform/gif/GifLzw.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pw {
namespace {

constexpr int kMinCodeSize = 8;
constexpr std::uint32_t kClearCode = 1u << kMinCodeSize;
constexpr std::uint32_t kEndCode = kClearCode + 1;
constexpr std::uint32_t kFirstFree = kClearCode + 2;
constexpr std::uint32_t kMaxCode = 4095;
// Open addressing over (prefix << 8 | index) keys; twice the code space keeps probes short and
// a reset touches only 64 KiB.
constexpr std::uint32_t kHashSize = 1u << 14;
constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
constexpr std::uint32_t kRunIndex = 255;  // the transparent index

class Encoder {
 public:
  explicit Encoder(LzwBits& out) : out_(out) { Reset(); }

  void Reset() {
    table_.fill(kEmpty);
    longest_run_ = 1;
    run_code_[1] = kRunIndex;
    next_code_ = kFirstFree;
    width_ = kMinCodeSize + 1;
    width_limit_ = 1u << width_;
  }

  void Output(std::uint32_t code) {
    accumulator_ |= static_cast<std::uint64_t>(code) << pending_bits_;
    pending_bits_ += width_;
    total_bits_ += width_;
    while (pending_bits_ >= 8) {
      out_.bytes.push_back(static_cast<std::uint8_t>(accumulator_));
      accumulator_ >>= 8;
      pending_bits_ -= 8;
    }
    // The decoder adds its entry one code later, so it widens exactly here as well.
    if (next_code_ >= width_limit_ && code <= kMaxCode) {
      ++width_;
      width_limit_ = 1u << width_;
    }
  }

  void Finish() {
    if (pending_bits_ > 0) out_.bytes.push_back(static_cast<std::uint8_t>(accumulator_));
    out_.bit_count = total_bits_;
  }

  // Unchanged pixels (the transparent index) fill most of a frame's rectangle. While the
  // current string is a pure run of that index, the codes of all shorter runs are known (the
  // table is prefix-closed), so a run is skipped in one step instead of one lookup per pixel.
  // The output is bit for bit what the plain loop gives.
  void Run(const std::uint8_t* indices, std::size_t count, bool first, bool last) {
    if (first) Output(kClearCode);
    std::uint32_t current = indices[0];
    std::uint32_t run = current == kRunIndex ? 1 : 0;  // length of the pure run, 0 if not one
    for (std::size_t i = 1; i < count; ++i) {
      const std::uint32_t pixel = indices[i];
      if (run != 0 && pixel == kRunIndex && run < longest_run_) {
        std::size_t end = i;
        const std::size_t limit = std::min(count, i + (longest_run_ - run));
        while (end < limit && indices[end] == kRunIndex) ++end;
        run += static_cast<std::uint32_t>(end - i);
        current = run_code_[run];
        i = end - 1;
        continue;
      }
      const std::uint32_t key = (current << 8) | pixel;
      std::uint32_t slot = Hash(key);
      bool found = false;
      while (table_[slot] != kEmpty) {
        if ((table_[slot] >> 12) == key) {
          current = table_[slot] & 0xFFFu;
          found = true;
          break;
        }
        slot = (slot + 1) & (kHashSize - 1);
      }
      if (found) {
        run = 0;
        continue;
      }
      Output(current);
      if (next_code_ >= kMaxCode) {
        Output(kClearCode);
        Reset();
      } else {
        if (run != 0 && pixel == kRunIndex) {
          run_code_[run + 1] = static_cast<std::uint16_t>(next_code_);
          longest_run_ = run + 1;
        }
        table_[slot] = (key << 12) | next_code_++;
      }
      current = pixel;
      run = pixel == kRunIndex ? 1 : 0;
    }
    Output(current);
    Output(last ? kEndCode : kClearCode);
    Finish();
  }

 private:
  static std::uint32_t Hash(std::uint32_t key) { return (key * 2654435761u) >> (32 - 14); }

  LzwBits& out_;
  std::array<std::uint32_t, kHashSize> table_;
  std::array<std::uint16_t, kMaxCode + 2> run_code_;
  std::uint32_t longest_run_ = 1;
  std::uint32_t next_code_ = kFirstFree;
  int width_ = kMinCodeSize + 1;
  std::uint32_t width_limit_ = 0;
  std::uint64_t accumulator_ = 0;
  int pending_bits_ = 0;
  std::size_t total_bits_ = 0;
};

}  // namespace

void GifLzw::EncodeChunk(const std::uint8_t* indices, std::size_t count, bool first, bool last,
                         LzwBits& out) {
  out.bytes.clear();
  out.bit_count = 0;
  // Mostly unchanged bands shrink to a sliver; start small rather than hold the worst case.
  out.bytes.reserve(std::min<std::size_t>(count / 2, 16384) + 16);
  Encoder encoder(out);
  if (count == 0) {
    // An empty image still needs a well-formed stream.
    if (first) encoder.Output(kClearCode);
    encoder.Output(last ? kEndCode : kClearCode);
    encoder.Finish();
    return;
  }
  encoder.Run(indices, count, first, last);
}

void GifLzw::Append(LzwBits& stream, const LzwBits& chunk) {
  const unsigned shift = stream.bit_count % 8;
  if (shift == 0) {
    stream.bytes.insert(stream.bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
    stream.bit_count += chunk.bit_count;
    return;
  }
  // The stream's last byte is partly filled: slide every chunk byte up by `shift` bits.
  std::uint8_t carry = stream.bytes.back();
  stream.bytes.pop_back();
  stream.bytes.reserve(stream.bytes.size() + chunk.bytes.size() + 1);
  for (std::uint8_t byte : chunk.bytes) {
    stream.bytes.push_back(static_cast<std::uint8_t>(carry | (byte << shift)));
    carry = static_cast<std::uint8_t>(byte >> (8 - shift));
  }
  stream.bit_count += chunk.bit_count;
  if (stream.bytes.size() * 8 < stream.bit_count) stream.bytes.push_back(carry);
}

}  // namespace pw
