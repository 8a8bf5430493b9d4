#include "avatar/AvatarCapture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/UsableCores.h"
#include "platform/core/Camera.h"
#include "platform/core/CameraView.h"
#include "platform/core/DrawList.h"
#include "platform/core/Graphic.h"
#include "platform/core/Layers.h"
#include "platform/core/Node.h"
#include "platform/core/RenderTexture.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/image/PngCodec.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/render/DrawRecording.h"
#include "platform/render/Renderer.h"
#include "platform/tasks/ParallelFor.h"

namespace pennywhim {
namespace {

// Puts a camera's clear colour back however the capture ends.
class ClearColorGuard {
 public:
  explicit ClearColorGuard(pw::Camera& camera) : camera_(camera), saved_(camera.clear_color) {}
  ~ClearColorGuard() { camera_.clear_color = saved_; }
  ClearColorGuard(const ClearColorGuard&) = delete;
  ClearColorGuard& operator=(const ClearColorGuard&) = delete;

 private:
  pw::Camera& camera_;
  std::optional<pw::Color> saved_;
};

// Puts the renderer's target back however the capture ends.
class TargetGuard {
 public:
  explicit TargetGuard(pw::Renderer& renderer) : renderer_(renderer), saved_(renderer.target()) {}
  ~TargetGuard() { (void)renderer_.SetTarget(saved_); }
  TargetGuard(const TargetGuard&) = delete;
  TargetGuard& operator=(const TargetGuard&) = delete;

 private:
  pw::Renderer& renderer_;
  // Shared ownership keeps the earlier target alive until it is set again.
  std::shared_ptr<pw::RenderTexture> saved_;
};

bool SameLayout(const pw::Bitmap& a, const pw::Bitmap& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         a.format() == pw::PixelFormat::Rgba8 && b.format() == pw::PixelFormat::Rgba8 &&
         a.rows() == b.rows();
}

// round(255 * channel / alpha), at most 255; both in bytes, alpha > 0.
inline std::uint8_t Unpremultiply(unsigned channel, unsigned alpha) {
  // Adding alpha before dividing by twice alpha rounds to nearest in integers: channel 64 with
  // alpha 128 gives 32768 / 256 = 128 for an exact 127.5. A channel larger than its alpha would
  // exceed 255, hence the cap.
  const unsigned v = (channel * 510u + alpha) / (2u * alpha);
  return static_cast<std::uint8_t>(std::min(v, 255u));
}

// Unpremultiply(channel, alpha) for every byte pair, alpha first: a look-up in place of three
// divisions a pixel.
const std::uint8_t* UnpremultiplyTable() {
  static const std::vector<std::uint8_t> table = [] {
    std::vector<std::uint8_t> t(256 * 256, 0);
    for (unsigned a = 1; a < 256; ++a)
      for (unsigned c = 0; c < 256; ++c) t[a * 256 + c] = Unpremultiply(c, a);
    return t;
  }();
  return table.data();
}

// Both renders of the pixels in [begin, end), combined into `w`.
void CombineSpan(const std::uint8_t* k, std::uint8_t* w, std::size_t begin, std::size_t end) {
  const std::uint8_t* unpremultiplied = UnpremultiplyTable();
  k += begin * 4;
  w += begin * 4;
  for (std::size_t i = begin; i < end; ++i, k += 4, w += 4) {
    // Below the colour tolerance only an all-zero 8-bit pixel counts as (0, 0, 0, 0).
    if ((k[0] | k[1] | k[2] | k[3]) == 0) continue;
    const int alpha = std::clamp(int{k[0]} + 255 - int{w[0]}, 0, 255);
    if (alpha == 0) {
      w[0] = w[1] = w[2] = w[3] = 0;
      continue;
    }
    const std::uint8_t* row = unpremultiplied + static_cast<std::size_t>(alpha) * 256;
    w[0] = row[k[0]];
    w[1] = row[k[1]];
    w[2] = row[k[2]];
    w[3] = static_cast<std::uint8_t>(alpha);
  }
}

// The visible pixels' bounds, rows counted from the bottom; empty while left < 0.
struct VisibleBox {
  int left = -1, right = -1, bottom = -1, top = -1;

  // Row `j` (from the bottom) of `width` RGBA pixels.
  void AddRow(const std::uint8_t* row, int width, int j) {
    int first = -1, last = -1;
    for (int i = 0; i < width; ++i) {
      if (row[i * 4 + 3] != 0) {
        first = i;
        break;
      }
    }
    if (first < 0) return;
    for (int i = width - 1; i >= first; --i) {
      if (row[i * 4 + 3] != 0) {
        last = i;
        break;
      }
    }
    Add({first, last, j, j});
  }
  void Add(const VisibleBox& other) {
    if (other.left < 0) return;
    left = left < 0 ? other.left : std::min(left, other.left);
    right = std::max(right, other.right);
    bottom = bottom < 0 ? other.bottom : std::min(bottom, other.bottom);
    top = std::max(top, other.top);
  }
};

// A picture of width x height pixels cut to `box` with CropToVisible's margins; row_from_bottom(j)
// gives the source's row j counted from the bottom. The rows are copied on `helpers` more threads.
template <class RowFromBottom>
pw::Bitmap CropToBox(int width, int height, const VisibleBox& box, RowFromBottom row_from_bottom,
                     pw::PixelViewport* placed, int helpers = 0) {
  if (box.left < 0) {
    if (placed) *placed = {-3, -3, 4, 4};
    pw::Bitmap empty(4, 4, pw::PixelFormat::Rgba8, pw::RowOrder::BottomFirst);
    empty.Fill({0, 0, 0, 0});
    return empty;
  }
  const int out_w = box.right - box.left + 4, out_h = box.top - box.bottom + 4;
  pw::Bitmap out(out_w, out_h, pw::PixelFormat::Rgba8, pw::RowOrder::BottomFirst);
  if (placed) *placed = {box.left - 2, box.bottom - 2, out_w, out_h};
  // Zero-filled: what lies outside the source stays transparent.
  const int x0 = box.left - 2, y0 = box.bottom - 2;
  const int copy_from = std::max(0, x0), copy_to = std::min(width, x0 + out_w);
  constexpr int kRowsAJob = 64;
  const std::size_t jobs = static_cast<std::size_t>((out_h + kRowsAJob - 1) / kRowsAJob);
  pw::ParallelFor(jobs, static_cast<int>(std::min<std::size_t>(jobs, helpers + 1u)) - 1,
                  [&](std::size_t job, int) {
                    const int first = static_cast<int>(job) * kRowsAJob;
                    for (int j = first; j < std::min(out_h, first + kRowsAJob); ++j) {
                      const int y = y0 + j;
                      if (y < 0 || y >= height || copy_to <= copy_from) continue;
                      std::memcpy(out.data().data() +
                                      (static_cast<std::size_t>(j) * out_w + (copy_from - x0)) * 4,
                                  row_from_bottom(y) + static_cast<std::size_t>(copy_from) * 4,
                                  static_cast<std::size_t>(copy_to - copy_from) * 4);
                    }
                  });
  return out;
}

// Rows a job of the replay takes: both backgrounds and their combination stay in the cache.
constexpr int kBandRows = 32;

// Both renders of `part` by replaying one recording of its draws over black and over white, band
// by band on the usable cores, combined as they come: the software renderer's own blitters on
// the same pixels, so the same bytes as two renders read back, without the targets, the clearing
// or the read-back. Nothing when the draws cannot be replayed (a device other than the software
// renderer, a scaled or flipped draw): the caller renders as usual.
// The combined picture as its bands (kBandRows rows each, the top band first, rows top first).
struct Combined {
  int width = 0, height = 0;
  std::vector<std::vector<std::uint32_t>> bands;
  VisibleBox visible;
  int helpers = 0;

  const std::uint8_t* RowFromBottom(int j) const {
    const int row = height - 1 - j;
    return reinterpret_cast<const std::uint8_t*>(
        bands[static_cast<std::size_t>(row / kBandRows)].data() +
        static_cast<std::size_t>(row % kBandRows) * width);
  }
};

std::optional<Combined> CombinedByReplay(pw::DisplayRenderer& display, const pw::World& world,
                                         const pw::Camera& camera, const pw::PixelViewport& part,
                                         int width, int height) {
  pw::DrawRecording recording;
  display.RecordCameraPart(world, &camera, part, width, height, recording);
  if (!recording.replayable) return std::nullopt;
  const int stride = part.w * 4;
  // Opaque black and opaque white as the clear leaves them, R G B A in memory.
  std::uint32_t black = 0, white = 0;
  const std::uint8_t black_bytes[4] = {0, 0, 0, 255}, white_bytes[4] = {255, 255, 255, 255};
  std::memcpy(&black, black_bytes, 4);
  std::memcpy(&white, white_bytes, 4);
  const std::size_t bands = static_cast<std::size_t>((part.h + kBandRows - 1) / kBandRows);
  const int helpers =
      static_cast<int>(std::min<std::size_t>(bands, static_cast<std::size_t>(pw::UsableCores()))) -
      1;
  // White is drawn where the picture will be, a band at a time on the worker that takes it (so
  // its pages are filled there too); black beside it, a band a worker.
  Combined out;
  out.width = part.w;
  out.height = part.h;
  out.helpers = helpers;
  out.bands.resize(bands);
  std::vector<std::vector<std::uint32_t>> black_bands(static_cast<std::size_t>(helpers) + 1);
  std::vector<VisibleBox> visible(bands);
  std::atomic<bool> failed{false};
  pw::ParallelFor(bands, helpers, [&](std::size_t band, int worker) {
    const int y0 = static_cast<int>(band) * kBandRows;
    const int y1 = std::min(part.h, y0 + kBandRows);
    const std::size_t pixels = static_cast<std::size_t>(y1 - y0) * part.w;
    std::vector<std::uint32_t>& on_black = black_bands[static_cast<std::size_t>(worker)];
    on_black.assign(pixels, black);
    std::vector<std::uint32_t>& on_white = out.bands[band];
    on_white.assign(pixels, white);
    std::uint32_t* rows = on_white.data();
    std::uint8_t* const both[2] = {reinterpret_cast<std::uint8_t*>(on_black.data()),
                                   reinterpret_cast<std::uint8_t*>(rows)};
    if (!pw::ReplayRows(recording, both, stride, y0, y1)) {
      failed = true;
      return;
    }
    CombineSpan(reinterpret_cast<const std::uint8_t*>(on_black.data()),
                reinterpret_cast<std::uint8_t*>(rows), 0, pixels);
    // The crop's bounds, found while the band is at hand.
    for (int y = y0; y < y1; ++y) {
      visible[band].AddRow(
          reinterpret_cast<const std::uint8_t*>(rows + static_cast<std::size_t>(y - y0) * part.w),
          part.w, part.h - 1 - y);
    }
  });
  if (failed) return std::nullopt;
  for (const VisibleBox& box : visible) out.visible.Add(box);
  return out;
}

}  // namespace

// The pixels (top-left origin) that the camera's graphics may cover in a width x height render,
// one pixel wider on each side for filtering, within the render.
pw::PixelViewport DrawnArea(const pw::World& world, const pw::Camera& camera, int width,
                            int height) {
  pw::DrawList list;
  list.Build(world, camera.layer_mask);
  const pw::CameraView view = pw::CameraView::For(&camera, width, height, false);
  // The bounds start inverted, so if no item contributes they stay that way and the check after
  // the loop returns an empty area.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const pw::DrawItem& item : list.items()) {
    pw::RectF local = item.local_rect;
    if (item.graphic->kind() == pw::GraphicKind::Sprite) {
      const auto& sprite = *static_cast<const pw::SpriteRenderer*>(item.graphic);
      if (!sprite.sprite) continue;
      local = sprite.LocalBounds();
      // Mirroring about the origin turns the span -10..30 into -30..10, so the new left edge is
      // the negated right one.
      if (sprite.flip_x) local.x = -local.right();
      if (sprite.flip_y) local.y = -local.top();
    }
    if (local.w <= 0 || local.h <= 0) continue;
    const pw::RectF px = item.world.Then(view.world_to_pixels).ApplyRect(local);
    x0 = std::min(x0, px.x);
    y0 = std::min(y0, px.y);
    x1 = std::max(x1, px.right());
    // top() is the larger y, which in these top-left pixels is the lower edge on screen.
    y1 = std::max(y1, px.top());
  }
  if (x1 < x0 || y1 < y0) return {};
  // Rounded outwards before the extra pixel: a span of 10.4..20.2 becomes 9..22, then is cut to
  // the render.
  const int left = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int top = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int right = std::min(width, static_cast<int>(std::ceil(x1)) + 1);
  const int bottom = std::min(height, static_cast<int>(std::ceil(y1)) + 1);
  // Graphics wholly outside the render leave an inverted rectangle after the cut.
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

void RegisterAvatarLayer() { (void)pw::Layers::Register(kAvatarLayerName, kAvatarLayer); }

// Works recursively and reaches just the nodes present at the call.
void PutOnAvatarLayer(pw::Node& rig) {
  rig.set_layer(kAvatarLayer);
  for (const auto& child : rig.children()) PutOnAvatarLayer(*child);
}

float GetAlpha(float black, float white) { return std::clamp(black + 1.0f - white, 0.0f, 1.0f); }

pw::Color GetColor(pw::Color black, pw::Color white) {
  // Red alone is enough, because black and white backgrounds differ equally in all three channels.
  // Red 0.25 on black and 0.75 on white gives alpha 0.5, and so a recovered red of 0.5.
  const float a = GetAlpha(black.r, white.r);
  if (a <= 0) return pw::Color::Clear();
  return {std::min(black.r / a, 1.0f), std::min(black.g / a, 1.0f), std::min(black.b / a, 1.0f), a};
}

pw::Result<pw::Bitmap> CaptureView(pw::Renderer& renderer, const pw::PixelViewport& rect) {
  const int tw = renderer.target_width(), th = renderer.target_height();
  if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.w > tw ||
      rect.y + rect.h > th) {
    return pw::MakeError("capture rectangle outside the rendered area");
  }
  auto pixels = renderer.ReadPixels(pw::PixelFormat::Rgba8, pw::RowOrder::BottomFirst);
  if (!pixels) return pixels.error();
  if (rect.x == 0 && rect.y == 0 && rect.w == tw && rect.h == th) return pixels;
  pw::Bitmap out(rect.w, rect.h, pw::PixelFormat::Rgba8, pw::RowOrder::BottomFirst);
  const std::size_t row_bytes = static_cast<std::size_t>(rect.w) * 4;
  for (int j = 0; j < rect.h; ++j) {
    // Skips whole target rows, then columns: in a target 100 wide, a rectangle at x 10, y 5 starts
    // at byte (5 * 100 + 10) * 4 = 2040.
    const std::uint8_t* src =
        pixels->data().data() + (static_cast<std::size_t>(rect.y + j) * tw + rect.x) * 4;
    std::memcpy(out.data().data() + static_cast<std::size_t>(j) * row_bytes, src, row_bytes);
  }
  return out;
}

pw::Status CombineRenders(const pw::Bitmap& on_black, pw::Bitmap& on_white) {
  if (!SameLayout(on_black, on_white)) {
    return pw::MakeError("the two renders differ in size or layout");
  }
  const std::size_t n = static_cast<std::size_t>(on_black.width()) * on_black.height();
  CombineSpan(on_black.data().data(), on_white.data().data(), 0, n);
  return pw::Status::Ok();
}

pw::Bitmap CropToVisible(const pw::Bitmap& picture, pw::PixelViewport* placed) {
  VisibleBox box;
  if (picture.format() == pw::PixelFormat::Rgba8 && !picture.empty()) {
    const bool top_first = picture.rows() == pw::RowOrder::TopFirst;
    for (int stored = 0; stored < picture.height(); ++stored) {
      box.AddRow(picture.data().data() + static_cast<std::size_t>(stored) * picture.width() * 4,
                 picture.width(), top_first ? picture.height() - 1 - stored : stored);
    }
  }
  // Row j counted from the bottom, whichever order the source keeps (a render read back comes
  // top row first; turning it over whole would copy far more than the crop keeps).
  const bool top_first = picture.rows() == pw::RowOrder::TopFirst;
  return CropToBox(
      picture.width(), picture.height(), box,
      [&](int j) {
        const int stored = top_first ? picture.height() - 1 - j : j;
        return picture.data().data() + static_cast<std::size_t>(stored) * picture.width() * 4;
      },
      placed);
}

pw::Result<pw::Bitmap> Capture(pw::DisplayRenderer& display, const pw::World& world,
                               pw::Camera& camera, int width, int height,
                               pw::PixelViewport* placed) {
  // Beyond the PNG limit the picture could be neither stored nor shown.
  if (width <= 0 || height <= 0 || width > pw::PngCodec::kMaxDimension ||
      height > pw::PngCodec::kMaxDimension) {
    return pw::MakeError("capture size outside 1.." + std::to_string(pw::PngCodec::kMaxDimension));
  }
  ClearColorGuard clear(camera);
  pw::Renderer& renderer = display.renderer();
  TargetGuard restore_target(renderer);

  // Only the part of the screen the camera's graphics can touch is rendered: the rest would be
  // background on both renders, and so transparent.
  const pw::PixelViewport part = DrawnArea(world, camera, width, height);
  if (part.w <= 0 || part.h <= 0) return CropToVisible(pw::Bitmap(), placed);
  auto shift_to_render = [&](pw::PixelViewport* at) {
    if (!at) return;
    // From the part to the whole render, rows counted from the bottom.
    at->x += part.x;
    at->y += height - (part.y + part.h);
  };
  if (std::optional<Combined> combined =
          CombinedByReplay(display, world, camera, part, width, height)) {
    pw::Bitmap picture = CropToBox(
        combined->width, combined->height, combined->visible,
        [&](int j) { return combined->RowFromBottom(j); }, placed, combined->helpers);
    shift_to_render(placed);
    return picture;
  }
  auto target = std::make_shared<pw::RenderTexture>(part.w, part.h);

  // Both renders are read in the renderer's own row order (top first): combining works pixel by
  // pixel and the crop turns over only the rows it keeps.
  camera.clear_color = pw::Color::Black();
  if (auto st = display.RenderCameraPart(world, &camera, target, part, width, height); !st) {
    return st.error();
  }
  auto on_black = renderer.ReadPixels(pw::PixelFormat::Rgba8, pw::RowOrder::TopFirst);
  if (!on_black) return on_black.error();

  camera.clear_color = pw::Color::White();
  if (auto st = display.RenderCameraPart(world, &camera, target, part, width, height); !st) {
    return st.error();
  }
  auto on_white = renderer.ReadPixels(pw::PixelFormat::Rgba8, pw::RowOrder::TopFirst);
  if (!on_white) return on_white.error();

  if (auto st = CombineRenders(*on_black, *on_white); !st) return st.error();
  pw::Bitmap picture = CropToVisible(*on_white, placed);
  shift_to_render(placed);
  return picture;
}

}  // namespace pennywhim
