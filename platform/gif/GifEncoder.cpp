#include "platform/gif/GifEncoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gif/GifFileWriter.h"
#include "platform/gif/GifLzw.h"
#include "platform/tasks/ParallelFor.h"

namespace pw {
namespace {

// Bands of about this many pixels: small enough to keep four threads busy on one full frame,
// large enough that restarting the LZW table and the error diffusion costs nothing visible.
constexpr std::size_t kBandPixels = 96 * 1024;
// Error carried per channel is capped so a hard edge does not smear noise into flat fills.
constexpr int kErrorLimit = 24;
// Errors of a level or less are not carried: they only scatter noise over near-flat areas,
// which costs bytes and buys nothing visible.
constexpr int kErrorDeadZone = 1;
// The left neighbour's entry is kept when it is within this squared distance of the best one:
// longer runs of one index compress far better, and the diffusion makes up the difference.
constexpr int kStickyDistance = 10;

struct Band {
  int frame;
  int row_begin, row_end;  // rows of the frame's changed rectangle
  bool first, last;
};

// What one channel's error hands to each neighbour, by the difference between the wanted and the
// shown level (-255..255), in sixteenths of a level. The cap, the dead zone and the strength are
// folded in, so the pixel loop only looks up and adds.
class Diffusion {
 public:
  struct Share {
    std::int32_t ahead, below_behind, below, below_ahead;
  };

  explicit Diffusion(int strength) {
    for (int difference = -255; difference <= 255; ++difference) {
      int e = std::clamp(difference, -kErrorLimit, kErrorLimit);
      if (e >= -kErrorDeadZone && e <= kErrorDeadZone) e = 0;
      const int v = e * strength;  // sixteenths scaled by strength / 256
      shares_[difference + 255] = Share{(v * 7) >> 8, (v * 3) >> 8, (v * 5) >> 8, v >> 8};
    }
  }

  const Share& operator[](int difference) const { return shares_[difference + 255]; }

 private:
  std::array<Share, 511> shares_;
};

struct Mapping {
  GifNearestTable::Lookup nearest;
  const Diffusion* diffusion;  // null: no error diffusion (and no keeping the left entry)
};

// No entry packs to this: indices stop at 254.
constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;

// Maps one row's changed pixels, left to right when kStep is 1 and right to left when it is -1.
// `current` holds the errors carried into this row, `next` gathers those for the row below (both
// with one pixel of margin on each side, three channels per pixel).
//
// Within a run the error handed ahead and the shares for the row below stay in registers and
// reach memory once per pixel: the row is one long chain of dependent steps (every pixel waits
// for its left neighbour's error), so every load and store taken off that chain counts. The
// chosen entry's colour comes with it from the nearest-colour lookup, so the palette is never
// read on the chain. Error handed ahead past the end of a run falls on an unchanged pixel and is
// dropped, as it must be.
template <int kStep, bool kDiffuse>
void MapRow(const GifFrameStore::Frame& frame, int row, const Mapping& mapping, const int* current,
            int* next, std::uint8_t* out) {
  const std::uint32_t run_begin = frame.row_runs[row], run_end = frame.row_runs[row + 1];
  const std::uint8_t* rgb = frame.rgb.data() + static_cast<std::size_t>(frame.row_pixels[row]) * 3;
  const std::size_t pixels = frame.row_pixels[row + 1] - frame.row_pixels[row];
  const GifNearestTable::Lookup nearest = mapping.nearest;
  const Diffusion& diffusion = *mapping.diffusion;
  std::uint32_t previous = kNoEntry;  // entry of the pixel visited just before, in this row
  int last_target = -1;               // and the colour it was chosen for
  const std::uint8_t* p = kStep > 0 ? rgb : rgb + pixels * 3;
  for (std::uint32_t n = 0; n < run_end - run_begin; ++n) {
    const GifFrameStore::Run& run = frame.runs[kStep > 0 ? run_begin + n : run_end - 1 - n];
    int x = kStep > 0 ? run.x : run.x + run.length - 1;
    // Error handed ahead by the pixel before, and the shares of the row below gathered for the
    // positions under the pixel before (`behind`) and under this one (`under`).
    int ahead_r = 0, ahead_g = 0, ahead_b = 0;
    int behind_r = 0, behind_g = 0, behind_b = 0;
    int under_r = 0, under_g = 0, under_b = 0;
    for (int i = 0; i < run.length; ++i, x += kStep) {
      if (kStep < 0) p -= 3;
      int r = p[0], g = p[1], b = p[2];
      if (kDiffuse) {
        const int* e = current + (x + 1) * 3;
        r = std::clamp(r + ((e[0] + ahead_r + 8) >> 4), 0, 255);
        g = std::clamp(g + ((e[1] + ahead_g + 8) >> 4), 0, 255);
        b = std::clamp(b + ((e[2] + ahead_b + 8) >> 4), 0, 255);
      }
      if (kStep > 0) p += 3;
      const int target = (r << 16) | (g << 8) | b;
      std::uint32_t chosen = previous;
      if (target != last_target) {
        // A colour like the pixel before's would only repeat that choice.
        const GifNearestTable::Choice best = nearest.Choose(r, g, b);
        chosen = best.packed;
        if (kDiffuse && previous != kNoEntry &&
            GifNearestTable::SquaredDistance(previous, r, g, b) <= best.distance + kStickyDistance)
          chosen = previous;
        last_target = target;
      }
      previous = chosen;
      out[x] = static_cast<std::uint8_t>(chosen >> 24);
      if (!kDiffuse) continue;
      const Diffusion::Share& sr = diffusion[r - static_cast<int>(chosen & 0xFF)];
      const Diffusion::Share& sg = diffusion[g - static_cast<int>((chosen >> 8) & 0xFF)];
      const Diffusion::Share& sb = diffusion[b - static_cast<int>((chosen >> 16) & 0xFF)];
      ahead_r = sr.ahead;
      ahead_g = sg.ahead;
      ahead_b = sb.ahead;
      // The position behind this pixel gets its last share now.
      int* below = next + (x + 1 - kStep) * 3;
      below[0] += behind_r + sr.below_behind;
      below[1] += behind_g + sg.below_behind;
      below[2] += behind_b + sb.below_behind;
      behind_r = under_r + sr.below;
      behind_g = under_g + sg.below;
      behind_b = under_b + sb.below;
      under_r = sr.below_ahead;
      under_g = sg.below_ahead;
      under_b = sb.below_ahead;
    }
    if (!kDiffuse) continue;
    // The last pixel's own position and the one past it (x has stepped there).
    int* last = next + (x + 1 - kStep) * 3;
    last[0] += behind_r;
    last[1] += behind_g;
    last[2] += behind_b;
    int* past = next + (x + 1) * 3;
    past[0] += under_r;
    past[1] += under_g;
    past[2] += under_b;
  }
}

// Maps one band to palette indices (255 where the pixel did not change) with serpentine
// Floyd-Steinberg diffusion that runs through changed pixels only.
void MapBand(const GifFrameStore::Frame& frame, const Band& band, const Mapping& mapping,
             std::vector<int>& current, std::vector<int>& next,
             std::vector<std::uint8_t>& indices) {
  const int width = frame.width;
  const std::size_t rows = static_cast<std::size_t>(band.row_end - band.row_begin);
  indices.assign(rows * width, static_cast<std::uint8_t>(GifPalette::kTransparentIndex));
  current.assign(static_cast<std::size_t>(width + 2) * 3, 0);
  next.assign(static_cast<std::size_t>(width + 2) * 3, 0);
  for (int row = band.row_begin; row < band.row_end; ++row) {
    std::uint8_t* out = indices.data() + static_cast<std::size_t>(row - band.row_begin) * width;
    const bool diffuse = mapping.diffusion != nullptr;
    if ((row & 1) == 0) {
      (diffuse ? MapRow<1, true> : MapRow<1, false>)(frame, row, mapping, current.data(),
                                                     next.data(), out);
    } else {
      (diffuse ? MapRow<-1, true> : MapRow<-1, false>)(frame, row, mapping, current.data(),
                                                       next.data(), out);
    }
    // The buffer that becomes `next` holds errors only beside this row's and the previous
    // row's changed pixels; clearing just those keeps sparse frames from paying for full rows.
    auto clear_around = [&](int of_row) {
      for (std::uint32_t r = frame.row_runs[of_row]; r < frame.row_runs[of_row + 1]; ++r) {
        const GifFrameStore::Run& run = frame.runs[r];
        std::fill(current.begin() + run.x * 3, current.begin() + (run.x + run.length + 2) * 3, 0);
      }
    };
    clear_around(row);
    if (row > band.row_begin) clear_around(row - 1);
    std::swap(current, next);
  }
}

void Put16(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

int GifEncoder::PaletteRefinePasses(int quality) {
  quality = std::clamp(quality, 1, 30);
  return std::clamp(6 - (quality - 1) / 5, 1, 6);
}

GifPalette GifEncoder::BuildPalette(const GifFrameStore& store, int quality) {
  return GifPalette::Build(store.histogram(), PaletteRefinePasses(quality));
}

int GifEncoder::FrameDelay(int index, double frames_per_second) {
  if (frames_per_second <= 0) frames_per_second = 10;
  const double per_frame = 100.0 / frames_per_second;
  return static_cast<int>(std::lround((index + 1) * per_frame) - std::lround(index * per_frame));
}

Status GifEncoder::Write(const GifFrameStore& store, const GifPalette& palette,
                         const GifEncodeOptions& options, GifFileWriter& writer,
                         const std::atomic<bool>* cancel, const Progress& progress) {
  const std::vector<GifFrameStore::Frame>& frames = store.frames();
  if (frames.empty()) return MakeError("no frames were recorded");
  if (store.width() <= 0 || store.height() <= 0 || store.width() > 65535 || store.height() > 65535)
    return MakeError("frame size is out of range for GIF");

  std::vector<Band> bands;
  for (int f = 0; f < static_cast<int>(frames.size()); ++f) {
    const GifFrameStore::Frame& frame = frames[f];
    const int rows = std::max(frame.height, 1);
    const int width = std::max(frame.width, 1);
    const int band_rows =
        std::max(1, static_cast<int>(kBandPixels / static_cast<std::size_t>(width)));
    for (int row = 0; row < rows; row += band_rows) {
      const int end = std::min(rows, row + band_rows);
      bands.push_back(Band{f, row, end, row == 0, end == rows});
    }
  }

  std::vector<LzwBits> chunks(bands.size());
  std::atomic<bool> failed{false};
  std::mutex progress_mutex;
  std::size_t finished = 0;
  const int strength = static_cast<int>(std::lround(std::clamp(options.dither, 0.f, 1.f) * 256));
  const Diffusion diffusion(strength);
  const Mapping mapping{GifNearestTable::Lookup(palette.nearest_table()),
                        strength != 0 ? &diffusion : nullptr};
  struct Scratch {
    std::vector<std::uint8_t> indices;
    std::vector<int> current, next;
  };
  const int threads = std::clamp(options.threads, 1, 64);
  std::vector<Scratch> scratch(static_cast<std::size_t>(threads));
  ParallelFor(bands.size(), threads - 1, [&](std::size_t i, int worker) {
    // A cancel leaves the bands not begun undone.
    if (failed || (cancel != nullptr && cancel->load(std::memory_order_relaxed))) {
      failed = true;
      return;
    }
    Scratch& own = scratch[static_cast<std::size_t>(worker)];
    const Band& band = bands[i];
    const GifFrameStore::Frame& frame = frames[band.frame];
    if (frame.width == 0) {
      // Nothing changed: one transparent pixel keeps the frame and its delay.
      own.indices.assign(1, static_cast<std::uint8_t>(GifPalette::kTransparentIndex));
    } else {
      MapBand(frame, band, mapping, own.current, own.next, own.indices);
    }
    GifLzw::EncodeChunk(own.indices.data(), own.indices.size(), band.first, band.last, chunks[i]);
    if (progress) {
      std::lock_guard<std::mutex> lock(progress_mutex);
      ++finished;
      progress(0.99 * static_cast<double>(finished) / static_cast<double>(bands.size()));
    }
  });
  if (failed) return MakeError("cancelled");

  std::vector<std::uint8_t> out;
  out.reserve(1024);
  const char* signature = "GIF89a";
  out.insert(out.end(), signature, signature + 6);
  Put16(out, store.width());
  Put16(out, store.height());
  out.push_back(0xF7);  // global table of 256 entries
  out.push_back(0);     // background index
  out.push_back(0);     // no aspect ratio
  for (int i = 0; i < 256; ++i) {
    const Rgb c = i < palette.size() ? palette.colours()[i] : Rgb{};
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
  }
  if (options.repeat >= 1) {
    const std::uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                                 'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    out.insert(out.end(), loop, loop + sizeof(loop));
  }
  if (Status s = writer.Write(out.data(), out.size()); !s) return s;

  std::size_t band = 0;
  LzwBits stream;
  for (int f = 0; f < static_cast<int>(frames.size()); ++f) {
    const GifFrameStore::Frame& frame = frames[f];
    out.clear();
    // Graphic control: leave the frame in place, index 255 shows what was there.
    out.insert(out.end(), {0x21, 0xF9, 0x04, 0x05});
    Put16(out, f < static_cast<int>(options.delays.size())
                   ? std::clamp(options.delays[static_cast<std::size_t>(f)], 0, 0xFFFF)
                   : FrameDelay(f, options.frames_per_second));
    out.push_back(static_cast<std::uint8_t>(GifPalette::kTransparentIndex));
    out.push_back(0);
    out.push_back(0x2C);
    Put16(out, frame.x);
    Put16(out, frame.y);
    Put16(out, std::max(frame.width, 1));
    Put16(out, std::max(frame.height, 1));
    out.push_back(0);  // no local table, not interlaced
    out.push_back(8);  // LZW minimum code size
    stream.bytes.clear();
    stream.bit_count = 0;
    for (; band < bands.size() && bands[band].frame == f; ++band) {
      GifLzw::Append(stream, chunks[band]);
      LzwBits().bytes.swap(chunks[band].bytes);
    }
    for (std::size_t at = 0; at < stream.bytes.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, stream.bytes.size() - at);
      out.push_back(static_cast<std::uint8_t>(n));
      out.insert(out.end(), stream.bytes.begin() + at, stream.bytes.begin() + at + n);
    }
    out.push_back(0);
    if (Status s = writer.Write(out.data(), out.size()); !s) return s;
  }
  const std::uint8_t trailer = 0x3B;
  return writer.Write(&trailer, 1);
}

Status GifEncoder::EncodeFile(GifFrameStore& store, const GifEncodeOptions& options,
                              const std::filesystem::path& path, const Progress& progress) {
  store.Finish();
  const GifPalette palette = BuildPalette(store, options.quality);
  GifFileWriter writer;
  if (Status s = writer.Open(path); !s) return s;
  if (Status s = Write(store, palette, options, writer, nullptr, progress); !s) return s;
  return writer.Commit();
}

}  // namespace pw
