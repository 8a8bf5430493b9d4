// pennywhim-gifenc: encodes PNG frames into a looping GIF with exactly the app's encoder.
//
//   pennywhim-gifenc [--fps 10] [--threads N] [--quality 15] [--dither 0.5] [--repeat 1]
//                    -o out.gif frame0.png frame1.png ...
//
// Frames are compared in the order given; frames of another size than the first are scaled to
// it. With --threads N (by default the recorder's own choice: the cores, up to four), N threads
// (the main one included) decode the PNGs, the main thread compares each frame with the one
// before as it arrives, then N threads encode. Setting
// PENNYWHIM_GIFENC_STATS prints what the recording held and where the time went.

#include <spng.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gif/GifEncoder.h"
#include "platform/gif/GifFrameStore.h"
#include "platform/gif/GifSettings.h"

namespace {

struct Image {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  std::string error;
};

Image DecodePng(const std::string& path) {
  Image image;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    image.error = "cannot open " + path;
    return image;
  }
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_file(ctx, file);
  spng_set_image_limits(ctx, 65535, 65535);
  spng_ihdr ihdr{};
  std::size_t size = 0;
  int rc = spng_get_ihdr(ctx, &ihdr);
  if (rc == 0) rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
  if (rc == 0) {
    image.rgba.resize(size);
    rc = spng_decode_image(ctx, image.rgba.data(), size, SPNG_FMT_RGBA8, 0);
  }
  if (rc != 0) {
    image.error = path + ": " + spng_strerror(rc);
    image.rgba.clear();
  } else {
    image.width = static_cast<int>(ihdr.width);
    image.height = static_cast<int>(ihdr.height);
  }
  spng_ctx_free(ctx);
  std::fclose(file);
  return image;
}

// Decodes the frames on `threads` threads, the caller's included, and hands them out in order:
// each frame is compared with the one before it. A thread that finds the next frame not ready
// yet decodes a later one instead of waiting, and at most a few frames wait decoded.
class FrameReader {
 public:
  FrameReader(const std::vector<std::string>& paths, int threads)
      : paths_(paths), slots_(paths.size()), window_(static_cast<std::size_t>(threads) * 2 + 2) {
    for (int t = 1; t < threads; ++t) helpers_.emplace_back([this] { Help(); });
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

 private:
  struct Slot {
    Image image;
    bool ready = false;
  };

  // Claims the next frame to decode, if the window allows, and decodes it unlocked.
  bool DecodeOne(std::unique_lock<std::mutex>& lock) {
    if (next_ >= paths_.size() || next_ >= taken_ + window_) return false;
    const std::size_t index = next_++;
    lock.unlock();
    Image image = DecodePng(paths_[index]);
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
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> helpers_;
};

int Usage() {
  std::fprintf(stderr,
               "usage: pennywhim-gifenc [--fps N] [--threads N] [--quality 1..30] [--dither 0..1]\n"
               "                        [--repeat N] -o out.gif frame.png...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  pw::GifEncodeOptions options;
  std::string output;
  std::vector<std::string> inputs;
  bool threads_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    std::optional<std::string> v;
    if (arg == "-o") {
      if (!(v = value())) return Usage();
      output = *v;
    } else if (arg == "--fps") {
      if (!(v = value())) return Usage();
      options.frames_per_second = std::atof(v->c_str());
    } else if (arg == "--threads") {
      if (!(v = value())) return Usage();
      options.threads = std::atoi(v->c_str());
      threads_given = true;
    } else if (arg == "--quality") {
      if (!(v = value())) return Usage();
      options.quality = std::atoi(v->c_str());
    } else if (arg == "--dither") {
      if (!(v = value())) return Usage();
      options.dither = static_cast<float>(std::atof(v->c_str()));
    } else if (arg == "--repeat") {
      if (!(v = value())) return Usage();
      options.repeat = std::atoi(v->c_str());
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      inputs.push_back(arg);
    }
  }
  if (output.empty() || inputs.empty() || options.frames_per_second <= 0) return Usage();
  options.threads = pw::EncoderThreads(threads_given ? options.threads : 0);
  if (options.threads < 1) options.threads = 1;

  const auto started = std::chrono::steady_clock::now();
  FrameReader reader(inputs, options.threads);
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
                                 static_cast<std::size_t>(image.width) * 4, false});
    add_seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - add_start).count();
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
  if (pw::Status s = pw::GifEncoder::EncodeFile(*store, options, output); !s) {
    std::fprintf(stderr, "pennywhim-gifenc: %s\n", s.error().message.c_str());
    return 1;
  }
  if (std::getenv("PENNYWHIM_GIFENC_STATS") != nullptr) {
    const auto done = std::chrono::steady_clock::now();
    std::fprintf(stderr, "read and compare %.3f s (comparing %.3f s), encode %.3f s\n",
                 std::chrono::duration<double>(stored - started).count(), add_seconds,
                 std::chrono::duration<double>(done - stored).count());
  }
  return 0;
}
