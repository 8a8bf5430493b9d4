// pennywhim-gifenc: encodes PNG frames into a looping GIF with exactly the app's encoder.
//
//   pennywhim-gifenc [--fps 10] [--threads N] [--quality 15] [--dither 0.5] [--repeat 1]
//                    -o out.gif frame0.png frame1.png ...
//
// Frames are compared in the order given; frames of another size than the first are scaled to
// it. --threads N (by default the recorder's own choice: the cores, up to four) is the number of
// encoder threads. What runs where:
//   - reading: N decoder threads (at least one) decode the PNGs ahead, a few frames at most;
//     each frame is compared with the one before as it arrives, by the main thread and N - 1
//     more (bands of rows each), and the main thread decodes a later frame itself whenever the
//     next one is not ready yet; a frame is decoded into the pixel memory of one already
//     compared;
//   - encoding, once every frame is in: the main thread builds the palette, then N threads (the
//     main one included) map and compress.
// Decoding is the PNG reader's work, not the encoder's, and the encoder can start only once the
// last frame is compared (the palette needs them all), so it is kept off the main thread's path
// as far as it can be; with --threads 1 there is still exactly one encoder thread. Setting
// PENNYWHIM_GIFENC_STATS prints what the recording held and where the time went.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gif/GifEncoder.h"
#include "platform/gif/GifFileWriter.h"
#include "platform/gif/GifFrameStore.h"
#include "platform/gif/GifSettings.h"
#include "platform/image/PngCodec.h"
#include "platform/image/PngRows.h"

namespace {

// Limits of the options, each told in the message that refuses a value beyond it.
constexpr int kMaxThreads = 64;
constexpr double kMinFps = 0.1;  // GIF delays are 16-bit hundredths of a second
constexpr double kMaxFps = 100;  // one hundredth is the shortest delay a GIF can hold
constexpr int kMaxFrameSide = 4096;
constexpr std::int64_t kMaxFramePixels = std::int64_t{kMaxFrameSide} * kMaxFrameSide;

struct Image {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  std::string error;
};

// Decodes with our own row reader (every PNG the app and its tools write is a kind it reads, at
// about twice libspng's speed) into `pixels`, which a frame already compared hands back: a new
// frame then costs no fresh pages from the kernel, no zeroing and no second copy. Any other kind
// goes to PngCodec, which reads them all.
Image DecodePng(const std::string& path, std::vector<std::uint8_t> pixels) {
  Image image;
  pw::PngRows rows;
  auto header = rows.Open(path);
  if (!header || !header->Readable()) {
    auto bitmap = pw::PngCodec::DecodeFile(path, kMaxFramePixels);
    if (!bitmap) {
      image.error = bitmap.error().message;
      return image;
    }
    image.width = bitmap->width();
    image.height = bitmap->height();
    image.rgba = std::move(bitmap->data());
    return image;
  }
  auto fail = [&](const pw::Error& error) {
    image.error = path + ": " + error.message;
    return image;
  };
  if (pw::Status st = rows.Start(kMaxFramePixels); !st) return fail(st.error());
  const std::size_t row_bytes = static_cast<std::size_t>(rows.width()) * 4;
  pixels.resize(row_bytes * static_cast<std::size_t>(rows.height()));
  for (int y = 0; y < rows.height(); ++y) {
    auto row = rows.NextRow();
    if (!row) return fail(row.error());
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row_bytes, *row, row_bytes);
  }
  if (pw::Status st = rows.Finish(); !st) return fail(st.error());
  image.width = rows.width();
  image.height = rows.height();
  image.rgba = std::move(pixels);
  return image;
}

// Decodes the frames on `decoders` threads of its own and hands them out in order: each frame
// is compared with the one before it. A caller that finds the next frame not ready yet decodes a
// later one instead of waiting, and at most a few frames wait decoded.
class FrameReader {
 public:
  FrameReader(const std::vector<std::string>& paths, int decoders)
      : paths_(paths), slots_(paths.size()), window_(static_cast<std::size_t>(decoders) * 2 + 2) {
    for (int t = 0; t < decoders; ++t) helpers_.emplace_back([this] { Help(); });
  }

  ~FrameReader() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
  }

  Image Take(std::size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!slots_[index].ready) {
      if (DecodeOne(lock)) continue;
      changed_.wait(lock);
    }
    Image image = std::move(slots_[index].image);
    slots_[index].ready = false;
    taken_ = index + 1;
    changed_.notify_all();
    return image;
  }

  // A frame's pixels, compared and no longer needed, for a later frame to be decoded into.
  void Recycle(std::vector<std::uint8_t> pixels) {
    std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(std::move(pixels));
  }

 private:
  struct Slot {
    Image image;
    bool ready = false;
  };

  // Claims the next frame to decode, if the window allows, and decodes it unlocked.
  bool DecodeOne(std::unique_lock<std::mutex>& lock) {
    if (next_ >= paths_.size() || next_ >= taken_ + window_) return false;
    const std::size_t index = next_++;
    std::vector<std::uint8_t> pixels;
    if (!spare_.empty()) {
      pixels = std::move(spare_.back());
      spare_.pop_back();
    }
    lock.unlock();
    Image image = DecodePng(paths_[index], std::move(pixels));
    lock.lock();
    slots_[index].image = std::move(image);
    slots_[index].ready = true;
    changed_.notify_all();
    return true;
  }

  void Help() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_ && next_ < paths_.size()) {
      if (!DecodeOne(lock)) changed_.wait(lock);
    }
  }

  const std::vector<std::string>& paths_;
  std::vector<Slot> slots_;
  const std::size_t window_;
  std::size_t next_ = 0;   // next frame to decode
  std::size_t taken_ = 0;  // frames handed out
  bool stopping_ = false;
  std::vector<std::vector<std::uint8_t>> spare_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> helpers_;
};

int Usage() {
  std::fprintf(stderr,
               "usage: pennywhim-gifenc [--fps 0.1..100] [--threads 1..64] [--quality 1..30]\n"
               "                        [--dither 0..1] [--repeat 0|1] -o out.gif frame.png...\n"
               "frames of at most 4096 x 4096 pixels\n");
  return 2;
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "pennywhim-gifenc: %s\n", message.c_str());
  return Usage();
}

// Whole decimal integers within [low, high] only: no trailing text, no wrap-around.
std::optional<int> ParseInt(const std::string& text, int low, int high) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<double> ParseReal(const std::string& text, double low, double high) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  pw::GifEncodeOptions options;
  std::string output;
  std::vector<std::string> inputs;
  bool threads_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takes_value = arg == "-o" || arg == "--fps" || arg == "--threads" ||
                             arg == "--quality" || arg == "--dither" || arg == "--repeat";
    if (takes_value && i + 1 >= argc) return Refuse(arg + " needs a value");
    const std::string value = takes_value ? argv[++i] : "";
    auto bad = [&](const char* range) { return Refuse(arg + " '" + value + "' is not " + range); };
    if (arg == "-o") {
      if (value.empty()) return Refuse("-o needs a file name");
      output = value;
    } else if (arg == "--fps") {
      auto fps = ParseReal(value, kMinFps, kMaxFps);
      if (!fps) return bad("a number of frames per second from 0.1 to 100");
      options.frames_per_second = *fps;
    } else if (arg == "--threads") {
      auto threads = ParseInt(value, 1, kMaxThreads);
      if (!threads) return bad("a whole number from 1 to 64");
      options.threads = *threads;
      threads_given = true;
    } else if (arg == "--quality") {
      auto quality = ParseInt(value, 1, 30);
      if (!quality) return bad("a whole number from 1 (best) to 30 (fastest)");
      options.quality = *quality;
    } else if (arg == "--dither") {
      auto dither = ParseReal(value, 0, 1);
      if (!dither) return bad("a number from 0 (none) to 1 (full)");
      options.dither = static_cast<float>(*dither);
    } else if (arg == "--repeat") {
      auto repeat = ParseInt(value, 0, 1);
      if (!repeat) return bad("0 (play once) or 1 (loop forever)");
      options.repeat = *repeat;
    } else if (!arg.empty() && arg[0] == '-') {
      return Refuse("unknown option " + arg);
    } else {
      inputs.push_back(arg);
    }
  }
  if (output.empty()) return Refuse("no output file named (-o out.gif)");
  if (inputs.empty()) return Refuse("no frames given");
  options.threads = pw::EncoderThreads(threads_given ? options.threads : 0);

  const auto started = std::chrono::steady_clock::now();
  FrameReader reader(inputs, std::min<int>(options.threads, static_cast<int>(inputs.size())));
  std::optional<pw::GifFrameStore> store;
  double add_seconds = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    Image image = reader.Take(i);
    if (!image.error.empty()) {
      std::fprintf(stderr, "pennywhim-gifenc: %s\n", image.error.c_str());
      return 1;
    }
    if (!store) store.emplace(image.width, image.height);
    const auto add_start = std::chrono::steady_clock::now();
    store->AddFrame(pw::GifFrame{image.rgba.data(), image.width, image.height,
                                 static_cast<std::size_t>(image.width) * 4, false},
                    options.threads);
    add_seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - add_start).count();
    reader.Recycle(std::move(image.rgba));
  }
  if (std::getenv("PENNYWHIM_GIFENC_STATS") != nullptr) {
    std::size_t rect = 0, changed = 0;
    for (const auto& f : store->frames()) {
      rect += static_cast<std::size_t>(f.width) * f.height;
      changed += f.rgb.size() / 3;
    }
    std::fprintf(stderr, "stored frames: %.1f MB, rectangle pixels %zu, changed pixels %zu\n",
                 store->MemoryBytes() / 1048576.0, rect, changed);
  }
  const auto stored = std::chrono::steady_clock::now();
  // EncodeFile's steps one by one, so the figures can tell the palette from the mapping.
  store->Finish();
  const pw::GifPalette palette = pw::GifEncoder::BuildPalette(*store, options.quality);
  const auto palette_built = std::chrono::steady_clock::now();
  pw::GifFileWriter writer;
  pw::Status status = writer.Open(output);
  if (status) status = pw::GifEncoder::Write(*store, palette, options, writer, nullptr, {});
  if (status) status = writer.Commit();
  if (!status) {
    std::fprintf(stderr, "pennywhim-gifenc: %s\n", status.error().message.c_str());
    return 1;
  }
  if (std::getenv("PENNYWHIM_GIFENC_STATS") != nullptr) {
    const auto done = std::chrono::steady_clock::now();
    auto seconds = [](auto from, auto to) {
      return std::chrono::duration<double>(to - from).count();
    };
    std::fprintf(stderr, "nearest-colour cells filled %zu, candidates listed %zu\n",
                 palette.nearest_table().FilledCells(), palette.nearest_table().CandidateCount());
    std::fprintf(stderr,
                 "read and compare %.3f s (comparing %.3f s), palette %.3f s, map and compress "
                 "%.3f s\n",
                 seconds(started, stored), add_seconds, seconds(stored, palette_built),
                 seconds(palette_built, done));
  }
  return 0;
}
