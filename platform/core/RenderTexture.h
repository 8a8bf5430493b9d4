#pragma once
// An off-screen target of a given pixel size. A camera with a target draws into it; its pixels can
// be read back. The renderer keeps the device texture for it.

#include <atomic>
#include <cstdint>

namespace pw {

class RenderTexture {
 public:
  RenderTexture(int width, int height) : width_(width), height_(height), id_(NextId()) {}
  int width() const { return width_; }
  int height() const { return height_; }
  std::uint64_t id() const { return id_; }

 private:
  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
  }
  int width_, height_;
  std::uint64_t id_;
};

}  // namespace pw
