// The studio screen on the real app: the list, playback, the editor and the dialog, on a real
// store in the run's own data directory.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/AudioSourceComponent.h"
#include "app/PermissionCheck.h"
#include "app/SoundsController.h"
#include "app/StoresListener.h"
#include "catalog/ArtPaths.h"
#include "catalog/CatalogLoader.h"
#include "platform/audio/VoiceCapture.h"
#include "platform/base/FileBytes.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/engine/Engine.h"
#include "platform/image/Bitmap.h"
#include "platform/image/PngCodec.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/resources/Resources.h"
#include "platform/screen/ScreenManager.h"
#include "platform/share/AndroidPlugin.h"
#include "platform/storage/Storage.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/ListScrollbarLook.h"
#include "records/Base64.h"
#include "records/MovieVoiceStore.h"
#include "records/RecordStore.h"
#include "records/StagePictures.h"
#include "scene/MediaPackage.h"
#include "studio/EditController.h"
#include "studio/MInfoController.h"
#include "studio/MovieGifExport.h"
#include "studio/MovieVideoExport.h"
#include "studio/MovieVideoTimeline.h"
#include "studio/StudioController.h"
#include "tests/app/AppFixture.h"
#include "tests/gif/support/GifComposite.h"
#include "tests/video/support/Mp4Decode.h"

namespace pennywhim {
namespace {

namespace fs = std::filesystem;

// Encodes a flat picture to PNG and then to base64 text, the form in which the save records below
// hold their pictures. Blue is fixed at 160 and alpha at 255, so two pictures differ only by their
// size, red and green.
std::string Png(int w, int h, std::uint8_t r, std::uint8_t g) {
  pw::Bitmap b(w, h, pw::PixelFormat::Rgb8);
  b.Fill({r, g, 160, 255});
  auto png = pw::PngCodec::Encode(b);
  EXPECT_TRUE(png.ok());
  return Base64Encode(*png);
}

// A saved scene of a coloured background and a picture thumbnail.
SSaveData Scene(int seed, const std::string& title) {
  // The seed is what tells one scene from another: it picks both the thumbnail's red and the
  // background index.
  SSaveData s;
  s.Init(20, 100);
  // Red is cut to 8 bits: seeds 0, 1 and 2 give 40, 100 and 160, while seed 6 gives 400, which
  // wraps to 144. Seeds used together in a test must still differ after the wrap.
  s.SSceneImage = Png(296, 296, static_cast<std::uint8_t>(40 + seed * 60), 90);
  s.sSceneTitle = title;
  // No preset, but a background: the opposite of the themed frames further down, which set a
  // preset and put -1 here.
  s.iPresetIndex = -1;
  s.iBackgroundIndex = 2 + seed;
  return s;
}

// The gallery of a test: a folder of the run, or one that refuses every file.
struct TestGallery : MediaPackage {
  // The flag is copied, so a gallery already made keeps its behaviour when the fixture's flag
  // changes later.
  explicit TestGallery(fs::path folder, bool fails) : desktop(std::move(folder)), fails(fails) {}
  bool HasPermission() const override { return true; }
  void RequestPermission() override {}
  pw::Result<fs::path> SaveToGallery(std::string_view album, std::string_view name,
                                     std::string_view extension,
                                     const std::vector<std::uint8_t>& bytes, bool image) override {
    // The wording matters: the video export is expected to report this very error as a full disk,
    // while the GIF export reports it as a plain failure.
    if (fails) return pw::MakeError("No space left on device");
    // Real files are written under the given folder, so the tests can count, decode and compare
    // what landed there.
    return desktop.SaveToGallery(album, name, extension, bytes, image);
  }
  pw::Status ScanFile(std::string_view) override { return pw::Status::Ok(); }
  DesktopMediaPackage desktop;
  bool fails;
};

// Runs the real app and reaches behind it through a second Storage on the same data directory. The
// usual order is to seed files, set the playback settings, call Enter, and then tap or call the
// controllers. Files seeded after Enter are unknown to the screen until it is told of them or
// reads them for an action.
class StudioScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = testing::StartApp("02.Main");
    ASSERT_TRUE(run_);
    run_->state().SetMTutorial(false);
    // This store is separate from the app's own but shares its directory, so what a test writes
    // here the app reads, and the other way round.
    storage_ = std::make_unique<pw::Storage>(run_->h().data_dir());
    // The gallery lies beside the data directory, not in it, so exported files cannot mix with the
    // app's own data.
    gallery_ = run_->h().data_dir().parent_path() / "gallery";
    // The factory reads the flag through a pointer when a package is made, so a test can set
    // gallery_fails_ long after SetUp. The folder is copied into it.
    StudioController::SetMediaPackageFactory([dir = gallery_, fails = &gallery_fails_] {
      return std::make_unique<TestGallery>(dir, *fails);
    });
  }
  // The factory is set on the class, not on one controller, and points into this fixture. It has
  // to go before the fixture does, or the next user would read a dead flag.
  void TearDown() override { StudioController::SetMediaPackageFactory({}); }
  // Counts regular files at any depth, because exports land in album folders below the gallery.
  // Folders do not count, and a gallery that was never created counts as 0.
  int GalleryFiles() {
    if (!fs::exists(gallery_)) return 0;
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(gallery_)) n += e.is_regular_file();
    return n;
  }
  // Makes movie 0's GIF from its slot and waits for the outcome.
  void ExportFromSlot() {
    // The tap gets one frame before the wait starts. gif_export() is null before an export as well
    // as after it, so a wait begun too early would end at once.
    ASSERT_TRUE(TapAndSettle(SlotControl(studio_->strip(), 0, {7}), 1));
    ASSERT_TRUE(run_->h().RunUntil([&] { return studio_->gif_export() == nullptr; }, 3000));
    // The export ends before its message has settled; callers look at the dialog straight after
    // this helper.
    run_->h().RunFrames(30);
  }
  // Fills slots 0 to n-1 with scenes titled "Scene 0", "Scene 1" and so on; later checks recognise
  // a frame by these titles. A failed ASSERT in a helper like this leaves the helper only, and the
  // test runs on, marked as failed.
  void SeedScenes(int n) {
    SceneStore scenes(*storage_);
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(scenes.Write(i, Scene(i, "Scene " + std::to_string(i))).ok());
  }
  // Writes straight to the store, replacing a movie already at that index. Frames are titled
  // "Frame i", unlike the "Scene i" of seeded scenes, and a count of 0 gives a movie with no
  // frames at all.
  void SeedMovie(int index, int frames, const std::string& title) {
    MovieData m;
    m.sMovieTitle = title;
    for (int i = 0; i < frames; ++i)
      m.L_FrameData.push_back(Scene(i, "Frame " + std::to_string(i)));
    ASSERT_TRUE(MovieStore(*storage_).Write(index, m).ok());
  }
  // Loads the studio anew and may be called several times in one test, for example after a
  // language change. Each call replaces studio_, so pointers to nodes or strips taken before it
  // must not be used afterwards.
  void Enter() {
    ASSERT_TRUE(run_->h().engine().screens().LoadNow("06.Studio").ok());
    run_->h().RunFrames(2);
    studio_ = Root()->GetComponent<StudioController>();
    ASSERT_TRUE(studio_);
    // The strip fills over several frames. Slot controls are looked up by child index, so no test
    // should touch them before it has settled.
    ASSERT_TRUE(
        run_->h().RunUntil([&] { return studio_->strip() && studio_->strip()->Settled(); }));
  }
  // Asked for afresh on each call, because loading a screen replaces the root.
  pw::Node* Root() { return run_->h().engine().screens().current_root(); }
  EditController* Editor() { return studio_->editor(); }
  MInfoController* Dialog() { return studio_->dialog(); }
  // A control of slot n of a strip, by its child index in the slot template.
  pw::Node* SlotControl(SlotStrip* strip, int n, std::vector<int> path) {
    // A null strip or slot passes through as null, so the tap that follows can report it. A child
    // index past the end throws from at() instead. The path {0, 1} means child 1 of the slot's
    // child 0. The same index differs between strips: child 4 is edit in the movie list but move
    // down in the editor's frame list.
    pw::Node* node = strip ? strip->Button(n) : nullptr;
    for (int i : path)
      node = node ? node->children().at(static_cast<std::size_t>(i)).get() : nullptr;
    return node;
  }
  ::testing::AssertionResult TapAndSettle(pw::Node* node, int frames = 40) {
    // The frames run even when the tap failed, and the tap's own result is handed back, so the
    // caller's ASSERT prints why it failed.
    auto tapped = run_->Tap(node);
    run_->h().RunFrames(frames);
    return tapped;
  }
  // The node itself must exist; only a missing text component gives the empty string.
  std::string PageText() {
    auto* t = run_->Node("GO_Page/Txt_Page")->GetComponent<pw::Text>();
    return t ? t->text : "";
  }
  // Saves a picture for people to look at. Its result is dropped, so a screenshot that cannot be
  // written does not fail the test.
  void Shot(const std::string& name) {
    (void)run_->h().SaveScreenshot(fs::path(PW_TEST_OUTPUT_DIR) / ("studio_" + name + ".png"));
  }
  // Compares with the app's own text for the key in the current language, so the tests hold no
  // wording. Only the beginning has to match, since some messages carry more after it, such as the
  // frame limit's number or the share folder's path.
  bool DialogShows(const std::string& key) {
    const auto* texts = run_->state().services_of_app().texts;
    return Dialog()->shown() && texts &&
           Dialog()->info_text().starts_with(texts->Get(run_->state().GetLanguage(), key));
  }
  // Counts direct entries, folders included, and does not look deeper. A directory that does not
  // exist gives 0, the same as an empty one.
  int Files(const std::string& dir) {
    fs::path p = run_->h().data_dir() / dir;
    if (!fs::exists(p)) return 0;
    return static_cast<int>(std::distance(fs::directory_iterator(p), fs::directory_iterator()));
  }
  // The editor's new movie made of scene slots `scenes` (indexes of the scene strip).
  void MakeMovie(std::initializer_list<int> scenes) {
    // An empty list is allowed and leaves the editor open with no frames.
    ASSERT_TRUE(TapAndSettle(run_->Node("GO_UI_ScrollView/SR_Movie/GO_Content/GO_AddMovie")));
    ASSERT_TRUE(Editor()->shown());
    ASSERT_TRUE(run_->h().RunUntil([&] { return Editor()->scene_strip()->Settled(); }));
    for (int n : scenes) {
      // Tapping child 0 of a scene slot appends that scene as a new frame, so the order of the
      // indexes is the order of the frames, and repeating an index repeats the scene.
      ASSERT_TRUE(TapAndSettle(SlotControl(Editor()->scene_strip(), n, {0}), 20));
    }
  }
  // The back key raises the question, then one of two buttons answers it. The dialog that reports
  // the outcome is still open on return; the caller checks it and closes it.
  void AnswerSave(bool save) {
    run_->h().PressBack();
    run_->h().RunFrames(30);
    ASSERT_TRUE(DialogShows("studio_go_studio"));
    ASSERT_TRUE(TapAndSettle(run_->Node(save ? "Info/GO_Window/GO_ButtonDeleteMovie/Button_Save"
                                             : "Info/GO_Window/GO_ButtonDeleteMovie/Button_NoSave"),
                             30));
  }

  // Members are destroyed from last to first, so the app, declared first, outlives the store and
  // the plain values below.
  std::unique_ptr<testing::AppRun> run_;
  std::unique_ptr<pw::Storage> storage_;
  // Not owned: it belongs to the current screen's node tree and is valid until the next Enter or
  // restart.
  StudioController* studio_ = nullptr;
  fs::path gallery_;
  bool gallery_fails_ = false;
};

// Follows one movie from the list through the closing curtain, both frames and back to the list,
// checking at each stage which nodes are active.
TEST_F(StudioScreen, PlaysATwoFrameMovieWithFadeAndPageCounterBackToTheList) {
  SeedMovie(0, 2, "Picnic");
  run_->state().SetMovieFade(true);
  run_->state().SetMoviePage(false);
  run_->state().SetMovieAuto(0);
  Enter();
  ASSERT_EQ(studio_->GetMovieCount(), 1);
  auto* page_icon = run_->Node("GO_UI_Top/Img_Page")->GetComponent<pw::Image>();
  // The off and on sprites are both kept, so the last check can tell that the icon did not fall
  // back to its first look while the top bar was hidden.
  const auto page_off = page_icon->sprite;
  ASSERT_TRUE(TapAndSettle(run_->Node("GO_UI_Top/Img_Page"), 2));
  ASSERT_TRUE(studio_->bMoviePage());
  const auto page_on = page_icon->sprite;
  ASSERT_NE(page_on, page_off);
  Shot("list");
  // Tapped without the usual 40 frames, because the next check needs the moment when the curtain
  // is still closing.
  ASSERT_TRUE(run_->Tap(SlotControl(studio_->strip(), 0, {3})));
  run_->h().RunFrames(7);  // the curtain is closing over the list
  EXPECT_TRUE(run_->Node("GO_UI_Interval")->active_self());
  Shot("curtain");
  run_->h().RunFrames(40);
  EXPECT_TRUE(run_->Node("GO_Canvas_Background")->active_self());
  EXPECT_FALSE(run_->Node("GO_UI_ScrollView")->active_self());
  EXPECT_EQ(PageText(), "1 / 2");
  Shot("frame1");
  // A second tap in the middle of the fade is dropped.
  ASSERT_TRUE(run_->Tap(run_->Node("GO_NextFrame")));
  // Three frames in, the fade is still running. Were the second tap counted, it would go past
  // frame 2 of 2 and end the movie, so "2 / 2" with the player still playing shows that it was
  // dropped.
  run_->h().RunFrames(3);
  (void)run_->Tap(run_->Node("GO_NextFrame"));
  run_->h().RunFrames(40);
  EXPECT_EQ(PageText(), "2 / 2");
  EXPECT_TRUE(studio_->player().playing());
  Shot("frame2");
  // A tap on the last frame ends playback. The longer wait covers the way back to the list.
  ASSERT_TRUE(TapAndSettle(run_->Node("GO_NextFrame"), 60));
  EXPECT_FALSE(studio_->player().playing());
  EXPECT_TRUE(run_->Node("GO_UI_ScrollView")->active_self());
  EXPECT_FALSE(run_->Node("GO_Canvas_Background")->active_self());
  EXPECT_FALSE(run_->Node("GO_Page")->active_self());
  // The settings' icons still say what is set once the top bar is back.
  EXPECT_EQ(page_icon->sprite, page_on);
}

// Sets all three settings before Enter, so that one tap on each icon has a known result whatever
// the defaults are.
TEST_F(StudioScreen, TheThreeSettingsAreStoredAndAutoCyclesBackToOff) {
  run_->state().SetMovieFade(false);
  run_->state().SetMoviePage(false);
  run_->state().SetMovieAuto(0);
  Enter();
  ASSERT_TRUE(TapAndSettle(run_->Node("GO_UI_Top/Img_Fade"), 2));
  ASSERT_TRUE(TapAndSettle(run_->Node("GO_UI_Top/Img_Page"), 2));
  EXPECT_TRUE(run_->state().GetMovieFade());
  EXPECT_TRUE(run_->state().GetMoviePage());
  // One tap moves the auto setting one step: from 0 to 1, 2 and 3, and the fourth tap wraps to 0.
  for (int expected : {1, 2, 3, 0}) {
    ASSERT_TRUE(TapAndSettle(run_->Node("GO_UI_Top/Img_Auto"), 2));
    EXPECT_EQ(run_->state().GetMovieAuto(), expected);
  }
}

// Covers the whole path from an empty editor to the file on disk, and then checks that the editor
// carries nothing of it into the next movie.
TEST_F(StudioScreen, ANewMovieOfTwoScenesIsSavedListedAndTheNextNewMovieStartsEmpty) {
  SeedScenes(2);
  Enter();
  MakeMovie({0, 1});
  EXPECT_EQ(Editor()->GetFrameCount(), 2);
  Editor()->node()->FindPath("IF_Title")->GetComponent<pw::InputField>()->SetText("Trip");
  AnswerSave(true);
  EXPECT_TRUE(DialogShows("studio_saved"));
  // Back pressed while the editor closes does not ask again.
  ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonOkay/Button_Okay"), 5));
  // Only five frames after Okay the editor is still closing; the 60 frames that follow would be
  // enough for a second question to appear.
  run_->h().PressBack();
  run_->h().RunFrames(60);
  EXPECT_FALSE(Editor()->shown());
  EXPECT_FALSE(Dialog()->shown());
  EXPECT_EQ(studio_->GetMovieCount(), 1);
  // Read through the test's own store, so this checks the file and not what the controller
  // remembers.
  auto saved = MovieStore(*storage_).Read(0);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved->sMovieTitle, "Trip");
  ASSERT_EQ(saved->L_FrameData.size(), 2u);
  EXPECT_EQ(saved->L_FrameData[1].sSceneTitle, "Scene 1");

  ASSERT_TRUE(TapAndSettle(run_->Node("GO_UI_ScrollView/SR_Movie/GO_Content/GO_AddMovie")));
  EXPECT_EQ(Editor()->GetFrameCount(), 0);
  EXPECT_EQ(Editor()->Title(), "");
  // With movie 0 saved, the new one is given the next free index, 1.
  EXPECT_EQ(Editor()->iMovieData(), 1);
}

// A movie needs at least two frames to be saved. The refusal must leave the editor open and write
// nothing.
TEST_F(StudioScreen, SavingOneFrameIsRefusedAndTheEditorKeepsItsFrame) {
  SeedScenes(1);
  Enter();
  MakeMovie({0});
  AnswerSave(true);
  EXPECT_TRUE(DialogShows("studio_frame_count"));
  ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonOkay/Button_Okay"), 40));
  EXPECT_TRUE(Editor()->shown());
  EXPECT_EQ(Editor()->GetFrameCount(), 1);
  // Zero also holds when the directory was never made, so no partly written movie is left either.
  EXPECT_EQ(Files("Movie"), 0);
}

TEST_F(StudioScreen, AFailedSaveSaysSoAndKeepsTheEditorWithItsFrames) {
  SeedScenes(2);
  Enter();
  // The new movie's file name is taken by a folder: the write cannot land.
  fs::create_directories(run_->h().data_dir() / "Movie" / "0");
  // The blocking folder is made after Enter, when the list has already been read, so the new movie
  // still aims for index 0 and meets it there.
  MakeMovie({0, 1});
  AnswerSave(true);
  EXPECT_TRUE(DialogShows("studio_save_failed"));
  ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonOkay/Button_Okay"), 40));
  // Staying open with both frames is what lets the user try again; closing here would lose the
  // unsaved movie.
  EXPECT_TRUE(Editor()->shown());
  EXPECT_EQ(Editor()->GetFrameCount(), 2);
  EXPECT_EQ(studio_->GetMovieCount(), 0);
}

TEST_F(StudioScreen, ADamagedMovieShowsTheMissingFileMessageAndIsSetAsideNotDeleted) {
  SeedMovie(0, 3, "Broken");
  SeedMovie(1, 2, "Fine");
  // The head is whole, the later frames are cut off: it lists, but it cannot play.
  fs::path file = run_->h().data_dir() / "Movie" / "0";
  // Integer arithmetic keeps the first three quarters: 4000 bytes would become 3000. Cutting much
  // more would damage the head too, and the movie would not be listed at all.
  fs::resize_file(file, fs::file_size(file) * 3 / 4);
  Enter();
  ASSERT_EQ(studio_->GetMovieCount(), 2);
  // The list accepted the movie from its head; the full read happens on this tap and is what finds
  // the damage.
  ASSERT_TRUE(TapAndSettle(SlotControl(studio_->strip(), 0, {3}), 5));
  EXPECT_TRUE(DialogShows("studio_movie_error"));
  EXPECT_FALSE(studio_->player().playing());
  EXPECT_EQ(studio_->GetMovieCount(), 1);
  // The damaged file is moved to Movie.unreadable and the rest close the gap, so "Fine" goes from
  // index 1 to index 0.
  EXPECT_EQ(Files("Movie"), 1);
  EXPECT_EQ(Files("Movie.unreadable"), 1);
  EXPECT_EQ(MovieStore(*storage_).Read(0)->sMovieTitle, "Fine");
}

// Sound, but one frame's avatar pictures together are past what a stage may decode: nothing of it
// is played or decoded, the damaged-file message shows, and the file stays where it is.
TEST_F(StudioScreen, AMovieFramePastTheStagesPictureBudgetIsNotPlayed) {
  MovieData m;
  m.sMovieTitle = "Heavy";
  // The heavy frame comes second, so a refusal at the tap shows that the whole movie is checked
  // before its first frame is played.
  m.L_FrameData = {Scene(0, "light"), Scene(1, "heavy")};
  // Each avatar has the largest size named by kMaxAvatarPicture; it is five of them in one frame
  // that exceed the budget, not the size of a single one.
  const std::string big = Png(kMaxAvatarPicture.width, kMaxAvatarPicture.height, 1, 2);
  SSaveData& heavy = m.L_FrameData[1];
  heavy.iCountAvatar = 5;
  for (int i = 0; i < 5; ++i) {
    heavy.SAvatarImage[i] = big;
    heavy.iAvatarX[i] = heavy.iAvatarY[i] = 0;
  }
  ASSERT_TRUE(MovieStore(*storage_).Write(0, m).ok());
  Enter();
  ASSERT_EQ(studio_->GetMovieCount(), 1);
  ASSERT_TRUE(TapAndSettle(SlotControl(studio_->strip(), 0, {3}), 5));
  EXPECT_TRUE(DialogShows("studio_movie_error"));
  EXPECT_FALSE(studio_->player().playing());
  // Unlike a damaged file, this movie is not set aside: it stays listed and stays in Movie.
  EXPECT_EQ(studio_->GetMovieCount(), 1);
  EXPECT_EQ(Files("Movie"), 1);
}

// A restore from the studio's settings: the movie list shows every movie at once, and the
// editor's scene list every scene.
TEST_F(StudioScreen, AfterARestoreTheListsShowWhatTheStoresHold) {
  SeedScenes(2);
  SeedMovie(0, 2, "Old");
  Enter();
  ASSERT_EQ(studio_->GetMovieCount(), 1);
  // These writes go past the controller, which goes on showing one movie until it is told that the
  // stores were restored.
  SeedMovie(1, 2, "Restored 1");
  SeedMovie(2, 3, "Restored 2");
  SceneStore scenes(*storage_);
  ASSERT_TRUE(scenes.Write(2, Scene(2, "Restored scene")).ok());
  TellStoresRestored(*Root());
  run_->h().RunFrames(2);
  EXPECT_EQ(studio_->GetMovieCount(), 3);
  ASSERT_TRUE(studio_->editor());
  ASSERT_TRUE(studio_->editor()->scene_strip());
  // The editor was never opened here, yet its scene list must follow too, from two scenes to
  // three.
  EXPECT_EQ(studio_->editor()->scene_strip()->Count(), 3);
}

// While the editor is open it holds the movie being edited, so the list must start nothing else
// until the editor has closed and given it back.
TEST_F(StudioScreen, TheListTakesNoTapsUntilTheEditorHasHandedItsMovieBack) {
  SeedMovie(0, 2, "Picnic");
  SeedScenes(1);
  Enter();
  ASSERT_TRUE(TapAndSettle(SlotControl(studio_->strip(), 0, {4})));
  ASSERT_TRUE(Editor()->shown());
  EXPECT_EQ(Editor()->GetFrameCount(), 2);
  EXPECT_TRUE(studio_->list_blocked());
  // Called directly and not tapped, so it is the blocked state that has to stop them and not the
  // editor's window lying over the list.
  studio_->OnClickPlay(0);
  studio_->OnClickEdit(0);
  studio_->OnClickAddMovie();
  EXPECT_FALSE(studio_->player().playing());
  // Had OnClickAddMovie got through, the editor would now hold index 1, the next free one.
  EXPECT_EQ(Editor()->iMovieData(), 0);
  AnswerSave(false);
  EXPECT_TRUE(DialogShows("studio_deleted"));
  // The list opens again only when the editor has finished closing, which needs more frames than
  // the dialog alone.
  ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonOkay/Button_Okay"), 60));
  EXPECT_FALSE(studio_->list_blocked());
  EXPECT_EQ(MovieStore(*storage_).Read(0)->L_FrameData.size(), 2u) << "discarding keeps the file";
}

// Reading back after a save differs from reading to play: the file must stay in its place here,
// where the play path would move it aside.
TEST_F(StudioScreen, AMovieThatDoesNotReadBackAfterASaveIsKept) {
  SeedMovie(0, 2, "Picnic");
  Enter();
  fs::path file = run_->h().data_dir() / "Movie" / "0";
  // Far too little is left for even the movie's head, so the read just after the save must fail.
  fs::resize_file(file, 40);
  studio_->MovieListReset(2, 0);
  run_->h().RunFrames(30);
  EXPECT_TRUE(DialogShows("studio_read_back_failed"));
  EXPECT_TRUE(fs::exists(file));
}

// No frame is run between MovieListReset and the checks, so title and thumbnail must be in place
// when the call returns.
TEST_F(StudioScreen, ASavedMovieShowsItsTitleAndThumbnailInTheSameFrame) {
  Enter();
  SeedMovie(0, 2, "Picnic");
  // The first argument is 1 here, after a new movie, and 2 below, after an existing one was
  // replaced.
  studio_->MovieListReset(1, 0);
  ASSERT_EQ(studio_->GetMovieCount(), 1);
  EXPECT_EQ(studio_->strip()->Info(0).title, "Picnic");
  EXPECT_TRUE(studio_->strip()->ShowsThumbnail(0));
  // Kept to show that saving over the movie puts a new sprite in the slot and does not leave the
  // old one.
  const auto first = studio_->strip()->Sprite(0);
  // Saved over: the new title and picture, again without waiting for the workers.
  SeedMovie(0, 3, "Beach");
  studio_->MovieListReset(2, 0);
  EXPECT_EQ(studio_->strip()->Info(0).title, "Beach");
  EXPECT_TRUE(studio_->strip()->ShowsThumbnail(0));
  EXPECT_NE(studio_->strip()->Sprite(0), first);
  // Work begun in the background must not bring the earlier title back once it finishes.
  ASSERT_TRUE(run_->h().RunUntil([&] { return studio_->strip()->Settled(); }));
  EXPECT_EQ(studio_->strip()->Info(0).title, "Beach");
  EXPECT_TRUE(studio_->strip()->ShowsThumbnail(0));
}

// Slots are named from 0 and numbered for the reader from 1, and both have to be renewed when a
// frame goes from the middle.
TEST_F(StudioScreen, FrameEditsKeepSlotsNamedAndNumberedInOrder) {
  SeedScenes(3);
  Enter();
  // Repeating scenes 0 and 1 gives five frames from three scenes, so equal titles occur more than
  // once and order has to be checked by place.
  MakeMovie({0, 1, 2, 0, 1});
  ASSERT_EQ(Editor()->GetFrameCount(), 5);
  // Delete frame 2 of 5 through the question (the list has scrolled on to the last frame).
  Editor()->OnClickDelete(1);
  run_->h().RunFrames(30);
  ASSERT_TRUE(DialogShows("studio_delete_frame"));
  ASSERT_TRUE(
      TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonDeleteFrame/Button_DeleteFrame"), 40));
  ASSERT_EQ(Editor()->GetFrameCount(), 4);
  SlotStrip* frames = Editor()->frame_strip();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(frames->Button(i)->name(), "Button_" + std::to_string(i));
    auto* number = SlotControl(frames, i, {0, 1})->GetComponent<pw::Text>();
    EXPECT_EQ(number->text, std::to_string(i + 1));
  }
  // The frames 0, 1, 2, 0, 1 without the second are 0, 2, 0, 1, so place 1 now holds "Scene 2" and
  // the last place holds "Scene 1".
  EXPECT_EQ(Editor()->frames().At(1).sSceneTitle, "Scene 2");
  // Move up the first, down the last: nothing changes.
  studio_->editor()->OnClickMoveUp(0);
  // Index 3 is the last of the four remaining frames. Both moves would leave the list's range and
  // must be ignored, not wrapped round.
  studio_->editor()->OnClickMoveDown(3);
  EXPECT_EQ(Editor()->frames().At(0).sSceneTitle, "Scene 0");
  EXPECT_EQ(Editor()->frames().At(3).sSceneTitle, "Scene 1");
}

// A move swaps the frames and their slots alike: after moving frame 1 of 3 down, every slot's
// title and number are those of the movie's frame at its place.
TEST_F(StudioScreen, MovingAFrameDownMovesItsSlotWithIt) {
  SeedScenes(3);
  Enter();
  MakeMovie({0, 1, 2});
  SlotStrip* frames = Editor()->frame_strip();
  // Child 4 of a frame slot moves the frame down, so 0, 1, 2 becomes 1, 0, 2.
  ASSERT_TRUE(TapAndSettle(SlotControl(frames, 0, {4}), 20));
  const char* expected[] = {"Scene 1", "Scene 0", "Scene 2"};
  ASSERT_EQ(Editor()->GetFrameCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The same title is checked in the movie's frames, in the strip's own record and in the text
    // on the slot. The three are held apart, so a move could update one and miss another.
    EXPECT_EQ(Editor()->frames().At(i).sSceneTitle, expected[i]);
    EXPECT_EQ(frames->Info(i).title, expected[i]);
    EXPECT_EQ(SlotControl(frames, i, {2})->GetComponent<pw::Text>()->text, expected[i]);
    EXPECT_EQ(SlotControl(frames, i, {0, 1})->GetComponent<pw::Text>()->text,
              std::to_string(i + 1));
  }
}

}  // namespace
}  // namespace pennywhim

namespace pennywhim {
namespace {

// Thirty frames is the most a movie may have; the thirtieth must still go in without a message.
TEST_F(StudioScreen, TheThirtyFirstFrameIsRefusedWithTheLimitAndNothingChanges) {
  SeedScenes(1);
  Enter();
  MakeMovie({});
  // Calls without a frame between them, so adding may not depend on the strip having settled from
  // the frame before.
  for (int i = 0; i < 30; ++i) Editor()->OnClickFrameAdd(0);
  EXPECT_EQ(Editor()->GetFrameCount(), 30);
  EXPECT_FALSE(Dialog()->shown());
  Editor()->OnClickFrameAdd(0);
  run_->h().RunFrames(20);
  EXPECT_EQ(Editor()->GetFrameCount(), 30);
  EXPECT_TRUE(DialogShows("studio_frame_limit"));
  // DialogShows checks how the message begins; the limit itself is appended at its end.
  EXPECT_TRUE(Dialog()->info_text().ends_with("30"));
  EXPECT_EQ(Editor()->frame_strip()->Count(), 30);
}

TEST_F(StudioScreen, AVanishedSceneSaysSoAndLosesItsSlotAndCancelDeletesNoFrame) {
  SeedScenes(2);
  Enter();
  MakeMovie({1});
  // The strip has already listed scene 0, so its slot outlives the file and the failure shows only
  // when the scene is read to be added.
  fs::remove(run_->h().data_dir() / "Scene" / "0");
  Editor()->OnClickFrameAdd(0);
  run_->h().RunFrames(20);
  EXPECT_TRUE(DialogShows("studio_scene_error"));
  // The frame made earlier from scene 1 stays; only the slot of the lost scene goes, leaving one
  // of two.
  EXPECT_EQ(Editor()->GetFrameCount(), 1);
  EXPECT_EQ(Editor()->scene_strip()->Count(), 1);
  ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonOkay/Button_Okay"), 40));
  // The delete question answered with cancel.
  Editor()->OnClickDelete(0);
  run_->h().RunFrames(20);
  ASSERT_TRUE(DialogShows("studio_delete_frame"));
  ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonCancel/Button_Cancel"), 40));
  EXPECT_FALSE(Dialog()->shown());
  EXPECT_EQ(Editor()->GetFrameCount(), 1);
}

TEST_F(StudioScreen, ASavedMovieIsStillThereAndPlaysAfterARestart) {
  SeedScenes(2);
  Enter();
  MakeMovie({0, 1});
  AnswerSave(true);
  ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonOkay/Button_Okay"), 60));
  ASSERT_EQ(studio_->GetMovieCount(), 1);
  // Ownership of the old run passes to RestartApp, so studio_ still points into the app that has
  // ended and has to be fetched again before use. Enter is not needed, as the restart opens the
  // studio itself.
  run_ = testing::RestartApp(std::move(run_), "06.Studio");
  ASSERT_TRUE(run_);
  run_->h().RunFrames(2);
  studio_ = Root()->GetComponent<StudioController>();
  ASSERT_TRUE(studio_);
  ASSERT_TRUE(run_->h().RunUntil([&] { return studio_->strip() && studio_->strip()->Settled(); }));
  ASSERT_EQ(studio_->GetMovieCount(), 1);
  studio_->OnClickPlay(0);
  run_->h().RunFrames(30);
  EXPECT_TRUE(studio_->player().playing());
  // The current frame is counted from 1, so this is the first frame.
  EXPECT_EQ(studio_->player().iCurrentFrame(), 1);
  EXPECT_EQ(studio_->MD_Data().L_FrameData.size(), 2u);
}

TEST_F(StudioScreen, TheSideMenuSpeaksTheLanguageAndLeavingAsksFirst) {
  // Set before Enter, so that the screen is built in this language.
  run_->state().SetLanguage(1);
  Enter();
  ASSERT_TRUE(TapAndSettle(run_->Node("GO_UI_Menu/Button_Menu"), 5));
  ASSERT_TRUE(studio_->menu_open());
  auto caption = [&](const char* path) { return run_->Node(path)->GetComponent<pw::Text>()->text; };
  EXPECT_EQ(caption("GO_SubMenu/Entry_Settings/Txt_Settings"), "設定");
  EXPECT_EQ(caption("GO_SubMenu/Entry_Exit/Txt_Exit"), "ゲーム終了");
  // The back key closes the open menu and does nothing else.
  run_->h().PressBack();
  run_->h().RunFrames(2);
  EXPECT_FALSE(studio_->menu_open());
  EXPECT_EQ(run_->screen(), "06.Studio");
  ASSERT_TRUE(TapAndSettle(run_->Node("GO_UI_Menu/Button_Menu"), 5));
  // Leaving closes the menu and asks; the screen changes only after the dialog's own button is
  // tapped.
  ASSERT_TRUE(TapAndSettle(run_->Node("GO_SubMenu/Entry_Exit"), 30));
  EXPECT_FALSE(studio_->menu_open());
  EXPECT_TRUE(DialogShows("studio_go_main"));
  EXPECT_EQ(run_->screen(), "06.Studio") << "nothing happens before the answer";
  ASSERT_TRUE(run_->Tap("Info/GO_Window/GO_ButtonMain/Button_Main"));
  ASSERT_TRUE(run_->RunUntilScreen("03.Loading", 60));
  EXPECT_EQ(run_->state().GetLoadState(), 0);
}

// ---- A movie as a GIF ----

// The pixel at canvas point (x, y) (y down from the top) of a decoded frame.
std::array<int, 3> Pixel(const pw::testing::DecodedGif& gif, int frame, float x, float y) {
  // Scales from the 1080 by 1920 canvas to the GIF's size and cuts to whole pixels. In a 270 by
  // 480 GIF, (540, 960) is pixel (135, 240) and starts at byte (240 * 270 + 135) * 3 = 194805. The
  // point must lie inside the canvas: an x of 1080 would land in the next row.
  const int px = static_cast<int>(x / 1080 * static_cast<float>(gif.width));
  const int py = static_cast<int>(y / 1920 * static_cast<float>(gif.height));
  const auto& f = gif.frames.at(static_cast<std::size_t>(frame));
  const std::size_t at = (static_cast<std::size_t>(py) * gif.width + px) * 3;
  return {f[at], f[at + 1], f[at + 2]};
}

// The curtain's colour is (27, 18, 38). Each channel may be off by up to 7, as a GIF's palette and
// a video's coding both shift colours slightly.
bool IsCurtain(const std::array<int, 3>& p) {
  return std::abs(p[0] - 0x1b) < 8 && std::abs(p[1] - 0x12) < 8 && std::abs(p[2] - 0x26) < 8;
}

TEST_F(StudioScreen, AMovieBecomesOneLoopingGifWithTheSettingsDelaysFadesAndCounter) {
  // Delays are in hundredths of a second, the unit of the GIF format.
  struct Case {
    PlaybackSettings settings;
    std::vector<int> delays;
  };
  // Auto off holds a frame for 3 s, step 1 for 1 s and step 3 for 6 s. With the fade on, each
  // frame's 100 is followed by three pictures of 13, so two frames make eight pictures, and the
  // last fade leads back to the start of the loop.
  const Case cases[] = {
      {{false, false, 0}, {300, 300}},
      {{true, true, 1}, {100, 13, 13, 13, 100, 13, 13, 13}},
      {{false, true, 3}, {600, 600}},
  };
  SeedMovie(0, 2, "Picnic");
  std::optional<std::array<int, 3>> pill_with, pill_without;
  int saved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fade " << c.settings.fade << " page " << c.settings.page
                                      << " auto " << c.settings.auto_step);
    run_->state().SetMovieFade(c.settings.fade);
    run_->state().SetMoviePage(c.settings.page);
    run_->state().SetMovieAuto(c.settings.auto_step);
    // The settings are written to the state directly, so the screen is loaded again in each round
    // to take them up.
    Enter();
    ExportFromSlot();
    EXPECT_TRUE(DialogShows("studio_gif_saved"));
    EXPECT_FALSE(run_->Node("GO_GifProgress")->active_self());
    EXPECT_EQ(GalleryFiles(), ++saved);
    const pw::testing::DecodedGif gif = pw::testing::DecodeGif(studio_->last_gif_path());
    ASSERT_TRUE(gif.error.empty()) << gif.error;
    EXPECT_TRUE(gif.loops);
    EXPECT_EQ(gif.loop_count, 0);
    EXPECT_EQ(gif.delays, c.delays);
    // The closed curtain is there exactly when the fade is on.
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
      // In each group of four, the picture at place 2 is the middle of the three fade steps, when
      // the curtain is shut: pictures 2 and 6 of the eight.
      const bool closed = c.settings.fade && (i == 2 || i == 6);
      EXPECT_EQ(IsCurtain(Pixel(gif, static_cast<int>(i), 540, 960)), closed) << "frame " << i;
    }
    // The counter's pill, beside its text.
    (c.settings.page ? pill_with : pill_without) = Pixel(gif, 0, 540 + 120, 90);
    ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonShareGif/Button_GifOkay"), 40));
  }
  ASSERT_TRUE(pill_with && pill_without);
  // The three channels are summed to compare brightness; the pill has to darken the spot by more
  // than 150 of a possible 765.
  const int with = (*pill_with)[0] + (*pill_with)[1] + (*pill_with)[2];
  const int without = (*pill_without)[0] + (*pill_without)[1] + (*pill_without)[2];
  EXPECT_LT(with + 150, without) << "the counter's dark pill is drawn only when it is on";
}

// A frame whose background lies past the catalogue (a record from a newer or damaged app) shows
// background 0, in the player as in the GIF; frame 0 shows background 0 itself.
TEST_F(StudioScreen, AnUnknownBackgroundShowsBackgroundZeroInThePlayerAndInTheGif) {
  MovieData m;
  m.sMovieTitle = "Odd";
  // Both frames come from the same scene and differ in the background index alone, so any
  // difference in the pictures comes from the background.
  for (int background : {0, 9999}) {
    SSaveData frame = Scene(0, "Frame");
    frame.iBackgroundIndex = background;
    m.L_FrameData.push_back(frame);
  }
  ASSERT_TRUE(MovieStore(*storage_).Write(0, m).ok());
  run_->state().SetMovieFade(false);
  run_->state().SetMoviePage(false);
  run_->state().SetMovieAuto(0);
  Enter();
  auto* backdrop = run_->Node("GO_Canvas_Background/GO_Background")->GetComponent<pw::Image>();
  ASSERT_TRUE(backdrop);
  // Sprite, colour and mode are compared together, since a background may be a picture or a plain
  // colour.
  auto look = [&] { return std::tuple(backdrop->sprite, backdrop->color, backdrop->mode); };
  ASSERT_TRUE(TapAndSettle(SlotControl(studio_->strip(), 0, {3}), 30));
  ASSERT_TRUE(studio_->player().playing());
  const auto background_zero = look();
  ASSERT_TRUE(TapAndSettle(run_->Node("GO_NextFrame"), 30));
  ASSERT_TRUE(studio_->player().playing());
  EXPECT_TRUE(look() == background_zero) << "the player shows background 0";

  ASSERT_TRUE(TapAndSettle(run_->Node("GO_NextFrame/Button_ExportGif"), 1));
  ASSERT_TRUE(run_->h().RunUntil([&] { return studio_->gif_export() == nullptr; }, 3000));
  run_->h().RunFrames(30);
  const pw::testing::DecodedGif gif = pw::testing::DecodeGif(studio_->last_gif_path());
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  ASSERT_EQ(gif.frames.size(), 2u);
  // Three points far apart, so that a background that is wrong in part of the picture is noticed
  // as well.
  for (auto [x, y] : {std::pair{60.f, 300.f}, {540.f, 960.f}, {1000.f, 1800.f}}) {
    EXPECT_EQ(Pixel(gif, 1, x, y), Pixel(gif, 0, x, y))
        << "the GIF shows background 0 at " << x << ", " << y;
  }
}

TEST_F(StudioScreen, BothGifButtonsClickAndTheOneInThePlayerMakesTheMoviePlaying) {
  SeedMovie(0, 2, "Picnic");
  SeedMovie(1, 3, "Beach");
  run_->state().SetMovieFade(false);
  Enter();
  auto* sounds = run_->Node("Sounds")->GetComponent<SoundsController>();
  // The count is taken before any tap. Playing from the slot and exporting from the player then
  // add one start each.
  const int clicks = sounds->source(0)->source().starts();
  ASSERT_TRUE(run_->Tap(SlotControl(studio_->strip(), 1, {3})));
  run_->h().RunFrames(30);
  ASSERT_TRUE(studio_->player().playing());
  // No frame is run after this tap, so the click and the progress panel must both come at once.
  ASSERT_TRUE(run_->Tap(run_->Node("GO_NextFrame/Button_ExportGif")));
  EXPECT_EQ(sounds->source(0)->source().starts(), clicks + 2);
  EXPECT_TRUE(run_->Node("GO_GifProgress")->active_self());
  ASSERT_TRUE(run_->h().RunUntil([&] { return studio_->gif_export() == nullptr; }, 3000));
  run_->h().RunFrames(30);
  EXPECT_TRUE(DialogShows("studio_gif_saved"));
  const pw::testing::DecodedGif gif = pw::testing::DecodeGif(studio_->last_gif_path());
  EXPECT_EQ(gif.delays.size(), 3u) << "movie 1, the one playing, has three frames";
}

TEST_F(StudioScreen, OnAndroid10TheGifGoesToThePlugInNeverTwiceUnderOneName) {
  // Set by the finder whenever a plug-in is made; the object itself belongs to the app.
  pw::RecordingAndroidPlugin* plugin = nullptr;
  PermissionCheck::SetPluginFinder([&](std::string_view) {
    auto p = std::make_unique<pw::RecordingAndroidPlugin>();
    plugin = p.get();
    return p;
  });
  pw::Device::Facts facts;
  facts.platform = pw::Platform::kAndroid;
  facts.development_run = false;
  facts.android_api_level = 30;
  // SetUp has already started a desktop app, which has to end before one with Android facts can
  // begin.
  run_.reset();  // one app at a time
  run_ = testing::StartApp("02.Main", facts);
  ASSERT_TRUE(run_);
  run_->h().RunFrames(2);  // the menu takes the system's facts
  ASSERT_EQ(run_->state().GetAndroidSDK(), 30);
  // The new run has a state and a data directory of its own, so what SetUp prepared is repeated
  // here, the store included.
  run_->state().SetMTutorial(false);
  run_->state().SetMovieFade(false);
  storage_ = std::make_unique<pw::Storage>(run_->h().data_dir());
  SeedMovie(0, 2, "Picnic");
  Enter();
  for (int n = 1; n <= 2; ++n) {
    ExportFromSlot();
    EXPECT_TRUE(DialogShows("studio_gif_saved")) << Dialog()->info_text();
    ASSERT_TRUE(plugin);
    // The count grows with the round on one plug-in object, so each export makes exactly one call.
    ASSERT_EQ(plugin->calls().size(), static_cast<std::size_t>(n));
    const auto& call = plugin->calls().back();
    EXPECT_TRUE(call.file_name.ends_with(".gif"));
    EXPECT_EQ(std::string(call.bytes.begin(), call.bytes.begin() + 6), "GIF89a");
    ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonShareGif/Button_GifOkay"), 40));
  }
  EXPECT_NE(plugin->calls()[0].file_name, plugin->calls()[1].file_name);
  // An empty gallery shows that the GIFs went through the plug-in alone and not through the file
  // gallery as well.
  EXPECT_EQ(GalleryFiles(), 0);
  // The finder is shared by the process and refers to the local pointer above, so it must be
  // removed before that goes out of scope.
  PermissionCheck::SetPluginFinder(nullptr);
}

TEST_F(StudioScreen, AGifThatCannotBeSavedShowsTheFailureAndLeavesNoFileBehind) {
  SeedMovie(0, 2, "Picnic");
  // Set before Enter, so every gallery made for this screen refuses the file.
  gallery_fails_ = true;
  Enter();
  ExportFromSlot();
  EXPECT_TRUE(DialogShows("studio_gif_failed"));
  EXPECT_EQ(GalleryFiles(), 0);
  EXPECT_TRUE(studio_->last_gif_path().empty());
  // The process id in the name limits the search to files of this run; another test process may
  // have its own in the same temporary folder.
  const std::string own = "pennywhim-movie-" + std::to_string(::getpid()) + "-";
  for (const auto& e : fs::directory_iterator(fs::temp_directory_path())) {
    EXPECT_FALSE(e.path().filename().string().starts_with(own)) << e.path();
  }
  // The list takes taps again.
  ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonOkay/Button_Okay"), 40));
  ASSERT_TRUE(run_->Tap(SlotControl(studio_->strip(), 0, {3})));
  run_->h().RunFrames(2);
  EXPECT_TRUE(studio_->player().playing());
}

TEST_F(StudioScreen, AMovieWithoutFramesIsNotMadeIntoAGif) {
  // Listed while it had frames, emptied since: the slot's export reads it first.
  SeedMovie(0, 2, "Picnic");
  Enter();
  ASSERT_EQ(studio_->GetMovieCount(), 1);
  SeedMovie(0, 0, "Empty");
  ExportFromSlot();
  // Without frames there is nothing to show, so the slot reports the movie as unreadable and no
  // export is left running.
  EXPECT_EQ(studio_->gif_export(), nullptr);
  EXPECT_TRUE(DialogShows("studio_movie_error"));
  EXPECT_EQ(GalleryFiles(), 0);
  // Nor by the export itself, whoever asks.
  pw::Services& sv = run_->h().engine().services();
  // Start is called with an empty movie directly, past the controller's own check, and must refuse
  // by itself.
  auto job = MovieGifExport::Start(sv, run_->h().engine().display(), {},
                                   {std::make_shared<MovieData>(), {}, 100, 100});
  EXPECT_FALSE(job.ok());
}

}  // namespace
}  // namespace pennywhim

namespace pennywhim {
namespace {

// The frame list's bar is drawn as the language list's: a plain handle of the lists' one colour
// on a faint track, never a picture stretched along the bar.
TEST_F(StudioScreen, TheFrameListsBarIsDrawnAsEveryListsBar) {
  SeedScenes(3);
  Enter();
  MakeMovie({0, 1, 2, 0, 1, 2, 0});
  ASSERT_EQ(Editor()->GetFrameCount(), 7);
  run_->h().RunFrames(30);
  pw::Node* bar = run_->Node("Edit/GO_Window/GO_FrameScrollbar");
  ASSERT_TRUE(bar);
  pw::Node* handle = bar->FindPath("Handle");
  ASSERT_TRUE(handle);
  // The track has the handle's colour with its alpha reduced by kListScrollbarTrackShare, which is
  // why the two nodes expect different alphas.
  for (auto [node, alpha] :
       {std::pair{bar, pw::kListScrollbarColor.a * pw::kListScrollbarTrackShare},
        std::pair{handle, pw::kListScrollbarColor.a}}) {
    const auto* image = node->GetComponent<pw::Image>();
    ASSERT_TRUE(image) << node->name();
    EXPECT_FALSE(image->sprite) << node->name() << " shows a picture";
    EXPECT_FLOAT_EQ(image->color.r, pw::kListScrollbarColor.r) << node->name();
    EXPECT_FLOAT_EQ(image->color.a, alpha) << node->name();
  }
  // As drawn: the handle is one flat colour from end to end, and nothing yellow shows on the bar.
  auto pixels = run_->h().ReadPixels();
  ASSERT_TRUE(pixels.ok());
  pw::Engine& engine = run_->h().engine();
  // Turns a node's place in the scene into window pixels, so it can be set against the picture
  // read back.
  auto rect = [&](const pw::Node& n) {
    return pw::PointerDispatcher::WindowRectOf(engine.world(), n, engine.output_width(),
                                               engine.output_height());
  };
  const pw::RectF drawn = rect(*handle);
  // The handle must be tall enough for the uneven check below to have rows to compare.
  ASSERT_GT(drawn.h, 20);
  const pw::Rgba8 middle = pixels->Pixel(static_cast<int>(drawn.x + drawn.w / 2),
                                         static_cast<int>(drawn.y + drawn.h / 2));
  int uneven = 0, yellow = 0;
  // The outermost pixel on each side is left out, since edges may blend with what lies behind.
  // Inside, the three channel differences from the middle pixel may add up to 6 at most.
  for (int y = static_cast<int>(drawn.y) + 1; y < static_cast<int>(drawn.y + drawn.h) - 1; ++y) {
    for (int x = static_cast<int>(drawn.x) + 1; x < static_cast<int>(drawn.x + drawn.w) - 1; ++x) {
      const pw::Rgba8 p = pixels->Pixel(x, y);
      if (std::abs(p.r - middle.r) + std::abs(p.g - middle.g) + std::abs(p.b - middle.b) > 6)
        ++uneven;
    }
  }
  const pw::RectF track = rect(*bar);
  for (int y = static_cast<int>(track.y); y < static_cast<int>(track.y + track.h); ++y) {
    for (int x = static_cast<int>(track.x); x < static_cast<int>(track.x + track.w); ++x) {
      const pw::Rgba8 p = pixels->Pixel(x, y);
      // Yellow here means much red and green with little blue. The whole track is searched, handle
      // included, and one such pixel fails the test.
      if (p.r > 190 && p.g > 140 && p.b < 110) ++yellow;
    }
  }
  EXPECT_EQ(uneven, 0);
  EXPECT_EQ(yellow, 0);
  Shot("frame_bar");
}

}  // namespace
}  // namespace pennywhim

namespace pennywhim {
namespace {

// A GIF's themes and stickers are drawn off the screen; once the export has ended none of that art
// stays loaded, and the next export of the same movie loads it afresh and lets it go again.
TEST_F(StudioScreen, AnEndedGifExportKeepsNoneOfItsArtLoaded) {
  // Scene gives a plain background; these frames swap it for a preset and add one sticker, so that
  // the export has art of its own to load.
  MovieData movie;
  movie.sMovieTitle = "Themes";
  for (int preset : {3, 5, 6}) {
    SSaveData frame = Scene(preset, "Theme");
    frame.iPresetIndex = preset;
    frame.iBackgroundIndex = -1;
    frame.iCountPet = 1;
    frame.sPet[0] = "D0003";
    movie.L_FrameData.push_back(frame);
  }
  ASSERT_TRUE(MovieStore(*storage_).Write(0, movie).ok());
  Enter();
  run_->h().RunFrames(10);
  pw::Resources& resources = *run_->h().engine().services().resources;
  // Taken after the screen has loaded its own art, so anything above this number later was left by
  // the export.
  const std::size_t before = resources.loaded_count();
  // The second round shows that letting the art go did not spoil the next export of the same
  // movie.
  for (int round = 0; round < 2; ++round) {
    ExportFromSlot();
    ASSERT_TRUE(DialogShows("studio_gif_saved")) << round;
    for (int preset : {3, 5, 6}) {
      EXPECT_FALSE(resources.IsLoaded("template", PresetTemplate(preset))) << preset;
    }
    EXPECT_LE(resources.loaded_count(), before) << round;
    ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonShareGif/Button_GifOkay"), 40));
  }
}

}  // namespace
}  // namespace pennywhim

namespace pennywhim {
namespace {

// On the desktop the GIF is shared into a folder rather than a share sheet: once the grown-up
// check lets it through, the dialog says which folder, in the child's language.
TEST_F(StudioScreen, ASharedGifSaysWhichFolderItWaitsIn) {
  SeedMovie(0, 2, "Picnic");
  for (int language : {0, 1, 5, 9, 10}) {
    SCOPED_TRACE(language);
    run_->state().SetLanguage(language);
    // The screen is loaded again for each language, so its texts are built in the one just set.
    Enter();
    ExportFromSlot();
    ASSERT_TRUE(DialogShows("studio_gif_saved"));
    ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonShareGif/Button_ShareGif"), 40));
    // The share button leads to the grown-up check first, and the folder message comes only after
    // it is solved.
    ASSERT_TRUE(run_->SolveGate());
    run_->h().RunFrames(30);
    const fs::path folder = run_->h().data_dir() / "Share";
    ASSERT_TRUE(DialogShows("share_desktop_folder")) << Dialog()->info_text();
    // The path stands after a blank line at the end of the translated text, the same in each
    // language.
    EXPECT_TRUE(Dialog()->info_text().ends_with("\n\n" + folder.string())) << Dialog()->info_text();
    EXPECT_TRUE(fs::exists(folder) && !fs::is_empty(folder));
    Shot("gif_shared_" + std::to_string(language));
    ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonOkay/Button_Okay"), 40));
    EXPECT_FALSE(Dialog()->shown());
  }
}

// A movie whose first frame has a voice, whose second has a damaged one and whose third has none:
// the first stays for its voice, the second plays silent, the movie ends; the voices go with the
// movie when it is copied and deleted.
TEST_F(StudioScreen, VoicesHoldTheirFrameAndFollowTheMovieThroughCopyAndDelete) {
  SeedMovie(0, 3, "Told");
  VoiceSamples voice;
  voice.samples.assign(kVoiceSampleRate * 3 / 2, 1000);  // 1.5 s
  ASSERT_TRUE(MovieVoiceWriter(*storage_).Write(0, 0, voice));
  // Starts like a sound file but holds no usable sound, so the file exists and fails only when it
  // is read.
  ASSERT_TRUE(storage_->WriteFile(MovieVoiceStore::PathOf(0, 1), std::string("RIFF, but no")));
  run_->state().SetMovieFade(false);
  run_->state().SetMovieAuto(1);  // 1 s
  Enter();
  studio_->OnClickPlay(0);
  ASSERT_TRUE(run_->h().RunUntil([&] { return studio_->voices_started() == 1; }, 600));
  EXPECT_TRUE(studio_->player().voice_playing());
  // Past the auto-advance wait the voice still holds the first frame.
  run_->h().RunFrames(72);
  EXPECT_EQ(studio_->player().iCurrentFrame(), 1);
  ASSERT_TRUE(run_->h().RunUntil([&] { return !studio_->player().playing(); }, 900));
  // Frame 1's damaged voice and frame 2's missing one must add no start, so the count stays at the
  // first voice.
  EXPECT_EQ(studio_->voices_started(), 1) << "the damaged voice plays silent";

  studio_->OnClickCopy(0);
  run_->h().RunFrames(5);
  MovieVoiceStore voices(*storage_);
  // The copy is movie 1 and has its own voice files.
  ASSERT_EQ(studio_->GetMovieCount(), 2);
  EXPECT_EQ(voices.Read(0, 0).value().samples, voice.samples);
  EXPECT_EQ(voices.Read(1, 0).value().samples, voice.samples);
  studio_->MovieDelete(0);
  run_->h().RunFrames(5);
  EXPECT_EQ(studio_->GetMovieCount(), 1);
  // Deleting movie 0 moves the copy down from 1 to 0. Its voice must be found at 0 and folder 1
  // must be gone, or a later movie 1 would inherit it.
  EXPECT_TRUE(voices.Read(0, 0).ok());
  EXPECT_FALSE(storage_->NameTaken(MovieVoiceStore::FolderOf(1)));
  studio_->MovieDelete(0);
  run_->h().RunFrames(5);
  EXPECT_FALSE(storage_->NameTaken(MovieVoiceStore::FolderOf(0)));
}

// The editor takes a movie's voices with its frames: a frame moved carries its voice, a frame
// deleted takes its voice away, and a damaged voice shows as missing and stays silent.
TEST_F(StudioScreen, TheEditorKeepsEachVoiceWithItsFrameThroughASave) {
  SeedMovie(0, 3, "Told");
  VoiceSamples first, last;
  // Constant values of 11 and 33 mark the voices, so after the moves it is plain whose samples lie
  // where.
  first.samples.assign(800, 11);
  last.samples.assign(800, 33);
  ASSERT_TRUE(MovieVoiceWriter(*storage_).Write(0, 0, first));
  ASSERT_TRUE(storage_->WriteFile(MovieVoiceStore::PathOf(0, 1), std::string("not a voice")));
  ASSERT_TRUE(MovieVoiceWriter(*storage_).Write(0, 2, last));
  Enter();
  studio_->OnClickEdit(0);
  run_->h().RunFrames(30);
  ASSERT_TRUE(Editor()->shown());
  EXPECT_EQ(Editor()->missing_voices(), std::vector<int>{1});
  Editor()->OnClickMoveUp(2);  // frames: 0, 2, 1
  run_->h().RunFrames(10);
  Editor()->FrameDelete(0);  // frames: 2, 1
  run_->h().RunFrames(10);
  ASSERT_TRUE(Editor()->SaveData());
  MovieVoiceStore voices(*storage_);
  // The saved movie is old frame 2 followed by old frame 1, so place 0 now has the voice filled
  // with 33.
  EXPECT_EQ(voices.Read(0, 0).value().samples, last.samples);
  EXPECT_FALSE(voices.Has(0, 1)) << "the damaged voice is not kept";
  // The movie shrank from three frames to two, so the save must also remove the file that place 2
  // had before.
  EXPECT_FALSE(voices.Has(0, 2)) << "the deleted frame's place holds no voice";
}

// Holding a frame's microphone records what it hears, the meter moves, the release keeps it;
// it plays back, the trash takes it away, and a microphone that will not open greys the buttons
// and says why.
TEST_F(StudioScreen, HoldingTheMicrophoneRecordsAFramesVoiceAndARefusalGreysIt) {
  std::vector<std::int16_t> tone(kVoiceSampleRate, 0);
  // A square wave that changes sign every 20 samples at 9000, about 0.27 of full scale: loud
  // enough to move the meter and easy to compare sample by sample.
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 20) % 2 ? 9000 : -9000;
  bool opens = true;
  EditController::SetCaptureFactory(
      [&] { return std::make_unique<pw::ScriptedVoiceCapture>(tone, 800, opens); });
  SeedMovie(0, 2, "Told");
  Enter();
  studio_->OnClickEdit(0);
  run_->h().RunFrames(30);
  ASSERT_TRUE(Editor()->shown());
  // Child 10 of a frame slot is the level meter, active only while that frame records.
  pw::Node* level = SlotControl(Editor()->frame_strip(), 1, {10});
  ASSERT_TRUE(level);
  Editor()->OnHoldVoice(1);
  run_->h().RunFrames(5);
  EXPECT_EQ(Editor()->recording_frame(), 1);
  EXPECT_TRUE(level->active_self());
  EXPECT_GT(level->GetComponent<pw::Image>()->fill_amount, 0.2f);
  Shot("voice_recording");
  // The hold lasts 25 frames in all, long enough for the whole tone to be taken in.
  run_->h().RunFrames(20);
  Editor()->OnReleaseVoice(1);
  run_->h().RunFrames(2);
  EXPECT_EQ(Editor()->recording_frame(), -1);
  EXPECT_FALSE(level->active_self());
  ASSERT_TRUE(Editor()->frames().VoiceAt(1));
  const std::vector<std::int16_t>& got = Editor()->frames().VoiceAt(1)->samples;
  // The recording may run on after the tone, so it may be longer, but it must begin with the tone,
  // unchanged.
  ASSERT_GE(got.size(), tone.size());
  EXPECT_TRUE(std::equal(tone.begin(), tone.end(), got.begin()));
  EXPECT_FALSE(Editor()->frames().VoiceAt(0));
  Editor()->OnClickVoicePlay(1);
  EXPECT_EQ(Editor()->voice_plays(), 1);
  Editor()->OnClickVoicePlay(0);  // a silent frame has nothing to play
  EXPECT_EQ(Editor()->voice_plays(), 1);
  // The voice is saved once and then deleted and saved again: the first save must write the file
  // and the second must take it away.
  ASSERT_TRUE(Editor()->SaveData());
  EXPECT_TRUE(MovieVoiceStore(*storage_).Has(0, 1));
  Editor()->OnClickVoiceDelete(1);
  EXPECT_FALSE(Editor()->frames().VoiceAt(1));
  ASSERT_TRUE(Editor()->SaveData());
  EXPECT_FALSE(MovieVoiceStore(*storage_).Has(0, 1));

  // A fresh editor whose microphone is refused.
  Editor()->OnClickClose();
  run_->h().RunFrames(40);
  // Exchanged while the editor is closed, since the next opening is meant to use the refusing
  // microphone.
  EditController::SetCaptureFactory(
      [&] { return std::make_unique<pw::ScriptedVoiceCapture>(tone, 800, /*opens=*/false); });
  studio_->OnClickEdit(0);
  run_->h().RunFrames(30);
  ASSERT_TRUE(Editor()->shown());
  Editor()->OnHoldVoice(0);
  run_->h().RunFrames(30);
  EXPECT_EQ(Editor()->recording_frame(), -1);
  EXPECT_TRUE(Editor()->microphone_refused());
  EXPECT_TRUE(DialogShows("studio_mic_refused"));
  Shot("voice_refused");
  // The factory is set on the class and holds references to this test's locals, so it may not
  // outlive the test.
  EditController::SetCaptureFactory({});
}

}  // namespace
}  // namespace pennywhim

namespace pennywhim {
namespace {

// ---- A movie as a video ----

// A steady tone as a voice recorded at `rate`.
FrameSound ToneVoice(double hz, double seconds, int rate) {
  // The sample count is cut to a whole number: 2.5 s at 16000 gives 40000 samples. The peak of
  // 14000 stays well inside the 16-bit range, so nothing is clipped.
  FrameSound s;
  s.sample_rate = rate;
  s.samples.resize(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.samples.size(); ++i)
    s.samples[i] =
        static_cast<std::int16_t>(14000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
  return s;
}

// Rows [0, rows) of an RGBA picture, top first, to set against a decoded picture.
std::vector<std::uint8_t> RgbaRows(const pw::Bitmap& b, int rows) {
  // A screen picture may be stored bottom row first, so it is turned before rows are taken from
  // the top. The result has four bytes a pixel; rows must not exceed the picture's height.
  const pw::Bitmap top = b.WithRowOrder(pw::RowOrder::TopFirst);
  return {top.data().begin(),
          top.data().begin() + static_cast<std::ptrdiff_t>(top.stride()) * rows};
}

// The same cut for a decoded video picture, which has three bytes a pixel and no padding between
// rows.
std::vector<std::uint8_t> FirstRows(const std::vector<std::uint8_t>& rgb, int width, int rows) {
  return {rgb.begin(), rgb.begin() + static_cast<std::ptrdiff_t>(width) * rows * 3};
}

// Puts the test's own voices in place of the app's and notes each request for them, so a test can
// check which movie was asked for and with how many frames.
class StudioVideo : public StudioScreen {
 protected:
  void SetUp() override {
    StudioScreen::SetUp();
    StudioController::SetMovieSoundSource([this](int index, const MovieData& movie) {
      asked_.push_back({index, static_cast<int>(movie.L_FrameData.size())});
      return voices_;
    });
  }
  // The source refers to this fixture, so it is removed before the base class takes down the rest.
  void TearDown() override {
    StudioController::SetMovieSoundSource({});
    StudioScreen::TearDown();
  }
  // Call this only when an export has been started and a frame has run, because video_export() is
  // also null before one begins.
  void WaitForVideo() {
    ASSERT_TRUE(run_->h().RunUntil([&] { return studio_->video_export() == nullptr; }, 6000));
    run_->h().RunFrames(30);
  }
  // Lists videos at any depth and gives an empty list while the gallery does not exist. The order
  // is that of the file system.
  std::vector<fs::path> GalleryVideos() {
    std::vector<fs::path> out;
    if (!fs::exists(gallery_)) return out;
    for (const auto& e : fs::recursive_directory_iterator(gallery_))
      if (e.path().extension() == ".mp4") out.push_back(e.path());
    return out;
  }
  // One sound for each frame, by position; frames past the end of the list have none.
  MovieSoundTrack voices_;
  std::vector<std::pair<int, int>> asked_;  // movie index, frame count
};

TEST_F(StudioVideo, TheVideoShowsThePlayersFramesForTheirVoicesWithFadesAndTheVoiceAsSound) {
  MovieData m;
  m.sMovieTitle = "Picnic";
  for (int i = 0; i < 2; ++i) m.L_FrameData.push_back(Scene(i, "Frame"));
  // A sticker high on frame 0: a picture upside down or off by some rows does not pass for it.
  m.L_FrameData[0].iCountEmoticon = 1;
  m.L_FrameData[0].sEmoticon[0] = "B0001";
  m.L_FrameData[0].iEmoticonX[0] = -250;
  m.L_FrameData[0].iEmoticonY[0] = 500;
  ASSERT_TRUE(MovieStore(*storage_).Write(0, m).ok());
  run_->state().SetMovieFade(false);
  run_->state().SetMoviePage(false);
  run_->state().SetMovieAuto(1);
  voices_ = {ToneVoice(440, 2.5, 16000)};  // frame 1 has no voice
  Enter();
  // The player's own picture of frame 0, once its curtain has opened.
  ASSERT_TRUE(TapAndSettle(SlotControl(studio_->strip(), 0, {3}), 40));
  ASSERT_TRUE(studio_->player().playing());
  // Read while frame 0 is held, to serve as the pattern for the video's picture of the same frame.
  auto screen = run_->h().ReadPixels();
  ASSERT_TRUE(screen.ok());
  run_->h().PressBack();  // nothing else of the player is needed
  ASSERT_TRUE(run_->h().RunUntil([&] { return !studio_->player().playing(); }, 600));
  run_->h().RunFrames(30);

  ASSERT_TRUE(TapAndSettle(SlotControl(studio_->strip(), 0, {8}), 1));
  EXPECT_TRUE(run_->Node("GO_GifProgress")->active_self());
  WaitForVideo();
  ASSERT_TRUE(DialogShows("studio_video_saved")) << Dialog()->info_text();
  // One request, for movie 0 with its two frames.
  EXPECT_EQ(asked_, (std::vector<std::pair<int, int>>{{0, 2}}));
  const std::vector<fs::path> videos = GalleryVideos();
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].parent_path().filename(), "Movies");
  EXPECT_EQ(fs::path(studio_->last_video_path()), videos[0]);

  // The expected timeline is worked out for the same settings, the one voice of 2.5 s and 30
  // pictures a second.
  const VideoTimeline t = MovieVideoTimeline(2, {false, false, 1}, {2.5}, 30);
  // Forty pictures into frame 0 is 1.33 s, well within its 2.5 s; ten into frame 1 is a third of
  // its second. The last picture's index is one less than the total.
  const int held0 = static_cast<int>(t.starts[0]) + 40, held1 = static_cast<int>(t.starts[1]) + 10;
  const int closed = static_cast<int>(t.total_frames) - 1;
  const pw::testing::DecodedMp4 v = pw::testing::DecodeMp4(videos[0], {held0, held1, closed});
  ASSERT_TRUE(v.error.empty()) << v.error;
  EXPECT_EQ(v.video_codec, "h264");
  EXPECT_EQ(v.audio_codec, "aac");
  EXPECT_EQ(std::pair(v.width, v.height),
            StudioController::VideoSize(screen->width(), screen->height()));
  EXPECT_EQ(v.frames, t.total_frames);
  EXPECT_NEAR(v.video_seconds, t.seconds(), 1e-6);
  EXPECT_NEAR(t.seconds(), 2.5 + 1 + 0.2, 0.05)
      << "the voice's 2.5 s, then 1 s, then the end's fade";

  // Above the player's buttons, the video's frame is the player's picture.
  ASSERT_EQ(screen->width(), v.width);
  // Only the upper three quarters are compared, as the player's buttons lie below and are not part
  // of the video.
  const int rows = v.height * 3 / 4;
  const double psnr =
      pw::testing::Psnr(FirstRows(v.pictures.at(held0), v.width, rows), RgbaRows(*screen, rows));
  // The video coding loses detail, so the pictures cannot be equal. Above 32 dB counts as the same
  // picture, and frame 1 must stay below 25 dB to show that the measure tells scenes apart.
  EXPECT_GT(psnr, 32) << "frame 0 against the player's";
  std::printf("video frame 0 against the player's: PSNR %.1f dB\n", psnr);
  EXPECT_LT(
      pw::testing::Psnr(FirstRows(v.pictures.at(held1), v.width, rows), RgbaRows(*screen, rows)),
      25)
      << "frame 1 is another scene";
  const auto& last = v.pictures.at(closed);
  // The centre pixel, at three bytes a pixel.
  const std::size_t mid = (static_cast<std::size_t>(v.height / 2) * v.width + v.width / 2) * 3;
  EXPECT_TRUE(IsCurtain({last[mid], last[mid + 1], last[mid + 2]})) << "the end closes the curtain";

  // The voice sounds while its frame shows, and the next frame is silent.
  const int rate = v.sample_rate;
  ASSERT_GT(rate, 0);
  EXPECT_NEAR(pw::testing::ToneFrequency(v.sound, rate, rate / 5, rate * 2), 440, 2);
  // Turns a picture number into a sample number: a start at picture 75 is 2.5 s, which at 48000
  // samples a second is sample 120000.
  const std::size_t frame1 = static_cast<std::size_t>(t.starts[1] * rate / 30);
  // Listening begins 0.05 s after the change and lasts 0.8 s, so the coding's blur at the change
  // is skipped and the window ends within frame 1's second.
  EXPECT_LT(pw::testing::Loudness(v.sound, frame1 + rate / 20, rate * 8 / 10), 0.003);
}

TEST_F(StudioVideo, ThePlayersVideoButtonMakesTheMoviePlayingWithItsOwnVoices) {
  SeedMovie(0, 2, "Picnic");
  SeedMovie(1, 3, "Zoo");
  run_->state().SetMovieFade(true);
  run_->state().SetMovieAuto(1);
  Enter();
  ASSERT_TRUE(TapAndSettle(SlotControl(studio_->strip(), 1, {3}), 40));
  ASSERT_TRUE(studio_->player().playing());
  ASSERT_TRUE(TapAndSettle(run_->Node("GO_NextFrame/Button_ExportVideo"), 1));
  EXPECT_TRUE(run_->Node("GO_GifProgress")->active_self());
  WaitForVideo();
  ASSERT_TRUE(DialogShows("studio_video_saved")) << Dialog()->info_text();
  // Movie 1 with three frames was asked for: the one playing, not the first in the list.
  EXPECT_EQ(asked_, (std::vector<std::pair<int, int>>{{1, 3}}));
  ASSERT_EQ(GalleryVideos().size(), 1u);
  const pw::testing::DecodedMp4 v = pw::testing::DecodeMp4(GalleryVideos()[0]);
  // With no voices, each frame is held for the auto time, and the fades are added to it.
  EXPECT_EQ(v.frames, MovieVideoTimeline(3, {true, false, 1}, {}, 30).total_frames);
  EXPECT_LT(pw::testing::Loudness(v.sound, 0, v.sound.size()), 0.003) << "no voices: silence";

  // Shared behind the grown-up check, as the GIF: into the desktop's share folder.
  ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonShareGif/Button_ShareGif"), 40));
  ASSERT_TRUE(run_->SolveGate());
  run_->h().RunFrames(30);
  ASSERT_TRUE(DialogShows("share_desktop_folder")) << Dialog()->info_text();
  int shared = 0;
  for (const auto& e : fs::directory_iterator(run_->h().data_dir() / "Share"))
    shared += e.path().extension() == ".mp4";
  EXPECT_EQ(shared, 1);
}

TEST_F(StudioVideo, AFullDiskSaysSoAndTheGalleryKeepsItsEarlierVideo) {
  SeedMovie(0, 2, "Picnic");
  run_->state().SetMovieAuto(1);
  Enter();
  ASSERT_TRUE(TapAndSettle(SlotControl(studio_->strip(), 0, {8}), 1));
  WaitForVideo();
  ASSERT_TRUE(DialogShows("studio_video_saved"));
  ASSERT_TRUE(TapAndSettle(run_->Node("Info/GO_Window/GO_ButtonShareGif/Button_GifOkay"), 40));
  const std::vector<fs::path> before = GalleryVideos();
  ASSERT_EQ(before.size(), 1u);
  // The bytes are kept as well as the path, so a failed export that overwrote the earlier file
  // under its own name would be noticed.
  const auto old_bytes = pw::ReadFileBytes(before[0]);
  ASSERT_TRUE(old_bytes.ok());

  gallery_fails_ = true;  // "No space left on device"
  // Entered again with the flag set, so the screen makes its galleries anew from here on.
  Enter();
  ASSERT_TRUE(TapAndSettle(SlotControl(studio_->strip(), 0, {8}), 1));
  WaitForVideo();
  EXPECT_TRUE(DialogShows("studio_video_disk_full")) << Dialog()->info_text();
  EXPECT_EQ(GalleryVideos(), before);
  EXPECT_EQ(pw::ReadFileBytes(before[0]).value(), *old_bytes);
  const std::string own = "pennywhim-movie-" + std::to_string(::getpid()) + "-";
  for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
    EXPECT_FALSE(e.path().filename().string().starts_with(own)) << e.path();
}

// Drives the export without the studio around it, so its states, its disk_full() mark and its
// progress can be read directly.
TEST_F(StudioVideo, AnExportWhoseFileFillsTheDiskFailsAsAFullDiskAndOtherwiseAsAFailure) {
  SeedMovie(0, 2, "Picnic");
  Enter();
  pw::Services& sv = run_->h().engine().services();
  auto tables = LoadSceneCatalogues(ResourceTableSource(*sv.resources));
  ASSERT_TRUE(tables.ok());
  MovieData movie = *MovieStore(*storage_).Read(0);
  // The first round runs out of space while the file is being written; the second, with no limit,
  // has to finish.
  for (bool full : {true, false}) {
    MovieVideoInput input;
    input.movie = std::make_shared<const MovieData>(movie);
    input.settings = {true, false, 1};
    input.width = 270;
    input.height = 480;
    // A limit of 3000 is too little for this video. In the other round the voice has a sample rate
    // of 0, which must be taken as silence and not fail the export or divide by it.
    if (full)
      input.space_limit = 3000;
    else
      input.sounds = {FrameSound{{1, 2, 3}, 0}};  // no rate: not ours, silent
    auto job = MovieVideoExport::Start(sv, run_->h().engine().display(), *tables, input);
    ASSERT_TRUE(job.ok()) << job.error().message;
    // No controller owns this job, so the test moves it on itself by one Step per check until it
    // has finished.
    ASSERT_TRUE(run_->h().RunUntil(
        [&] {
          (*job)->Step();
          return (*job)->finished();
        },
        6000));
    if (full) {
      EXPECT_EQ((*job)->state(), MovieVideoExport::State::kFailed);
      EXPECT_TRUE((*job)->disk_full()) << (*job)->error();
    } else {
      EXPECT_EQ((*job)->state(), MovieVideoExport::State::kDone) << (*job)->error();
      EXPECT_FALSE((*job)->disk_full());
      // A finished export must report exactly 1.0, not a value just short of it.
      EXPECT_EQ((*job)->progress(), 1.0);
    }
  }
  // A movie without frames is refused at Start, so no job and no file come of it.
  auto empty = MovieVideoExport::Start(sv, run_->h().engine().display(), *tables,
                                       {std::make_shared<MovieData>(), {}, {}, 100, 100});
  EXPECT_FALSE(empty.ok());
}

// As the app is put together, a movie's video hears the voices recorded for its frames: the
// tone kept for frame 0 sounds while frame 0 shows, and the silent frame 1 stays silent.
TEST_F(StudioScreen, AMoviesVideoCarriesTheVoiceRecordedForItsFrame) {
  // Uses the plain fixture, which sets no sound source, so the voice has to come from the store
  // through the app's own wiring.
  SeedMovie(0, 2, "Told");
  // Only the samples are handed on, without their rate, so the tone has to be made at
  // kVoiceSampleRate or it would sound at another pitch than 440 Hz.
  const FrameSound tone = ToneVoice(440, 1.5, kVoiceSampleRate);
  VoiceSamples voice;
  voice.samples = tone.samples;
  ASSERT_TRUE(MovieVoiceWriter(*storage_).Write(0, 0, voice));
  run_->state().SetMovieFade(false);
  run_->state().SetMoviePage(false);
  run_->state().SetMovieAuto(1);
  Enter();
  ASSERT_TRUE(TapAndSettle(SlotControl(studio_->strip(), 0, {8}), 1));
  ASSERT_TRUE(run_->h().RunUntil([&] { return studio_->video_export() == nullptr; }, 6000));
  run_->h().RunFrames(30);
  ASSERT_TRUE(DialogShows("studio_video_saved")) << Dialog()->info_text();
  ASSERT_FALSE(studio_->last_video_path().empty());

  const pw::testing::DecodedMp4 v = pw::testing::DecodeMp4(studio_->last_video_path());
  ASSERT_TRUE(v.error.empty()) << v.error;
  // The 1.5 s voice is longer than the 1 s auto time, so the expected length shows whether frame 0
  // waited for it.
  const VideoTimeline t = MovieVideoTimeline(2, {false, false, 1}, {1.5}, 30);
  EXPECT_EQ(v.frames, t.total_frames) << "frame 0 stays for its voice";
  const int rate = v.sample_rate;
  ASSERT_GT(rate, 0);
  EXPECT_NEAR(pw::testing::ToneFrequency(v.sound, rate, rate / 5, rate), 440, 2);
  const std::size_t frame1 = static_cast<std::size_t>(t.starts[1] * rate / 30);
  EXPECT_LT(pw::testing::Loudness(v.sound, frame1 + rate / 20, rate * 8 / 10), 0.003);
}

}  // namespace
}  // namespace pennywhim
