#pragma once
// Pixels a renderer can draw: a CPU bitmap (RGBA, straight alpha) the renderer uploads on first use
// and again whenever `version` changes. Shared by the sprites cut from it.
//
// A texture made with a `Source` (how to make its pixels again: decode the file once more,
// rasterize the text again) lets its CPU copy go once the renderer holds its own; the renderer
// asks the source again when it must upload anew (a new renderer, a lost device), and CopyPixels
// does for anyone who reads the pixels on the CPU. A texture without a source keeps its pixels.

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/base/Result.h"
#include "platform/image/Bitmap.h"

namespace pw {

class Texture {
 public:
  using Source = std::function<Result<Bitmap>()>;

  explicit Texture(Bitmap pixels, Source source = {})
      : pixels_(std::move(pixels)), source_(std::move(source)), id_(NextId()) {
    Measure();
  }

  // A texture of this size whose pixels nobody made yet: `source` makes them when they are wanted
  // (drawn, read), and nothing is held before.
  Texture(int width, int height, Source source)
      : source_(std::move(source)), width_(width), height_(height), id_(NextId()) {}

  // The pixels held on the CPU: empty once released (see CopyPixels).
  const Bitmap& pixels() const { return pixels_; }
  // The pixels, held or made again by the source.
  Result<Bitmap> CopyPixels() const {
    if (!pixels_.empty() || !source_) return pixels_;
    return source_();
  }
  bool releasable() const { return static_cast<bool>(source_); }
  // How the pixels are made again (empty for none); its maker may read what it keeps.
  const Source& source() const { return source_; }
  bool holds_pixels() const { return !pixels_.empty(); }
  // Lets the CPU copy go when the source can make it again; a no-op otherwise.
  void ReleasePixels() {
    if (source_) pixels_ = Bitmap();
  }

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint64_t id() const { return id_; }
  std::uint64_t version() const { return version_; }

  // Replaces the pixels (and how to make them again); drawn from the next frame on.
  void Replace(Bitmap pixels, Source source = {}) {
    pixels_ = std::move(pixels);
    source_ = std::move(source);
    Measure();
    ++version_;
  }

 private:
  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
  }
  void Measure() {
    width_ = pixels_.width();
    height_ = pixels_.height();
  }
  Bitmap pixels_;
  Source source_;
  int width_ = 0, height_ = 0;
  std::uint64_t id_;
  std::uint64_t version_ = 0;
};

}  // namespace pw
