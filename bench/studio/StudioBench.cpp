// Figures of the studio:
//  1. Listing 200 movies of 10 frames: the heads the list reads (title and first thumbnail)
//     against reading every file's bytes once, and against decoding every movie whole.
//  2. Playback of 20-avatar scenes with fading off: time from the next-frame tap to the new
//     frame drawn, and how long the rebuild itself takes.
//  3. A 10-frame movie (6 avatars a frame) made into one GIF at the app's 720 x 1280 and at
//     1080 x 1920, fade off and on: drawing, encoding, the file's size and peak RSS so far.
//  4. Memory around a movie's GIF made from its slot on the studio screen, as a child makes it:
//     resident memory before, at the end of each of three exports, and once the export is over.
//  5. A 10-frame movie at 1080 x 1920 with a 5 s voice on every frame (synthetic tones) made into
//     a video on 4 and on 15 encoder threads: the file's size (target < 8 MB), the encoding time
//     against the movie's running time (targets < 2x on 4 threads, < 1x on 15), and the PSNR of
//     a held frame against the player's own picture of it on the screen (above its buttons).
//  6. Frames on the player and the editor with and without a voice (target: none over 16 ms):
//     the worst and the median frame while a 5 s voice plays and once it has ended, the frame
//     that changes to a voiced and to a silent frame, and in the editor idle, while recording
//     from SDL's capture device and the frames that press and release the microphone. Every
//     frame is drawn, as on a phone.
// Prints its figures; asserts nothing about them.
//
//   build/bin/bench_studio [movies | gif | gif-memory | video | voice-frames]

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "catalog/CatalogLoader.h"
#include "platform/engine/Engine.h"
#include "platform/harness/Harness.h"
#include "platform/harness/TempDirectory.h"
#include "platform/image/PngCodec.h"
#include "platform/render/Renderer.h"
#include "platform/screen/ScreenManager.h"
#include "platform/storage/Storage.h"
#include "records/Base64.h"
#include "records/MovieVoiceStore.h"
#include "records/RecordStore.h"
#include "records/SlotRecord.h"
#include "studio/EditController.h"
#include "studio/MInfoController.h"
#include "studio/MovieGifExport.h"
#include "studio/MovieHead.h"
#include "studio/MovieVideoExport.h"
#include "studio/StudioController.h"
#include "tests/app/AppFixture.h"
#include "tests/gif/support/GifComposite.h"
#include "tests/records/DollPicture.h"
#include "tests/video/support/Mp4Decode.h"

namespace {

using pennywhim::bench::PeakRssMb;

using Clock = std::chrono::steady_clock;
using namespace pennywhim;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Record pictures (PNG text) of `count` avatars of w x h and of `thumbs` scene thumbnails.
struct RecordPictures {
  std::vector<std::string> dolls, thumbs;
};
RecordPictures MakePictures(int count, int w, int h, int thumbs) {
  RecordPictures out;
  for (int i = 0; i < count; ++i)
    out.dolls.push_back(bench::RecordPng(pennywhim::testing::DrawDoll(w, h, i)));
  for (int i = 0; i < thumbs; ++i)
    out.thumbs.push_back(bench::RecordPng(pennywhim::testing::DrawSceneThumbnail(296, 296, i)));
  return out;
}

// A frame as the scene screen saves it: thumbnail, `avatars` avatar pictures, a few stickers.
SSaveData Frame(int seed, int avatars, const std::vector<std::string>& dolls,
                const std::vector<std::string>& thumbs) {
  SSaveData s;
  s.Init(20, 100);
  s.SSceneImage = thumbs[static_cast<std::size_t>(seed) % thumbs.size()];
  s.sSceneTitle = "Scene " + std::to_string(seed);
  s.iPresetIndex = -1;
  s.iBackgroundIndex = 2 + seed % 6;
  s.iCountAvatar = avatars;
  for (int a = 0; a < avatars; ++a) {
    s.SAvatarImage[static_cast<std::size_t>(a)] =
        dolls[static_cast<std::size_t>(a + seed) % dolls.size()];
    s.iAvatarX[static_cast<std::size_t>(a)] = -400 + 40 * a;
    s.iAvatarY[static_cast<std::size_t>(a)] = -300 + 20 * (a % 5);
    s.bAvatarNew[static_cast<std::size_t>(a)] = true;
  }
  return s;
}

// A frame as a child composes one: `Frame` with stickers of every kind, two bubbles in three
// scripts and a line of letters, on a preset theme every other frame.
SSaveData ComposedFrame(int seed, const std::vector<std::string>& dolls,
                        const std::vector<std::string>& thumbs) {
  SSaveData s = Frame(seed, 6, dolls, thumbs);
  if (seed % 2 == 0) {
    s.iPresetIndex = seed % 8;
    s.iBackgroundIndex = -1;
  }
  const char* emoticons[] = {"B0001", "B0017", "B0042"};
  s.iCountEmoticon = 3;
  for (int i = 0; i < 3; ++i) {
    s.sEmoticon[static_cast<std::size_t>(i)] = emoticons[i];
    s.iEmoticonX[static_cast<std::size_t>(i)] = -300 + 250 * i;
    s.iEmoticonY[static_cast<std::size_t>(i)] = 350;
  }
  s.iCountEtc = 1;
  s.sEtc[0] = "C0005";
  s.iEtcY[0] = -480;
  s.iCountPet = 1;
  s.sPet[0] = "D0003";
  s.iPetX[0] = 250;
  s.iPetY[0] = -600;
  s.iCountSpeechBubble = 2;
  s.sSpeechBubble[0] = "E0002";
  s.sSpeechBubble[1] = "E0007";
  s.sSpeechBubbleText[0] = "Hello! こんにちは 안녕하세요";
  s.sSpeechBubbleText[1] = "Привет! สวัสดี";
  s.iSpeechBubbleX[0] = -200;
  s.iSpeechBubbleX[1] = 200;
  s.iSpeechBubbleY[0] = s.iSpeechBubbleY[1] = 700;
  s.iCountFont = 1;
  s.sFont[0] = "F0009";
  s.iFontY[0] = 800;
  return s;
}

void ListingFigures(int movies) {
  auto dir = pw::TempDirectory::Create("bench-studio");
  if (!dir) std::abort();
  pw::Storage storage(dir->path());
  MovieStore store(storage);
  const auto [dolls, thumbs] = MakePictures(6, 300, 600, 6);
  std::uint64_t total = 0;
  for (int m = 0; m < movies; ++m) {
    MovieData movie;
    movie.sMovieTitle = "Movie " + std::to_string(m);
    for (int f = 0; f < 10; ++f) movie.L_FrameData.push_back(Frame(m + f, 4, dolls, thumbs));
    if (!store.Write(m, movie)) std::abort();
  }
  for (int m = 0; m < movies; ++m) total += store.ReadBytes(m)->size();

  auto t0 = Clock::now();
  std::uint64_t bytes = 0;
  for (int m = 0; m < movies; ++m) bytes += store.ReadBytes(m)->size();
  auto t1 = Clock::now();
  std::uint64_t head_bytes = 0;
  int listed = 0;
  for (int m = 0; m < movies; ++m) listed += ReadMovieHead(store, m, &head_bytes).ok() ? 1 : 0;
  auto t2 = Clock::now();
  int whole = 0;
  for (int m = 0; m < movies; ++m) {
    auto b = store.ReadBytes(m);
    whole += ReadMovieSlot(*b).ok() ? 1 : 0;
  }
  auto t3 = Clock::now();
  const double read_s = Seconds(t0, t1), head_s = Seconds(t1, t2), whole_s = Seconds(t2, t3);
  std::printf("listing %d movies of 10 frames (%.1f MB on disk, %.2f MB per movie)\n", movies,
              total / 1048576.0, total / 1048576.0 / movies);
  std::printf("  read every file's bytes once      %8.1f ms\n", read_s * 1000);
  std::printf(
      "  list heads (title, thumbnail)     %8.1f ms  = %.3fx the read, %.1f MB read, %d listed\n",
      head_s * 1000, head_s / read_s, head_bytes / 1048576.0, listed);
  std::printf("  decode every movie whole          %8.1f ms  = %.3fx the read (%d)\n",
              whole_s * 1000, whole_s / read_s, whole);
  std::printf("  peak RSS so far                   %8.1f MB\n", PeakRssMb());
}

void Playback() {
  auto run = pennywhim::testing::StartApp("02.Main");
  if (!run) std::abort();
  run->state().SetMTutorial(false);
  run->state().SetMovieFade(false);
  run->state().SetMoviePage(true);
  run->state().SetMovieAuto(0);
  pw::Storage storage(run->h().data_dir());
  const auto [dolls, thumbs] = MakePictures(8, 540, 1080, 4);
  constexpr int kFrames = 8;
  MovieData movie;
  movie.sMovieTitle = "Crowd";
  for (int f = 0; f < kFrames; ++f) movie.L_FrameData.push_back(Frame(f, 20, dolls, thumbs));
  if (!MovieStore(storage).Write(0, movie)) std::abort();
  if (!run->h().engine().screens().LoadNow("06.Studio")) std::abort();
  run->h().RunFrames(2);
  auto* studio = run->h().engine().screens().current_root()->GetComponent<StudioController>();
  if (!studio || !run->h().RunUntil([&] { return studio->strip()->Settled(); })) std::abort();
  studio->OnClickPlay(0);
  run->h().RunFrames(30);
  double worst = 0, sum = 0, build_sum = 0;
  int n = 0;
  while (studio->player().iCurrentFrame() < kFrames) {
    const int before = studio->player().iCurrentFrame();
    auto t0 = Clock::now();
    studio->OnClickNextFrame();
    run->h().RunFrames(1);  // the frame with the new stage drawn
    auto t1 = Clock::now();
    if (studio->player().iCurrentFrame() != before + 1) break;
    const double s = Seconds(t0, t1);
    worst = std::max(worst, s);
    sum += s;
    build_sum += studio->last_build_seconds();
    ++n;
    run->h().RunFrames(10);
  }
  std::printf("playback, 20 avatars per frame, fade off (%d frame changes)\n", n);
  std::printf("  tap to new frame drawn   mean %6.1f ms, worst %6.1f ms (target < 100 ms)\n",
              n ? sum / n * 1000 : 0.0, worst * 1000);
  std::printf("  of which the rebuild     mean %6.1f ms\n", n ? build_sum / n * 1000 : 0.0);
  std::printf("  avatars on stage         %d\n", studio->stage() ? studio->stage()->Count(0) : -1);
  std::printf("  peak RSS                 %6.1f MB\n", PeakRssMb());
}

void GifExport() {
  auto run = pennywhim::testing::StartApp("02.Main");
  if (!run) std::abort();
  pw::Services& sv = run->h().engine().services();
  auto tables = LoadSceneCatalogues(ResourceTableSource(*sv.resources));
  if (!tables) std::abort();
  const SceneStage::Catalogues catalogues = std::move(tables).value();
  const auto [dolls, thumbs] = MakePictures(8, 540, 1080, 4);
  auto movie = std::make_shared<MovieData>();
  for (int f = 0; f < 10; ++f) movie->L_FrameData.push_back(Frame(f, 6, dolls, thumbs));
  // The app's own size first (peak RSS only grows), then the full screen.
  for (auto [width, height] : {std::pair{720, 1280}, std::pair{1080, 1920}})
    for (bool fade : {false, true}) {
      MovieGifInput input;
      input.movie = movie;
      input.settings = {fade, true, 2};
      input.width = width;
      input.height = height;
      const auto t0 = Clock::now();
      auto job = MovieGifExport::Start(sv, run->h().engine().display(), catalogues, input);
      if (!job) std::abort();
      // As on the screen: one step per displayed frame, whose end frees what the step let go.
      while ((*job)->state() == MovieGifExport::State::kRendering) {
        (*job)->Step();
        run->h().RunFrames(1);
      }
      const auto t1 = Clock::now();
      while (!(*job)->finished()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        (*job)->Step();
      }
      const auto t2 = Clock::now();
      if ((*job)->state() != MovieGifExport::State::kDone) std::abort();
      std::printf(
          "GIF %4d x %4d, fade %-3s  %2zu GIF frames  drawn %7.1f ms  encoded %7.1f ms  "
          "total %7.1f ms  file %5.2f MB  peak RSS so far %6.1f MB\n",
          width, height, fade ? "on" : "off", (*job)->shots().size(), Seconds(t0, t1) * 1000,
          Seconds(t1, t2) * 1000, Seconds(t0, t2) * 1000,
          static_cast<double>((*job)->bytes().size()) / (1024.0 * 1024.0), PeakRssMb());
    }
}

void GifMemory() {
  auto gallery = pw::TempDirectory::Create("bench-studio-gallery");
  if (!gallery) std::abort();
  setenv("PENNYWHIM_GALLERY_DIR", gallery->path().c_str(), 1);
  auto run = pennywhim::testing::StartApp("02.Main");
  if (!run) std::abort();
  run->state().SetMTutorial(false);
  run->state().SetMovieFade(true);
  run->state().SetMoviePage(true);
  // The window of a phone-sized screen: the GIF is made at the app's largest, 720 x 1280.
  if (!run->h().engine().renderer().ResizeHeadless(720, 1280)) std::abort();
  pw::Storage storage(run->h().data_dir());
  const auto [dolls, thumbs] = MakePictures(8, 540, 1080, 4);
  MovieData movie;
  movie.sMovieTitle = "Picnic";
  for (int f = 0; f < 10; ++f) movie.L_FrameData.push_back(ComposedFrame(f, dolls, thumbs));
  if (!MovieStore(storage).Write(0, movie)) std::abort();
  if (!run->h().engine().screens().LoadNow("06.Studio")) std::abort();
  run->h().RunFrames(2);
  auto* studio = run->h().engine().screens().current_root()->GetComponent<StudioController>();
  if (!studio || !run->h().RunUntil([&] { return studio->strip()->Settled(); })) std::abort();
  run->h().RunFrames(60);
  const double before = pennywhim::bench::CurrentRssMb();
  std::printf("GIF of a 10-frame movie from its slot, screen %d x %d, fade on\n",
              run->h().engine().output_width(), run->h().engine().output_height());
  std::printf("  resident before the export     %7.1f MB\n", before);
  for (int round = 1; round <= 3; ++round) {
    studio->OnClickExportGif(0);
    if (!studio->gif_export()) std::abort();
    // As on the screen: one step a displayed frame; the encoder works meanwhile.
    while (studio->gif_export()) {
      run->h().RunFrames(1);
      if (studio->gif_export() &&
          studio->gif_export()->state() != MovieGifExport::State::kRendering)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (studio->last_gif_path().empty()) std::abort();
    // The saved notice is closed, and the screen runs on as it would while the child looks.
    if (MInfoController* dialog = studio->dialog()) dialog->OnClickClose();
    run->h().RunFrames(60);
    std::printf("  resident after export %d        %7.1f MB  (%+.1f MB)\n", round,
                pennywhim::bench::CurrentRssMb(), pennywhim::bench::CurrentRssMb() - before);
  }
  std::printf("  peak RSS                       %7.1f MB\n", PeakRssMb());
}

// A voice of `seconds` at 16 kHz: a tone with a slow warble, as loud as speech.
FrameSound Voice(int seed, double seconds) {
  FrameSound s;
  s.sample_rate = 16000;
  s.samples.resize(static_cast<std::size_t>(seconds * s.sample_rate));
  const double hz = 220 + 40 * seed;
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    const double t = static_cast<double>(i) / s.sample_rate;
    s.samples[i] = static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * hz * t) *
                                             (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t)));
  }
  return s;
}

void VideoExport() {
  auto run = pennywhim::testing::StartApp("02.Main");
  if (!run) std::abort();
  run->state().SetMTutorial(false);
  run->state().SetMovieFade(true);
  run->state().SetMoviePage(true);
  run->state().SetMovieAuto(2);
  constexpr int kWidth = 1080, kHeight = 1920, kFrames = 10;
  if (!run->h().engine().renderer().ResizeHeadless(kWidth, kHeight)) std::abort();
  pw::Storage storage(run->h().data_dir());
  const auto [dolls, thumbs] = MakePictures(8, 540, 1080, 4);
  MovieData movie;
  movie.sMovieTitle = "Story";
  for (int f = 0; f < kFrames; ++f) movie.L_FrameData.push_back(ComposedFrame(f, dolls, thumbs));
  if (!MovieStore(storage).Write(0, movie)) std::abort();
  if (!run->h().engine().screens().LoadNow("06.Studio")) std::abort();
  run->h().RunFrames(2);
  auto* studio = run->h().engine().screens().current_root()->GetComponent<StudioController>();
  if (!studio || !run->h().RunUntil([&] { return studio->strip()->Settled(); })) std::abort();
  // The player's picture of frame 1 (the first frame the player shows), its curtain open.
  studio->OnClickPlay(0);
  run->h().RunFrames(60);
  auto player = run->h().ReadPixels();
  if (!player || player->width() != kWidth) std::abort();

  pw::Services& sv = run->h().engine().services();
  auto tables = LoadSceneCatalogues(ResourceTableSource(*sv.resources));
  if (!tables) std::abort();
  const SceneStage::Catalogues catalogues = std::move(tables).value();
  auto shared = std::make_shared<const MovieData>(movie);
  MovieSoundTrack voices;
  for (int f = 0; f < kFrames; ++f) voices.push_back(Voice(f, 5.0));
  std::printf("video of a %d-frame movie at %d x %d, %d voices of 5 s, fade and page on\n", kFrames,
              kWidth, kHeight, kFrames);
  {
    // What the encoder starts from: the off-screen stage's picture against the player's.
    auto stage = MovieShotStage::Build(sv, run->h().engine().display(), catalogues, shared,
                                       studio->stage()->options(), true);
    if (!stage) std::abort();
    auto drawn = (*stage)->Draw(0, 0, kWidth, kHeight);
    if (!drawn) std::abort();
    const pw::Bitmap a = drawn->WithRowOrder(pw::RowOrder::TopFirst);
    const pw::Bitmap b = player->WithRowOrder(pw::RowOrder::TopFirst);
    const int rows = kHeight * 3 / 4;
    std::vector<std::uint8_t> rgb;
    for (std::size_t i = 0; i < static_cast<std::size_t>(a.stride()) * rows; i += 4)
      rgb.insert(rgb.end(), {a.data()[i], a.data()[i + 1], a.data()[i + 2]});
    std::printf("  the drawn frame before encoding against the player's: PSNR %.1f dB\n",
                pw::testing::Psnr(
                    rgb, {b.data().begin(),
                          b.data().begin() + static_cast<std::ptrdiff_t>(b.stride()) * rows}));
  }
  for (int threads : {4, 15}) {
    MovieVideoInput input;
    input.movie = shared;
    input.settings = {true, true, 2};
    input.sounds = voices;
    input.width = kWidth;
    input.height = kHeight;
    input.stage = studio->stage()->options();
    input.threads = threads;
    const auto t0 = Clock::now();
    auto job = MovieVideoExport::Start(sv, run->h().engine().display(), catalogues, input);
    if (!job) std::abort();
    // As on the screen: one step a displayed frame.
    while (!(*job)->finished()) {
      (*job)->Step();
      run->h().RunFrames(1);
    }
    const double seconds = Seconds(t0, Clock::now());
    if ((*job)->state() != MovieVideoExport::State::kDone) {
      std::printf("  failed: %s\n", (*job)->error().c_str());
      std::abort();
    }
    const VideoTimeline& t = (*job)->timeline();
    const double running = t.seconds();
    auto file = pw::TempDirectory::Create("bench-video");
    if (!file) std::abort();
    const auto path = file->path() / "movie.mp4";
    {
      std::FILE* out = std::fopen(path.c_str(), "wb");
      if (!out) std::abort();
      std::fwrite((*job)->bytes().data(), 1, (*job)->bytes().size(), out);
      std::fclose(out);
    }
    const int held = static_cast<int>(t.starts[0]) + 60;
    const pw::testing::DecodedMp4 v = pw::testing::DecodeMp4(path, {held});
    double psnr = 0;
    if (v.error.empty() && v.pictures.count(held)) {
      // Above the player's buttons, as the studio's tests compare.
      const int rows = kHeight * 3 / 4;
      const auto& rgb = v.pictures.at(held);
      const pw::Bitmap top = player->WithRowOrder(pw::RowOrder::TopFirst);
      psnr = pw::testing::Psnr(
          {rgb.begin(), rgb.begin() + static_cast<std::ptrdiff_t>(kWidth) * rows * 3},
          {top.data().begin(),
           top.data().begin() + static_cast<std::ptrdiff_t>(top.stride()) * rows});
    }
    std::printf(
        "  %2d threads (%s): %lld video frames, %.1f s of movie, encoded in %6.1f s = %.2fx the "
        "running time (target < %s)\n",
        threads, (*job)->codec().c_str(), static_cast<long long>(t.total_frames), running, seconds,
        seconds / running, threads == 4 ? "2x" : "1x");
    std::printf(
        "     file %.2f MB (target < 8 MB), %s %s + %s, PSNR of frame 1 held against the "
        "player's %.1f dB, peak RSS so far %.1f MB\n",
        static_cast<double>((*job)->bytes().size()) / (1024.0 * 1024.0), v.container.c_str(),
        v.video_codec.c_str(), v.audio_codec.c_str(), psnr, PeakRssMb());
  }
}

// The wall time of each of `frames` drawn frames, after `before` (if any) in the first.
struct FrameTimes {
  std::vector<double> ms;
  double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double median() const {
    if (ms.empty()) return 0;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};
FrameTimes TimeFrames(pennywhim::testing::AppRun& run, int frames,
                      const std::function<void()>& before = {}) {
  FrameTimes t;
  for (int i = 0; i < frames; ++i) {
    run.h().engine().RequestRedraw();
    const auto t0 = Clock::now();
    if (i == 0 && before) before();
    run.h().RunFrames(1);
    t.ms.push_back(Seconds(t0, Clock::now()) * 1000);
  }
  return t;
}
void PrintFrames(const char* what, const FrameTimes& t) {
  std::printf("    %-38s worst %6.2f ms  median %6.2f ms  (%zu frames)\n", what, t.worst(),
              t.median(), t.ms.size());
}

void VoiceFrames() {
  auto run = pennywhim::testing::StartApp("02.Main");
  if (!run) std::abort();
  run->state().SetMTutorial(false);
  run->state().SetMovieFade(false);
  run->state().SetMoviePage(true);
  run->state().SetMovieAuto(0);
  run->state().SetMicrophoneGranted(true);
  pw::Storage storage(run->h().data_dir());
  const auto [dolls, thumbs] = MakePictures(8, 540, 1080, 4);
  MovieData movie;
  movie.sMovieTitle = "Told";
  for (int f = 0; f < 3; ++f) movie.L_FrameData.push_back(ComposedFrame(f, dolls, thumbs));
  if (!MovieStore(storage).Write(0, movie)) std::abort();
  for (int f : {0, 2}) {
    const FrameSound v = Voice(f, 5);
    VoiceSamples samples;
    samples.sample_rate = v.sample_rate;
    samples.samples = v.samples;
    if (!MovieVoiceWriter(storage).Write(0, f, samples)) std::abort();
  }
  if (!run->h().engine().screens().LoadNow("06.Studio")) std::abort();
  run->h().RunFrames(2);
  auto* studio = run->h().engine().screens().current_root()->GetComponent<StudioController>();
  if (!studio || !run->h().RunUntil([&] { return studio->strip()->Settled(); })) std::abort();
  std::printf("frames with voices, screen %d x %d, every frame drawn (target: none over 16 ms)\n",
              run->h().engine().output_width(), run->h().engine().output_height());

  // The player: frame 1 speaks for 5 s, frame 2 is silent, frame 3 speaks; then the same movie
  // with its voice files taken away, so each figure has a silent twin of the same frames.
  struct Pass {
    FrameTimes first, change_to_silent, change_to_third, third;
  };
  auto play = [&](bool voiced) {
    Pass p;
    studio->OnClickPlay(0);
    if (!run->h().RunUntil(
            [&] { return studio->player().iCurrentFrame() == 1 && !studio->player().busy(); }, 120))
      std::abort();
    (void)TimeFrames(*run, 10);
    if (studio->player().voice_playing() != voiced) std::abort();
    p.first = TimeFrames(*run, 180);
    if (!run->h().RunUntil([&] { return !studio->player().voice_playing(); }, 600)) std::abort();
    run->h().RunFrames(10);
    p.change_to_silent = TimeFrames(*run, 1, [&] { studio->OnClickNextFrame(); });
    (void)TimeFrames(*run, 30);
    p.change_to_third = TimeFrames(*run, 1, [&] { studio->OnClickNextFrame(); });
    if (studio->player().voice_playing() != voiced) std::abort();
    (void)TimeFrames(*run, 10);
    p.third = TimeFrames(*run, 120);
    while (studio->player().playing()) {
      if (!studio->player().voice_playing()) studio->OnClickNextFrame();
      run->h().RunFrames(10);
    }
    run->h().RunFrames(30);
    return p;
  };
  // A first run draws every frame's pictures once, as the later ones find them drawn.
  (void)play(true);
  const Pass voiced = play(true);
  for (int f : {0, 2}) (void)MovieVoiceWriter(storage).Remove(0, f);
  const Pass silent = play(false);
  auto row = [](const char* what, const FrameTimes& with, const FrameTimes& without) {
    std::printf("  %-40s worst %6.2f / %6.2f ms  median %6.2f / %6.2f ms\n", what, with.worst(),
                without.worst(), with.median(), without.median());
  };
  std::printf("  player, with voices / without:\n");
  row("frame 1 showing (its voice playing)", voiced.first, silent.first);
  row("the change to frame 2 (silent)", voiced.change_to_silent, silent.change_to_silent);
  row("the change to frame 3 (its voice starts)", voiced.change_to_third, silent.change_to_third);
  row("frame 3 showing (its voice playing)", voiced.third, silent.third);

  // The editor: idle, then recording from the capture device (SDL's, of this machine's driver).
  studio->OnClickEdit(0);
  EditController* editor = studio->editor();
  if (!editor || !run->h().RunUntil([&] {
        return editor->shown() && editor->frame_strip() && editor->frame_strip()->Settled();
      }))
    std::abort();
  run->h().RunFrames(60);
  std::printf("  editor:\n");
  PrintFrames("idle", TimeFrames(*run, 180));
  PrintFrames("the frame that presses the microphone",
              TimeFrames(*run, 1, [&] { editor->OnHoldVoice(1); }));
  if (editor->recording_frame() != 1) {
    std::printf("  (no capture device: %s)\n", editor->microphone_refused() ? "refused" : "?");
    return;
  }
  PrintFrames("recording", TimeFrames(*run, 180));
  PrintFrames("the frame that releases it",
              TimeFrames(*run, 1, [&] { editor->OnReleaseVoice(1); }));
  PrintFrames("after the recording", TimeFrames(*run, 60));
  std::printf("  recorded %.2f s in %d frames of app time\n",
              editor->frames().VoiceAt(1)
                  ? static_cast<double>(editor->frames().VoiceAt(1)->samples.size()) / 16000
                  : 0.0,
              181);
}

}  // namespace

int main(int argc, char** argv) {
  // "voice-frames": frame times with voices recording and playing.
  if (argc > 1 && std::string(argv[1]) == "voice-frames") {
    VoiceFrames();
    return 0;
  }
  // "video": the video figures alone.
  if (argc > 1 && std::string(argv[1]) == "video") {
    VideoExport();
    return 0;
  }
  // "gif": the GIF figures alone, so peak RSS is theirs.
  if (argc > 1 && std::string(argv[1]) == "gif") {
    GifExport();
    return 0;
  }
  // "gif-memory": memory around an export on the studio screen, in a process of its own.
  if (argc > 1 && std::string(argv[1]) == "gif-memory") {
    GifMemory();
    return 0;
  }
  const int movies = argc > 1 ? std::atoi(argv[1]) : 200;
  ListingFigures(movies);
  Playback();
  GifExport();
  GifMemory();
  VideoExport();
  VoiceFrames();
  return 0;
}
