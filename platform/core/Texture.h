#pragma once
// Pixels a renderer can draw: a CPU bitmap (RGBA, straight alpha) the renderer uploads on first use
// and again whenever `version` changes. Shared by the sprites cut from it.

#include <atomic>
#include <cstdint>

#include "platform/image/Bitmap.h"

namespace pw {

class Texture {
 public:
  explicit Texture(Bitmap pixels) : pixels_(std::move(pixels)), id_(NextId()) {}

  const Bitmap& pixels() const { return pixels_; }
  int width() const { return pixels_.width(); }
  int height() const { return pixels_.height(); }
  std::uint64_t id() const { return id_; }
  std::uint64_t version() const { return version_; }

  // Replaces the pixels; drawn from the next frame on.
  void Replace(Bitmap pixels) {
    pixels_ = std::move(pixels);
    ++version_;
  }

 private:
  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
  }
  Bitmap pixels_;
  std::uint64_t id_;
  std::uint64_t version_ = 0;
};

}  // namespace pw
