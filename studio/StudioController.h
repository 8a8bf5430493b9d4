#pragma once
// The studio screen: the list of saved movies (a slot strip over "/Movie"), the side menu, the
// three playback settings, and playback of a movie on the screen's own stage behind a curtain,
// with the page counter, the full-screen next-frame control and auto-advance. New and edited
// movies go through the editor window (EditController); questions and notices through the
// studio dialog (MInfoController).
//
// While the editor is open, and until it has handed its movie back (MovieListReset), the list
// takes no taps: the editor works on one movie index, given to it when it opened.
//
// Layout fields: GO_MenuPanel, GO_SubMenu, Txt_Settings, Txt_Tutorial, Txt_MoreApps, Txt_Exit;
// GO_WindowSetting, GO_WindowTutorial, GO_WindowMoreApps, GO_WindowEdit, GO_WindowInfo;
// SR_Movie (the list's scroll view); Img_Fade, Img_Page, Img_Auto; GO_Page (a text), GO_NextFrame;
// GO_Canvas_Background (the stage), GO_Background, GO_UI_Background, GO_UI_Top,
// GO_UI_ScrollView, GO_UI_Menu, GO_UI_Interval (the curtain); the stage layers GO_Shadow,
// GO_Avatar, GO_Emoticon, GO_Etc, GO_Pet, GO_SpeechBubble, GO_Font; GO_GifProgress and
// Txt_GifProgress (shown while a movie becomes a GIF).
//
// A movie becomes one looping GIF from its slot or from the player (MovieGifExport, drawn off
// the screen); it goes to the gallery like the scene's GIFs, and the notice that follows offers
// the share sheet behind the grown-up check. A video (MP4 with the frames' voices) goes the same
// way from the slot's and the player's video buttons.
//
// One class, one file per job: StudioController.cpp (the screen's life, its callbacks, the side
// menu and the playback settings), StudioList.cpp (the list's handlers), StudioPlayerView.cpp
// (the player's view of a frame), StudioGif.cpp (GIF saving and sharing) and StudioVideo.cpp (the
// same for a video).

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/PermissionCheck.h"
#include "app/SideMenu.h"
#include "app/StoresListener.h"
#include "catalog/CatalogTables.h"
#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Geometry.h"
#include "platform/core/Node.h"
#include "records/MovieData.h"
#include "records/RecordStore.h"
#include "records/SlotStrip.h"
#include "scene/MediaSaver.h"
#include "scene/SceneBackground.h"
#include "scene/SceneStage.h"
#include "scene/StageRebuild.h"
#include "studio/MovieGifExport.h"
#include "studio/MoviePlayer.h"
#include "studio/MovieVideoExport.h"

namespace pw {
class AudioSource;
class FieldReader;
class Share;
class Storage;
}  // namespace pw

namespace pennywhim {

class MInfoController;
class EditController;
class MediaPackage;
class SoundsController;

class StudioController : public pw::Behaviour, public PlaybackView, public StoresListener {
 public:
  StudioController();
  ~StudioController() override;
  const char* TypeName() const override { return "StudioController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  // Screen controls.
  void OnClickFade();
  void OnClickPage();
  void OnClickAuto();
  void OnClickScene();
  void OnClickExit();
  void OnClickAddMovie();
  void OnClickNextFrame();
  void OnClickScrollReset();
  // The player's GIF button: the movie playing.
  void OnClickExportPlaying();
  // The player's video button: the movie playing.
  void OnClickExportPlayingVideo();
  // Movie slot controls.
  void OnClickPlay(int n);
  void OnClickEdit(int n);
  void OnClickCopy(int n);
  void OnClickDelete(int n);
  void CallbackEnterTitle(int n, const std::string& sText);
  void OnClickExportGif(int n);
  void OnClickExportVideo(int n);

  // Called by the editor when it has closed: 0 nothing saved, 1 a new movie saved as `index`,
  // 2 movie `index` saved over.
  void MovieListReset(int iFlag, int index);
  int GetMovieCount() const { return strip_ ? strip_->Count() : 0; }
  // A restore changed the stores: the movie list and the editor's scene list list them again.
  void OnStoresRestored() override;
  // Deferred actions of the dialog.
  void MovieDelete(int n);
  void GoScene();
  void Exit();
  // The GIF saved last, to the share sheet once a grown-up has let it through.
  void ShareGif();
  // The video saved last, the same way.
  void ShareVideo();

  // Where GIFs are saved: the platform's media package; tests put in their own.
  static void SetMediaPackageFactory(std::function<std::unique_ptr<MediaPackage>()> factory);
  // The GIF's size for a screen: the screen's, at most 720 x 1280 (aspect kept), which keeps a
  // long movie with fades in memory on a phone and its file small enough to send.
  static std::pair<int, int> GifSize(int screen_width, int screen_height);
  // The video's size for a screen: the screen's, at most 1080 x 1920 (aspect kept), in even
  // numbers as H.264 wants them.
  static std::pair<int, int> VideoSize(int screen_width, int screen_height);
  // Where a movie's voices come from for its video (movie index, the movie as read); without a
  // source every frame is silent.
  using MovieSoundSource = std::function<MovieSoundTrack(int, const MovieData&)>;
  static void SetMovieSoundSource(MovieSoundSource source);

  // PlaybackView.
  void ShowStage(bool on) override;
  void BuildFrame(int index) override;
  void PrepareFrame(int index) override;
  void SetCurtain(bool shown, float opacity) override;
  void SetCounter(const std::string& text) override;
  double StartVoice(int index) override;
  void StopVoice() override;

  MInfoController* dialog() const { return MIC(); }
  EditController* editor() const { return Editor(); }
  const MoviePlayer& player() const { return player_; }
  const MovieData& MD_Data() const { return MD_Data_; }
  // The record index of the movie playing (-1 when none has played yet), and how many of its
  // frames' voices have started so far.
  int playing_movie() const { return playing_index_; }
  int voices_started() const { return voices_started_; }
  SlotStrip* strip() const { return strip_.get(); }
  SceneStage* stage() const { return stage_.get(); }
  bool list_blocked() const { return list_blocked_; }
  // Settings, tutorial and more apps; leaving is the screen's own entry.
  SideMenu& side_menu() { return side_menu_; }
  bool menu_open() const { return side_menu_.open(); }
  bool bMovieFade() const { return settings_.fade; }
  bool bMoviePage() const { return settings_.page; }
  int iMovieAuto() const { return settings_.auto_step; }
  // How long the last frame took to build, in seconds.
  double last_build_seconds() const { return last_build_seconds_; }
  const MovieGifExport* gif_export() const { return gif_.get(); }
  const MovieVideoExport* video_export() const { return video_.get(); }
  // Where the last video went in the gallery.
  const std::string& last_video_path() const { return last_video_path_; }
  // Where the last GIF went in the gallery.
  const std::string& last_gif_path() const { return last_gif_path_; }
  pw::Share* share() const { return share_.get(); }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PlayClick();
  SoundsController* SC_Sounds() const;
  MInfoController* MIC() const;
  EditController* Editor() const;
  // Reads movie n for play or edit. A file that is gone or does not read as a movie with frames
  // shows the missing-file message and loses its slot; a read that failed for another reason
  // (the disk) keeps the slot.
  std::optional<MovieData> ReadForUse(int n);
  bool ListTakesTaps() const;
  void SetImage(const pw::NodeRef& node, const std::string& sprite);
  void ShowSettings();
  void ShowListParts(bool on);
  void StartGif(MovieData movie);
  void StepGif();
  void FinishGif();
  void ShowGifProgress(bool on);
  void StartVideo(int index, MovieData movie);
  void StepVideo();
  void FinishVideo();
  // A GIF or a video is being made: one at a time, and the list waits.
  bool Exporting() const { return gif_ || video_; }
  std::string ShareText() const;

  std::map<std::string, pw::NodeRef*, std::less<>> fields_;
  pw::NodeRef GO_MenuPanel, GO_SubMenu, Txt_Settings, Txt_Tutorial, Txt_MoreApps, Txt_Exit;
  pw::NodeRef GO_WindowSetting, GO_WindowTutorial, GO_WindowMoreApps, GO_WindowEdit, GO_WindowInfo;
  pw::NodeRef SR_Movie, Img_Fade, Img_Page, Img_Auto, GO_Page, GO_NextFrame;
  pw::NodeRef GO_Canvas_Background, GO_Background, GO_UI_Background, GO_UI_Top, GO_UI_ScrollView,
      GO_UI_Menu, GO_UI_Interval, GO_GifProgress, Txt_GifProgress;
  StageLayers layers_;

  std::unique_ptr<pw::Storage> storage_;
  std::unique_ptr<MovieStore> store_;
  std::unique_ptr<SlotStrip> strip_;
  std::array<SceneData, kSceneTableCount> SD_Data;
  std::unique_ptr<SceneStage> stage_;
  std::unique_ptr<SceneBackground> backdrop_;
  MoviePlayer player_{*this};
  PlaybackSettings settings_;
  MovieData MD_Data_;
  int voices_started_ = 0;
  // The frame's voice while it plays.
  std::unique_ptr<pw::AudioSource> voice_source_;
  pw::Vec2 V_Proportion{1, 1};
  SideMenu side_menu_;
  bool list_blocked_ = false;
  double last_build_seconds_ = 0;
  // The avatar pictures of the frame shown next, decoding while the current one shows.
  std::future<DecodedAvatars> next_pictures_;
  int next_index_ = -1;

  std::unique_ptr<MediaPackage> media_;
  PermissionCheck PC_Android_;
  // Where the GIFs go, as the scene's pictures and movies (the same names never handed twice).
  std::unique_ptr<MediaSaver> saver_;
  std::unique_ptr<pw::Share> share_;
  std::unique_ptr<MovieGifExport> gif_;
  std::string gif_progress_text_;
  std::vector<std::uint8_t> last_gif_;
  std::string last_gif_path_;
  std::unique_ptr<MovieVideoExport> video_;
  std::vector<std::uint8_t> last_video_;
  std::string last_video_path_;
  // The movie in the player, by its index in the list.
  int playing_index_ = -1;
};

}  // namespace pennywhim
