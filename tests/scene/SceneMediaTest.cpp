// The picture, movie and share flows against doubles of the media package, the plug-in and the
// share sheet, one frame step at a time, so every platform branch runs here.
#include "scene/MediaSaver.h"
#include "scene/SceneMedia.h"

#include <gtest/gtest.h>
#include <cerrno>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "app/PermissionCheck.h"
#include "platform/image/Bitmap.h"
#include "platform/share/AndroidPlugin.h"
#include "scene/MediaPackage.h"
#include "scene/SceneControls.h"

namespace pennywhim::testing {
namespace {

namespace fs = std::filesystem;

// Notices go into the log in the order they come, so its last entry is the outcome of a flow. The
// flags hold only the latest state of the view.
struct Host : SceneMediaHost {
  std::vector<std::string> log;
  std::vector<std::string> progress;
  bool buttons = true, flash = false, recording = false;
  void ShowMediaButtons(bool shown) override { buttons = shown; }
  void ShowFlash(bool shown) override { flash = shown; }
  void ShowRecording(bool shown, const std::string&) override { recording = shown; }
  void SetProgressText(const std::string& text) override { progress.push_back(text); }
  void ShowFullScreenCancel() override { log.push_back("cancel shown"); }
  void PlayClick() override {}
  void PlayCamera() override { log.push_back("camera"); }
  void CompletePicture() override { log.push_back("complete picture"); }
  void CompleteMovie() override { log.push_back("complete movie"); }
  void FailPermission() override { log.push_back("fail permission"); }
  void FailSave() override { log.push_back("fail save"); }
  void CompleteShare(const std::string& folder) override { log.push_back("shared in " + folder); }
  void FailSaveBecause(pw::WriteFailure why) override {
    // Indexed by the enum's number, so the names must stand in the order of pw::WriteFailure. A
    // new value there needs a name here, or the read goes past the end.
    const char* names[] = {"no space", "read-only", "not a folder", "other"};
    log.push_back(std::string("fail save: ") + names[static_cast<int>(why)]);
  }
  std::string RecordingText() const override { return "wait"; }
  std::string ShareText() const override { return "#Pennywhim\nlink"; }
};

// Keeps a record of each save instead of writing a file. Permission and failure are plain
// switches, which a test can flip between two taps.
struct FakeMedia : MediaPackage {
  struct Saved {
    std::string album, name, extension;
    std::size_t bytes;
  };
  bool granted = true, grant_on_request = true, fail = false;
  int fail_code = 0;  // the system's error number of a failed save
  int requests = 0;
  std::vector<Saved> saved;
  std::vector<std::string> scanned;
  bool HasPermission() const override { return granted; }
  void RequestPermission() override {
    ++requests;
    // A granted request takes effect at once, while a refused one leaves the permission as it was,
    // so the next tap has to ask again.
    if (grant_on_request) granted = true;
  }
  pw::Result<fs::path> SaveToGallery(std::string_view album, std::string_view name,
                                     std::string_view ext, const std::vector<std::uint8_t>& b,
                                     bool) override {
    // Checked before the record is made, so a failed save leaves nothing in the list. The code
    // travels with the error and decides which notice the flow shows.
    if (fail) return pw::MakeError("cannot write", fail_code);
    saved.push_back({std::string(album), std::string(name), std::string(ext), b.size()});
    return fs::path(album) / (std::string(name) + std::string(ext));
  }
  pw::Status ScanFile(std::string_view address) override {
    scanned.emplace_back(address);
    return pw::MakeError("scanner missing");  // ignored by the flow
  }
};

// Frames of a few colours that change every capture.
struct Frames : pw::GifFrameSource {
  // A member and not a local, because the returned frame only points into it. The pixels hold
  // until the next capture overwrites them.
  std::vector<std::uint8_t> px;
  int n = 0;
  pw::Result<pw::GifFrame> CaptureFrame() override {
    px.assign(16 * 16 * 4, 255);
    // Only the first byte of each pixel varies. It shifts by 7 with each capture, so pixel 0 is 0
    // in the first frame and 7 in the second, and no two neighbouring frames are equal.
    for (int i = 0; i < 16 * 16; ++i) px[i * 4] = static_cast<std::uint8_t>((i + n * 7) % 256);
    ++n;
    return pw::GifFrame{px.data(), 16, 16, 16 * 4, false};
  }
};

// Plays the main thread's task queue. The recorder may post from its encoder thread, hence the
// lock, and the tasks run on the test's thread when it drains the queue.
struct Queue {
  std::mutex m;
  std::vector<std::function<void()>> tasks;
  bool drop = false;
  void Post(std::function<void()> t) {
    std::lock_guard<std::mutex> lock(m);
    if (!drop) tasks.push_back(std::move(t));
  }
  void Drain() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard<std::mutex> lock(m);
      // The tasks are taken out under the lock and run after it is released. A task that posts
      // again would otherwise block on the same mutex; what it posts waits for the next drain.
      now.swap(tasks);
    }
    for (auto& t : now) t();
  }
};

class SceneMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run in parallel out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("pw_scene_media_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // Shaped like a device path, so that the external storage root, the part before Android, falls
    // inside the test's own folder.
    data_ = dir_ / "storage/emulated/0/Android/data/com.tovarinlab.pennywhim/files";
    fs::create_directories(data_);
    PermissionCheck::SetPluginFinder([this](std::string_view name) {
      plugin_class_ = std::string(name);
      // Ownership goes to the caller of the finder and the fixture keeps only a raw pointer. That
      // pointer goes stale when the plug-in is replaced, which is why tests read it after the
      // latest Make.
      auto p = std::make_unique<pw::RecordingAndroidPlugin>();
      plugin_ = p.get();
      return p;
    });
  }
  void TearDown() override {
    // The finder is shared by the whole process and captures this fixture, so it must be taken out
    // before the fixture is destroyed.
    PermissionCheck::SetPluginFinder(nullptr);
    fs::remove_all(dir_);
  }

 public:
  // A flow as the scene screen runs it on the given device.
  std::unique_ptr<SceneMedia> Make(pw::Platform platform, int sdk, int market = 0,
                                   bool with_plugin = true) {
    pw::Device::Facts facts;
    facts.platform = platform;
    // Only the desktop counts as a development run here. An Android device marked so would get no
    // plug-in, and the bridge's branch would not run.
    facts.development_run = platform == pw::Platform::kDesktop;
    facts.android_api_level = sdk;
    device_ = std::make_unique<pw::Device>(facts);
    // A bridge that is not started has no plug-in behind it, which is how a test gets the
    // unconnected case.
    if (with_plugin) bridge_.Start(nullptr, device_.get());
    recorder_ = std::make_unique<pw::GifRecorder>([this](auto t) { queue_.Post(std::move(t)); });
    pw::GifSettings settings;
    settings.width = 16;
    settings.height = 16;
    settings.folder = dir_ / "tmp";
    fs::create_directories(settings.folder);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a flow.
    EXPECT_TRUE(recorder_->Setup(settings).ok());
    SceneMediaServices sv;
    sv.platform = platform;
    sv.market = market;
    sv.android_sdk = sdk;
    // The services hold plain pointers to the fixture's members, so a flow must not outlive the
    // fixture, nor be used after a second Make has replaced the recorder and device.
    sv.media = &media_;
    sv.bridge = &bridge_;
    sv.recorder = recorder_.get();
    sv.frames = &frames_;
    sv.capture_screen = [this]() -> pw::Result<pw::Bitmap> {
      // Read when the picture is taken, so a test can set the flag after the flow is made.
      if (capture_fails_) return pw::MakeError("no frame");
      return pw::Bitmap(8, 4, pw::PixelFormat::Rgba8, pw::RowOrder::TopFirst);
    };
    // A clock that stands still: each file is named 20250301140509, and two saves by one flow are
    // sure to want the same name.
    sv.local_time = [] { return pw::LocalDateTime{2025, 3, 1, 14, 5, 9}; };
    sv.data_dir = data_;
    return std::make_unique<SceneMedia>(host_, std::move(sv));
  }

  // Frames of 1/60 s until the flow is idle again (or `limit` seconds passed).
  void RunIdle(SceneMedia& m, double limit = 30) {
    for (double t = 0; t < limit; t += 1.0 / 60) {
      m.Update(1.0 / 60);
      // The recorder's callbacks run here, between two updates and on the same thread as the flow.
      // The phase is looked at only afterwards, so a callback that ends the flow is seen in the
      // same step.
      queue_.Drain();
      // Running out of time is not reported; the caller has to check the state it expects.
      if (m.phase() == SceneMedia::Phase::kIdle) return;
      // The encoder works in real time on its own thread.
      if (m.phase() == SceneMedia::Phase::kMovieSaving) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  }

  fs::path dir_, data_;
  Host host_;
  FakeMedia media_;
  Frames frames_;
  Queue queue_;
  PermissionCheck bridge_;
  pw::RecordingAndroidPlugin* plugin_ = nullptr;
  std::string plugin_class_;
  std::unique_ptr<pw::Device> device_;
  std::unique_ptr<pw::GifRecorder> recorder_;
  bool capture_fails_ = false;
};

TEST(SceneMediaRules, ExternalStorageRootIsThePathBeforeAndroidElseTheParent) {
  // The last path ends in a slash. std::filesystem takes the parent of such a path to be the
  // folder itself, so the slash must be dropped first to reach the level above.
  const std::pair<const char*, const char*> cases[] = {
      {"/storage/emulated/0/Android/data/com.tovarinlab.pennywhim/files", "/storage/emulated/0"},
      {"/sdcard/Android/data/x", "/sdcard"},
      {"/home/kid/.local/share/Pennywhim", "/home/kid/.local/share"},
      {"/home/kid/.local/share/Pennywhim/", "/home/kid/.local/share"},
  };
  for (auto [data, root] : cases) {
    EXPECT_EQ(MediaSaver::ExternalStorageRoot(data), fs::path(root)) << data;
  }
}

TEST(SceneMediaRules, ProgressIsWholePerCentRoundedUpAndNeverPast100) {
  // Rounding up shows 1 % as soon as anything is done, and 100 % slightly before the end. Values
  // outside 0 to 1 are held to the limits, and NaN, which fails each comparison and can slip
  // through a simple clamp, reads as 0 %.
  const std::pair<float, const char*> cases[] = {
      {0.f, "0 %"},   {0.362f, "37 %"}, {0.29f, "29 %"}, {0.001f, "1 %"},       {0.999f, "100 %"},
      {1.f, "100 %"}, {1.7f, "100 %"},  {-0.2f, "0 %"},  {std::nanf(""), "0 %"}};
  for (auto [p, text] : cases) EXPECT_EQ(SceneMedia::ProgressText(p), text) << p;
}

TEST(SceneMediaRules, PermissionIsAskedForExceptOnGooglePlayFromAndroid13) {
  // Both conditions must hold to skip the question: market 0 and API level 33 or more. Either one
  // alone still asks.
  EXPECT_FALSE(SceneMedia::NeedsPermission(0, 33));
  EXPECT_TRUE(SceneMedia::NeedsPermission(0, 32));
  EXPECT_TRUE(SceneMedia::NeedsPermission(1, 33));
  EXPECT_TRUE(SceneMedia::NeedsPermission(2, 0));
}

TEST(SceneMediaRules, ShareTextByEditionAndLanguage) {
  const std::string gp = "https://play.example/p", as = "https://apps.apple.com/app/pennywhim/id1";
  struct Case {
    int market;
    int language;
    const char* hashtag;
    std::string expected;
  };
  // Market 0 gets the first address, markets 1 and 2 the App Store one with the country put in by
  // language: 1 gives jp, 8 br and 10 th. Languages 0 and 99 leave the address as it is. Market 7
  // has no address, so the line break is left out too.
  const Case cases[] = {
      {0, 0, "#Pennywhim", "#Pennywhim\n" + gp},
      {0, 1, "#ペニーウィム", "#ペニーウィム\n" + gp},
      {1, 1, "#ペニーウィム", "#ペニーウィム\nhttps://apps.apple.com/jp/app/pennywhim/id1"},
      {1, 10, "#เพนนีวิม", "#เพนนีวิม\nhttps://apps.apple.com/th/app/pennywhim/id1"},
      {2, 8, "#x", "#x\nhttps://apps.apple.com/br/app/pennywhim/id1"},
      {2, 0, "#Pennywhim", "#Pennywhim\n" + as},
      {2, 99, "#Pennywhim", "#Pennywhim\n" + as},
      {7, 0, "#Pennywhim", "#Pennywhim"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SceneControls::ShareText(c.market, c.hashtag,
                                       SceneControls::AppStoreStorefront(c.language), gp, as),
              c.expected)
        << c.market << " " << c.language;
  }
}

// Where a picture goes, by platform and API level, and what the plug-in is handed.
TEST_F(SceneMediaTest, PictureGoesWhereThePlatformKeepsPictures) {
  struct Case {
    pw::Platform platform;
    int sdk;
    int market;
  };
  // Three routes are covered. API 28 writes the file itself and has it scanned, API 29 and later
  // hand the bytes to the plug-in, and iOS and the desktop save through the media package.
  for (Case c : {Case{pw::Platform::kAndroid, 28, 0}, Case{pw::Platform::kAndroid, 29, 0},
                 Case{pw::Platform::kAndroid, 33, 0}, Case{pw::Platform::kIos, 0, 2},
                 Case{pw::Platform::kDesktop, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << int(c.platform) << " " << c.sdk);
    media_ = FakeMedia{};
    host_ = Host{};
    // Cleared for each case because the finder sets it only when asked. A pointer left from an
    // Android round would hide that iOS and the desktop do not ask.
    plugin_ = nullptr;
    auto m = Make(c.platform, c.sdk, c.market);
    m->OnClickPicture();
    EXPECT_TRUE(m->bPicture());
    EXPECT_TRUE(host_.flash);
    EXPECT_FALSE(host_.buttons);
    // Two steps of 0.03 s lie on either side of the 0.05 s flash: still lit at 0.03, out at 0.06.
    m->Update(0.03);
    EXPECT_TRUE(host_.flash) << "the flash stays 0.05 s";
    m->Update(0.03);
    EXPECT_FALSE(host_.flash);
    // The flash goes out one update before the capture, which leaves a frame to be drawn without
    // it.
    EXPECT_EQ(m->phase(), SceneMedia::Phase::kPictureCapture) << "captured in the next frame";
    RunIdle(*m);
    EXPECT_FALSE(m->bPicture());
    EXPECT_TRUE(host_.buttons);
    EXPECT_EQ(host_.log.back(), "complete picture");
    if (c.platform == pw::Platform::kAndroid && c.sdk == 28) {
      const fs::path file = dir_ / "storage/emulated/0/Pennywhim/Pictures/20250301140509.png";
      EXPECT_TRUE(fs::exists(file));
      ASSERT_EQ(media_.scanned.size(), 1u);
      EXPECT_EQ(media_.scanned[0], "file://" + file.string());
      // The plug-in exists at this level as well, since the bridge connects without regard to the
      // API level. It is the flow that must not call it.
      EXPECT_TRUE(plugin_->calls().empty()) << "API 28 never reaches the bridge";
    } else if (c.platform == pw::Platform::kAndroid) {
      ASSERT_TRUE(plugin_);
      EXPECT_EQ(plugin_class_, "com.tovarinlab.plugin.PermissionCheck");
      ASSERT_EQ(plugin_->calls().size(), 1u);
      EXPECT_EQ(plugin_->calls()[0].file_name, "20250301140509.png");
      // The second byte of the PNG signature is P, a quick sign that encoded data is handed over
      // and not raw pixels.
      EXPECT_EQ(plugin_->calls()[0].bytes[1], 'P');
      EXPECT_TRUE(media_.saved.empty());
    } else {
      ASSERT_EQ(media_.saved.size(), 1u);
      EXPECT_EQ(media_.saved[0].album, c.platform == pw::Platform::kIos ? "Pennywhim" : "Pictures");
      EXPECT_EQ(media_.saved[0].name, "20250301140509");
      EXPECT_EQ(media_.saved[0].extension, ".png");
      EXPECT_EQ(plugin_, nullptr) << "no plug-in on iOS or the desktop";
    }
  }
}

TEST_F(SceneMediaTest, TwoPicturesInOneSecondGetTwoNames) {
  for (int sdk : {28, 33}) {
    SCOPED_TRACE(sdk);
    // One flow takes both pictures, since the clock gives them the same second and the second name
    // must get the suffix -1. The next API level starts with a new plug-in, so its calls are
    // counted from zero.
    auto m = Make(pw::Platform::kAndroid, sdk);
    for (int i = 0; i < 2; ++i) {
      m->OnClickPicture();
      RunIdle(*m);
    }
    if (sdk == 28) {
      const fs::path folder = dir_ / "storage/emulated/0/Pennywhim/Pictures";
      EXPECT_TRUE(fs::exists(folder / "20250301140509.png"));
      EXPECT_TRUE(fs::exists(folder / "20250301140509-1.png"));
    } else {
      ASSERT_EQ(plugin_->calls().size(), 2u);
      EXPECT_EQ(plugin_->calls()[1].file_name, "20250301140509-1.png");
    }
  }
}

TEST_F(SceneMediaTest, RefusedPermissionAsksAndStopsThenTheNextTapWorks) {
  // One case for each reason to ask: Android below 33, iOS, and Android 33 with a market other
  // than 0.
  for (auto [platform, sdk, market] :
       {std::tuple{pw::Platform::kAndroid, 28, 0}, std::tuple{pw::Platform::kIos, 0, 2},
        std::tuple{pw::Platform::kAndroid, 33, 1}}) {
    media_ = FakeMedia{};
    host_ = Host{};
    media_.granted = false;
    media_.grant_on_request = false;
    auto m = Make(platform, sdk, market);
    m->OnClickMovie();
    m->OnClickPicture();
    // A refusal must leave the flow idle and not waiting for an answer, or the next tap would be
    // ignored.
    EXPECT_EQ(m->phase(), SceneMedia::Phase::kIdle);
    EXPECT_EQ(media_.requests, 2) << "each refused tap asks again";
    EXPECT_EQ(host_.log, (std::vector<std::string>{"fail permission", "fail permission"}));
    media_.granted = true;  // the user allowed it in the system's dialog
    m->OnClickPicture();
    RunIdle(*m);
    EXPECT_EQ(host_.log.back(), "complete picture");
  }
  // Android 13 of the Google Play edition asks nothing.
  media_ = FakeMedia{};
  host_ = Host{};
  // The permission stays refused throughout and the picture is still completed, so this edition
  // neither asks for it nor depends on it.
  media_.granted = false;
  auto m = Make(pw::Platform::kAndroid, 33, 0);
  m->OnClickPicture();
  RunIdle(*m);
  EXPECT_EQ(media_.requests, 0);
  EXPECT_EQ(host_.log.back(), "complete picture");
}

TEST_F(SceneMediaTest, AFailedStepEndsInTheFailureNoticeNeverInSaved) {
  struct Case {
    const char* name;
    pw::Platform platform;
    int sdk;
    std::function<void(SceneMediaTest&)> fault;
  };
  // An empty fault stands for the missing plug-in. In the last case a plain file takes the place
  // of the Pennywhim folder, so creating a directory below it must fail.
  const Case cases[] = {
      {"no plug-in behind the bridge", pw::Platform::kAndroid, 33, {}},
      {"capture fails", pw::Platform::kAndroid, 33,
       [](SceneMediaTest& t) { t.capture_fails_ = true; }},
      {"the call to the plug-in fails", pw::Platform::kAndroid, 33,
       [](SceneMediaTest& t) { t.plugin_->SetCallsGoThrough(false); }},
      {"gallery write fails", pw::Platform::kIos, 0,
       [](SceneMediaTest& t) { t.media_.fail = true; }},
      {"folder cannot be made", pw::Platform::kAndroid, 28,
       [](SceneMediaTest& t) { std::ofstream(t.dir_ / "storage/emulated/0/Pennywhim") << "x"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = Host{};
    media_ = FakeMedia{};
    capture_fails_ = false;
    auto m = Make(c.platform, c.sdk, c.platform == pw::Platform::kIos ? 2 : 0,
                  /*with_plugin=*/c.fault != nullptr);
    // Applied after Make, because only then does the plug-in exist whose calls are to fail.
    if (c.fault) c.fault(*this);
    m->OnClickPicture();
    RunIdle(*m);
    EXPECT_FALSE(m->bPicture());
    EXPECT_TRUE(host_.buttons);
    EXPECT_FALSE(host_.flash);
    // Matches the plain notice and the ones with a reason, since not each of these faults carries
    // a system error number.
    EXPECT_TRUE(host_.log.back().starts_with("fail save")) << host_.log.back();
    EXPECT_EQ(std::count(host_.log.begin(), host_.log.end(), "complete picture"), 0);
    // Takes away the file that blocked the folder, so that a later case does not inherit the
    // fault.
    fs::remove_all(dir_ / "storage/emulated/0/Pennywhim");
  }
}

// The notice of a failed save says what happened, for pictures and movies alike.
TEST_F(SceneMediaTest, AFailedSaveSaysWhatHappened) {
  // Several system codes share a notice: a full disk and a used-up quota are both no space, and a
  // read-only system and the two refusals of access are all read-only. A code without a notice of
  // its own, such as EIO, falls under other.
  const std::pair<int, const char*> cases[] = {
      {ENOSPC, "fail save: no space"}, {EDQUOT, "fail save: no space"},
      {EROFS, "fail save: read-only"}, {EACCES, "fail save: read-only"},
      {EPERM, "fail save: read-only"}, {ENOTDIR, "fail save: not a folder"},
      {EIO, "fail save: other"}};
  for (const auto& [code, notice] : cases) {
    for (bool movie : {false, true}) {
      SCOPED_TRACE(::testing::Message() << code << (movie ? " movie" : " picture"));
      host_ = Host{};
      media_ = FakeMedia{};
      media_.fail = true;
      media_.fail_code = code;
      // iOS is used because both its pictures and its movies are saved through the media package,
      // where the double can supply the error code.
      auto m = Make(pw::Platform::kIos, 0, 2);
      movie ? m->OnClickMovie() : m->OnClickPicture();
      RunIdle(*m, 60);
      ASSERT_FALSE(host_.log.empty());
      EXPECT_EQ(host_.log.back(), notice);
    }
  }
}

TEST_F(SceneMediaTest, MovieRecordsSavesAndHandsOverTheGifThenRemovesItsFile) {
  for (int sdk : {28, 33}) {
    SCOPED_TRACE(sdk);
    host_ = Host{};
    media_ = FakeMedia{};
    auto m = Make(pw::Platform::kAndroid, sdk);
    m->OnClickMovie();
    EXPECT_TRUE(m->bMovie());
    EXPECT_TRUE(host_.recording);
    RunIdle(*m, 60);
    EXPECT_FALSE(m->bMovie());
    EXPECT_FALSE(host_.recording);
    EXPECT_EQ(host_.log.back(), "complete movie");
    // Exactly 4 x 10 captures, neither one short nor one extra at the end. The counter belongs to
    // the fixture, so it is set back to zero before the next API level.
    EXPECT_EQ(frames_.n, 40) << "4 s at 10 frames per second";
    ASSERT_FALSE(host_.progress.empty());
    EXPECT_EQ(host_.progress.front(), "0 %");
    EXPECT_EQ(host_.progress.back(), "100 %");
    for (const std::string& p : host_.progress) {
      EXPECT_EQ(p.find('.'), std::string::npos) << p;
    }
    if (sdk == 28) {
      ASSERT_EQ(media_.saved.size(), 1u);
      // Unlike a picture at this level, the movie goes through the media package, with the full
      // folder path given as the album.
      EXPECT_EQ(media_.saved[0].album, (dir_ / "storage/emulated/0/Pennywhim/Movies").string());
      EXPECT_EQ(media_.saved[0].name, "20250301140509");
      EXPECT_EQ(media_.saved[0].extension, ".gif");
    } else {
      ASSERT_EQ(plugin_->calls().size(), 1u);
      EXPECT_EQ(plugin_->calls()[0].file_name, "20250301140509.gif");
      const auto& b = plugin_->calls()[0].bytes;
      ASSERT_GT(b.size(), 6u);
      // The six bytes that open a GIF of this version show that the plug-in gets the finished
      // file's content.
      EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF89a");
    }
    // The recorder writes its GIF to the temporary folder first. Once the movie is handed over
    // that copy has to go, or each recording would leave one behind.
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "the recorder's own file is removed";
    frames_.n = 0;
  }
}

TEST_F(SceneMediaTest, ARecorderThatNeverAnswersTimesOutAndFreesTheView) {
  auto m = Make(pw::Platform::kAndroid, 33);
  // The encoder still does its work, but its callbacks are thrown away, so only the flow's own
  // time limit can end the wait.
  queue_.drop = true;  // no callback ever reaches the main thread
  m->OnClickMovie();
  // The limit is the 4 s of recording plus the grace time. This run stops half a second before it,
  // and the next run of one second passes it.
  RunIdle(*m, 4.0 + SceneMedia::kRecordGraceSeconds - 0.5);
  EXPECT_TRUE(m->bMovie()) << "still within the time allowed";
  RunIdle(*m, 1.0);
  EXPECT_FALSE(m->bMovie());
  EXPECT_EQ(host_.log.back(), "fail save");
  EXPECT_TRUE(host_.buttons);
  // The recorder must be reset as well as the view, or the next movie could not start.
  EXPECT_EQ(recorder_->state(), pw::GifRecorder::State::kIdle);
  EXPECT_TRUE(plugin_->calls().empty());
}

TEST_F(SceneMediaTest, ShareWaitsThenHandsTheScreenshotAndTextOver) {
  pw::Share share(dir_ / "share", {});
  int captures = 0;
  share.SetCaptureFunction([&]() -> pw::Result<pw::Share::Screenshot> {
    ++captures;
    return pw::Share::Screenshot{0x89, 'P', 'N', 'G'};
  });
  auto m = Make(pw::Platform::kDesktop, 0);
  // The share package is installed after the flow is made.
  SceneMediaServices sv;
  sv.share = &share;
  // Replaces the first flow with one that has only the share package set, so sharing must get by
  // without the media package, bridge or recorder.
  m = std::make_unique<SceneMedia>(host_, sv);
  m->OnClickShare();
  EXPECT_FALSE(host_.buttons);
  // The two steps add up to 0.11 s, so the wait of 0.1 s ends within the second one and the
  // capture comes only then.
  m->Update(0.05);
  EXPECT_EQ(captures, 0) << "waits 0.1 s first";
  m->Update(0.06);
  EXPECT_EQ(captures, 1);
  EXPECT_EQ(m->phase(), SceneMedia::Phase::kIdle);
  EXPECT_FALSE(host_.buttons) << "the buttons stay hidden after sharing";
  // The desktop has no share sheet: the child is told the folder the files wait in.
  EXPECT_EQ(host_.log,
            (std::vector<std::string>{"cancel shown", "shared in " + (dir_ / "share").string()}));
  int texts = 0;
  for (const auto& e : fs::directory_iterator(dir_ / "share")) {
    if (e.path().extension() == ".txt") {
      std::ifstream in(e.path());
      std::string all((std::istreambuf_iterator<char>(in)), {});
      // The text written beside the screenshot must be exactly what the host supplies, line break
      // included.
      EXPECT_EQ(all, "#Pennywhim\nlink");
      ++texts;
    }
  }
  EXPECT_EQ(texts, 1);
  // Where a share sheet opens, it is the sign itself: no notice over it.
  host_.log.clear();
  // The flow gets its own copy of the services, so the change applies only to the one made next.
  // The share package is the same one, which is why the capture count goes on to 2.
  sv.platform = pw::Platform::kAndroid;
  m = std::make_unique<SceneMedia>(host_, sv);
  m->OnClickShare();
  m->Update(0.11);
  EXPECT_EQ(captures, 2);
  EXPECT_EQ(host_.log, (std::vector<std::string>{"cancel shown"}));
}

TEST(PermissionCheckTest, ThePlugInIsReachedOnlyOnAndroidOutsideDevelopmentRuns) {
  int asked = 0;
  PermissionCheck::SetPluginFinder([&](std::string_view) {
    ++asked;
    return std::make_unique<pw::RecordingAndroidPlugin>();
  });
  struct Case {
    pw::Platform platform;
    bool development;
    bool connected;
  };
  for (Case c :
       {Case{pw::Platform::kDesktop, true, false}, Case{pw::Platform::kAndroid, true, false},
        Case{pw::Platform::kAndroid, false, true}, Case{pw::Platform::kIos, false, false}}) {
    pw::Device::Facts facts;
    facts.platform = c.platform;
    facts.development_run = c.development;
    pw::Device device(facts);
    PermissionCheck bridge;
    bridge.Start(nullptr, &device);
    EXPECT_EQ(bridge.connected(), c.connected);
    // The result has to follow the connection: without a plug-in nothing was handed over, and a
    // true here would lead to a notice of success for a lost picture.
    EXPECT_EQ(bridge.SaveImageAndroid("a.png", {1, 2}), c.connected)
        << "no plug-in, no claim that it was handed over";
  }
  // Of the four devices only Android outside a development run may look for the plug-in, so the
  // finder is asked once. The others must not even try.
  EXPECT_EQ(asked, 1);
  // A plug-in there whose call fails: the outcome is the call's, not a claim of success.
  pw::RecordingAndroidPlugin* failing = nullptr;
  PermissionCheck::SetPluginFinder([&](std::string_view) {
    auto p = std::make_unique<pw::RecordingAndroidPlugin>();
    p->SetCallsGoThrough(false);
    // The bridge owns the plug-in, so this pointer is good only as long as the bridge below lives.
    failing = p.get();
    return p;
  });
  pw::Device::Facts android;
  android.platform = pw::Platform::kAndroid;
  android.development_run = false;
  pw::Device device(android);
  PermissionCheck bridge;
  bridge.Start(nullptr, &device);
  ASSERT_TRUE(bridge.connected());
  EXPECT_FALSE(bridge.SaveImageAndroid("b.gif", {3}));
  ASSERT_NE(failing, nullptr);
  // The failed call is still recorded, which shows that false came from the plug-in's own outcome
  // and not from a call that was skipped.
  EXPECT_EQ(failing->calls().size(), 1u);
  // The finder captures a local by reference and is shared by the whole process, so it has to be
  // removed before this test returns.
  PermissionCheck::SetPluginFinder(nullptr);
}

}  // namespace
}  // namespace pennywhim::testing
