/*
 * Runs the scene screen's side menu, the sliding bars, the full-screen view and the picture, movie
 * and share buttons. Start hides the windows, hands the message dialog its actions and builds the
 * media objects; after that Update drives the media flow and deals with the Back key. Button
 * callbacks either act here, ask through the dialog, or pass to SceneController on the same node
 * or to SceneMedia. iMenuClothes_ tells whether the bars rest or move, and bFullScreen_ decides
 * whether the media buttons act. SceneMedia works with raw pointers to members of this class, so
 * OnDestroy lets go of it first.
 */
#include "scene/SceneControls.h"

#include <algorithm>

#include "app/Localization.h"
#include "app/Market.h"
#include "app/ParentalGateController.h"
#include "app/ProductConfig.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "app/TutorialController.h"
#include "app/WindowController.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/image/PngCodec.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"
#include "platform/storage/Storage.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/tasks/TweenRunner.h"
#include "records/RecordStore.h"
#include "scene/MediaPackage.h"
#include "scene/SInfoController.h"
#include "scene/SceneController.h"
#include "scene/StageCapture.h"

namespace pennywhim {

namespace {

// The factory is a function-local static, so it is ready whenever it is first asked for and lasts
// for the whole run. While it is empty, SetupMedia uses DesktopMediaPackage.
std::function<std::unique_ptr<MediaPackage>()>& MediaFactory() {
  static std::function<std::unique_ptr<MediaPackage>()> factory;
  return factory;
}

struct FieldEntry {
  const char* name;
  pw::NodeRef SceneControls::*member;
};

// The side menu's captions, in the order of the screen's caption nodes.
constexpr const char* kMenuCaptionKeys[] = {"scene_menu_reset",     "scene_menu_save_load",
                                            "scene_menu_settings",  "scene_menu_tutorial",
                                            "scene_menu_more_apps", "scene_menu_exit"};

}  // namespace

// The side menu receives the addresses of the node fields, which Configure fills only later. The
// six caption nodes pair by position with kMenuCaptionKeys, so both lists have to change together.
SceneControls::SceneControls()
    : side_menu_(
          {&GO_MenuPanel, &GO_SubMenu, &GO_WindowSetting, &GO_WindowTutorial, &GO_WindowMoreApps},
          {&Txt_Init, &Txt_SaveLoad, &Txt_Settings, &Txt_Tutorial, &Txt_MoreApps, &Txt_Exit},
          kMenuCaptionKeys, [this] { PlayClick(); }) {}
SceneControls::~SceneControls() = default;

// Has to be called before the screen starts, because SetupMedia asks the factory only then. An
// empty function brings the desktop package back.
void SceneControls::SetMediaPackageFactory(std::function<std::unique_ptr<MediaPackage>()> factory) {
  MediaFactory() = std::move(factory);
}

// Walks the keys of the layout's JSON and not the table, so a field the layout leaves out simply
// stays empty, and the rest of the code tests node references before use. A key missing from the
// table is an error naming the place. The first failure ends the walk, with the fields read before
// it already set.
pw::Status SceneControls::Configure(pw::FieldReader& reader) {
  static const FieldEntry fields[] = {
      {"GO_MenuPanel", &SceneControls::GO_MenuPanel},
      {"GO_SubMenu", &SceneControls::GO_SubMenu},
      {"Txt_Init", &SceneControls::Txt_Init},
      {"Txt_SaveLoad", &SceneControls::Txt_SaveLoad},
      {"Txt_Settings", &SceneControls::Txt_Settings},
      {"Txt_Tutorial", &SceneControls::Txt_Tutorial},
      {"Txt_MoreApps", &SceneControls::Txt_MoreApps},
      {"Txt_Exit", &SceneControls::Txt_Exit},
      {"GO_ButtonFullScreenCancel", &SceneControls::GO_ButtonFullScreenCancel},
      {"GO_ButtonPicture", &SceneControls::GO_ButtonPicture},
      {"GO_ButtonShare", &SceneControls::GO_ButtonShare},
      {"GO_ButtonMovie", &SceneControls::GO_ButtonMovie},
      {"GO_Flash", &SceneControls::GO_Flash},
      {"GO_RecordingBackground", &SceneControls::GO_RecordingBackground},
      {"GO_Recording", &SceneControls::GO_Recording},
      {"Txt_Recording", &SceneControls::Txt_Recording},
      {"Txt_Progress", &SceneControls::Txt_Progress},
      {"GO_WindowSetting", &SceneControls::GO_WindowSetting},
      {"GO_WindowTutorial", &SceneControls::GO_WindowTutorial},
      {"GO_WindowMoreApps", &SceneControls::GO_WindowMoreApps},
      {"GO_WindowInfo", &SceneControls::GO_WindowInfo},
      {"GO_SaveLoad", &SceneControls::GO_SaveLoad},
      {"GO_BannerAds", &SceneControls::GO_BannerAds},
      {"GO_ButtonMenu", &SceneControls::GO_ButtonMenu},
      {"GO_ButtonFullScreen", &SceneControls::GO_ButtonFullScreen},
      {"GO_ButtonMirror", &SceneControls::GO_ButtonMirror},
      {"GO_ButtonToggle", &SceneControls::GO_ButtonToggle},
      {"GO_ButtonDelete", &SceneControls::GO_ButtonDelete},
      {"GO_ButtonStudio", &SceneControls::GO_ButtonStudio},
      {"GO_TrashArea", &SceneControls::GO_TrashArea},
      {"GO_MenuCategory", &SceneControls::GO_MenuCategory},
      {"GO_Category_Items", &SceneControls::GO_Category_Items},
  };
  for (const auto& [key, value] : reader.json().items()) {
    if (key == "type") continue;
    auto* f = std::find_if(std::begin(fields), std::end(fields),
                           [&name = key](const FieldEntry& e) { return name == e.name; });
    if (f == std::end(fields)) {
      return pw::MakeError(reader.where() + ": SceneControls has no field '" + key + "'");
    }
    if (pw::Status st = reader.NodeReference(f->name, this->*(f->member)); !st) return st;
  }
  return pw::Status::Ok();
}

void SceneControls::PublishCallbacks(pw::CallbackTable& table) {
  side_menu_.Publish(table);
  table.Add("OnClickToggleMenu", [this] { OnClickToggleMenu(); });
  table.Add("OnClickFullScreen", [this] { OnClickFullScreen(); });
  table.Add("OnClickFullScreenCancel", [this] { OnClickFullScreenCancel(); });
  table.Add("OnClickDelete", [this] { OnClickDelete(); });
  table.Add("OnClickInit", [this] { OnClickInit(); });
  table.Add("OnClickSaveLoad", [this] { OnClickSaveLoad(); });
  table.Add("OnClickExit", [this] { OnClickExit(); });
  table.Add("OnClickStudio", [this] { OnClickStudio(); });
  table.Add("OnClickPicture", [this] { OnClickPicture(); });
  table.Add("OnClickMovie", [this] { OnClickMovie(); });
  table.Add("OnClickShare", [this] { OnClickShare(); });
}

SceneController* SceneControls::SC_Controller() const {
  return node()->GetComponent<SceneController>();
}

// The dialog's controller sits on GO_WindowInfo and is looked up anew on each call. The result is
// null when the layout has no such window, so callers test it.
SInfoController* SceneControls::SIC_Controller() const {
  return GO_WindowInfo ? GO_WindowInfo->GetComponent<SInfoController>() : nullptr;
}

SoundsController* SceneControls::SC_Sounds() const { return SoundsController::OfScreen(node()); }

// Without the localization service the key itself is returned, so a missing service shows up as
// readable text and not as a blank.
std::string SceneControls::Text(const char* key) const {
  const Singleton* s = Singleton::Get();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  return texts ? texts->Get(s->GetLanguage(), key) : std::string(key);
}

void SceneControls::SetSprite(const pw::NodeRef& target, const char* name) {
  if (!target || !services() || !services()->resources) return;
  if (auto* image = target->GetComponent<pw::Image>()) {
    // A sprite that fails to load leaves the image as it was.
    if (auto sprite = services()->resources->LoadSprite("UI/UI", name)) image->sprite = *sprite;
  }
}

// Opens the store anew for each call, so the number follows scenes saved or deleted since the last
// one. A store that cannot be counted gives 0, which OnClickStudio treats as having too few
// scenes.
int SceneControls::SceneCount() const {
  pw::Storage storage(pw::Storage::DefaultRoot());
  SceneStore store(storage);
  auto count = store.Count();
  return count ? *count : 0;
}

void SceneControls::Start() {
  for (const pw::NodeRef* n :
       {&GO_TrashArea, &GO_ButtonFullScreenCancel, &GO_WindowSetting, &GO_WindowTutorial,
        &GO_WindowMoreApps, &GO_WindowInfo, &GO_SaveLoad, &GO_MenuPanel, &GO_SubMenu, &GO_BannerAds,
        &GO_ButtonPicture, &GO_ButtonShare, &GO_ButtonMovie, &GO_Flash, &GO_RecordingBackground,
        &GO_Recording}) {
    pw::Node* node = n->get();
    // A window opened before the screen's first frame stays open: hiding its node behind its
    // controller's back would leave its flag up with nothing to lower it.
    auto* window = node ? node->GetComponent<WindowController>() : nullptr;
    if (node && !(window && window->shown())) node->SetActive(false);
  }
  if (SInfoController* info = SIC_Controller()) {
    SInfoActions& a = info->actions();
    const pw::Trackable& me = *this;
    // The actions are kept by the dialog, so each one tests this reference before touching the
    // captured this pointer. It tests false once this controller is gone.
    auto live = [ref = pw::Ref<const pw::Trackable>(&me)] { return static_cast<bool>(ref); };
    a.Exit = [this, live] {
      if (live() && SC_Controller()) SC_Controller()->Exit();
    };
    a.Init = [this, live] {
      if (live()) Init();
    };
    a.DeleteAllItems = [this, live] {
      if (live() && SC_Controller()) SC_Controller()->DeleteAllItems();
    };
    a.GoStudio = [this, live] {
      if (live()) GoStudio();
    };
    a.AvatarAddEdit = [this, live] {
      if (live() && SC_Controller()) SC_Controller()->AvatarAddEdit();
    };
    a.AvatarDelete = [this, live] {
      if (live() && SC_Controller()) SC_Controller()->AvatarDelete();
    };
    if (SceneController* sc = SC_Controller()) {
      // The dialog takes over the limit notices and the avatar questions. Without a dialog the
      // stage falls back to its own short notice.
      sc->SetNotices(info);
      sc->SetAvatarQuestions(info);
    }
  }
  Singleton* s = Singleton::Get();
  pw::Device* device = s ? s->services_of_app().device : nullptr;
  PC_Android_.Start(s, device);
  // Has to come before the permission question below, because it creates media_package_.
  SetupMedia();
  // The gallery permission is asked for once on entry where the system needs it; nothing shown.
  if (device && !device->IsDevelopmentRun() && media_package_ && !media_package_->HasPermission() &&
      ((s && s->GetMarket() == kMarketAppStore) ||
       (device->platform() == pw::Platform::kAndroid && s && s->GetAndroidSDK() <= 32))) {
    // Reached for the App Store market, or on Android with an SDK of 32 or lower: 30 asks, 33 does
    // not. A development run does not get here, nor does a package that already has the
    // permission.
    media_package_->RequestPermission();
  }
  // Comes after the hiding loop at the top, which also covers the tutorial window.
  ShowFirstVisitTutorial();
}

void SceneControls::ShowFirstVisitTutorial() {
  if (auto* tutorial =
          GO_WindowTutorial ? GO_WindowTutorial->GetComponent<TutorialController>() : nullptr) {
    tutorial->OpenOnFirstVisit();
    return;
  }
  // A layout without the window still records the first visit.
  if (Singleton* s = Singleton::Get(); s && s->GetSTutorial()) s->SetSTutorial(false);
}

// Builds the media objects from the inside out: package, capture, recorder and share first, then
// SceneMedia with pointers to them. Without an engine there is no capture, recorder or share, and
// those pointers are null. The members keep ownership, so they have to outlive media_.
void SceneControls::SetupMedia() {
  Singleton* s = Singleton::Get();
  pw::Engine* engine = s ? s->services_of_app().engine : nullptr;
  pw::Device* device = s ? s->services_of_app().device : nullptr;
  media_package_ = MediaFactory() ? MediaFactory()() : std::make_unique<DesktopMediaPackage>();
  SceneMediaServices sv;
  sv.platform = device ? device->platform() : pw::Platform::kDesktop;
  sv.market = s ? s->GetMarket() : kMarket;
  sv.android_sdk = s ? s->GetAndroidSDK() : 0;
  sv.media = media_package_.get();
  sv.bridge = &PC_Android_;
  sv.data_dir = pw::Storage::DefaultRoot();
  if (device) sv.local_time = [device] { return device->LocalTime(); };
  if (engine) {
    const int w = engine->output_width(), h = engine->output_height();
    auto capture = std::make_unique<StageCapture>(
        engine->display(), engine->world(), w, h,
        std::vector<pw::NodeRef>{GO_ButtonFullScreenCancel, GO_RecordingBackground, GO_Recording,
                                 GO_Flash, GO_ButtonPicture, GO_ButtonShare, GO_ButtonMovie});
    // The plain pointer stays good after capture is moved into frames_, because the move hands
    // over ownership and not the object. The still and share functions both hold it, so frames_
    // must not be replaced while they can run.
    StageCapture* still = capture.get();
    sv.capture_screen = [still] { return still->Still(); };
    recorder_ = std::make_unique<pw::GifRecorder>(engine->main_thread().Poster());
    pw::GifSettings settings;
    settings.auto_aspect = true;
    settings.width = w;
    settings.height = h;
    // A duration of 4.0 at 10 frames per second comes to 40 frames.
    settings.duration = 4.0f;
    settings.frames_per_second = 10;
    settings.repeat = 1;
    settings.quality = 15;
    (void)recorder_->Setup(settings);
    // The folder goes to the opener web addresses take: a journey writes it down, no program
    // starts.
    share_ = std::make_unique<pw::Share>(pw::Share::DefaultFolder(),
                                         s ? s->services_of_app().open_url : nullptr);
    share_->SetCaptureFunction([still]() -> pw::Result<pw::Share::Screenshot> {
      // A failed capture passes its own error on, and nothing is encoded.
      auto pixels = still->Still();
      if (!pixels) return pixels.error();
      return pw::PngCodec::Encode(*pixels);
    });
    // Movie frames come from the frames the engine draws anyway.
    engine->SetFrameGrab(capture.get());
    frames_ = std::move(capture);
  }
  sv.recorder = recorder_.get();
  sv.frames = frames_.get();
  sv.share = share_.get();
  // Comes last, since the services moved in here must already hold their final pointers.
  media_ = std::make_unique<SceneMedia>(*this, std::move(sv));
}

void SceneControls::OnDestroy() {
  // SceneMedia goes first because it holds pointers to the recorder, the frames and PC_Android_,
  // which are cleared or stopped below.
  media_.reset();
  if (recorder_) recorder_->Clear();
  Singleton* s = Singleton::Get();
  pw::Engine* engine = s ? s->services_of_app().engine : nullptr;
  // The grab is taken back only while it is still this screen's own. If another object has been
  // set since, clearing it would cut off that one's frames.
  if (engine && frames_ && engine->frame_grab() == frames_.get()) {
    engine->SetFrameGrab(nullptr);
  }
  PC_Android_.Stop();
}

void SceneControls::Update() {
  pw::Services* sv = services();
  // Runs before the key is looked at, so a picture or movie in progress moves on in each frame
  // whatever happens below. The unscaled time keeps the flow independent of the time scale.
  if (media_ && sv && sv->time) media_->Update(sv->time->unscaled_delta());
  if (!sv || !sv->input || !sv->input->KeyDown(pw::Key::Back)) return;
  Singleton* s = Singleton::Get();
  // A window in the way takes the key itself (also while it shrinks).
  if (s && s->GetTouchBlocked()) return;
  // The key goes to the first taker: a blocking window, then the side menu, then the full-screen
  // view, and only then does it leave the screen.
  if (side_menu_.Back()) return;
  if (bFullScreen_) {
    // While a picture or movie is in progress the key is used up without effect, so it neither
    // closes the view nor leaves the screen.
    if (!bPicture() && !bMovie()) OnClickFullScreenCancel();
    return;
  }
  if (SceneController* sc = SC_Controller()) sc->Exit();
}

// --- side menu -------------------------------------------------------------------------------

void SceneControls::OnClickInit() {
  side_menu_.Close();
  // Nothing is cleared here. The dialog asks, and the clearing itself is in Init, which the dialog
  // reaches through the action set in Start.
  if (SInfoController* info = SIC_Controller()) info->Warning(0);
}

void SceneControls::OnClickExit() {
  side_menu_.Close();
  if (SInfoController* info = SIC_Controller()) info->Warning(1);
}

void SceneControls::OnClickSaveLoad() {
  side_menu_.Close();
  PlayClick();
  // The flag goes up only with a window to lower it again: without one it would block the
  // stage for good.
  if (!GO_SaveLoad) return;
  if (Singleton* s = Singleton::Get()) s->SetShowSaveLoadPopup(true);
  GO_SaveLoad->SetActive(true);
}

void SceneControls::ExitSaveLoad() {
  // The flag is lowered even when the window node is missing, so the stage cannot stay blocked by
  // it.
  if (Singleton* s = Singleton::Get()) s->SetShowSaveLoadPopup(false);
  if (GO_SaveLoad) GO_SaveLoad->SetActive(false);
}

// --- bar slide -------------------------------------------------------------------------------

void SceneControls::Slide(float dy, MenuClothes moving) {
  // The moving state is set before any node moves, so a second tap during the slide is ignored by
  // OnClickToggleMenu. That matters because targets are counted from the current position: a slide
  // begun halfway would leave the bars off their places.
  iMenuClothes_ = moving;
  pw::TweenRunner* tweens = services() ? services()->tweens : nullptr;
  bool callback_set = false;
  for (const pw::NodeRef* n :
       {&GO_ButtonMenu, &GO_ButtonFullScreen, &GO_ButtonMirror, &GO_ButtonToggle, &GO_ButtonDelete,
        &GO_ButtonStudio, &GO_TrashArea, &GO_MenuCategory, &GO_Category_Items}) {
    if (!*n) continue;
    const pw::Vec3 to = (*n)->LocalPosition() + pw::Vec3{0, dy, 0};
    // Without a tween runner the nodes jump straight to their targets.
    if (!tweens) {
      (*n)->SetLocalPosition(to);
      continue;
    }
    auto& tween = tweens->MoveLocal(*n, to, kSlideSeconds).SetEase(pw::Ease::OutCirc);
    // Only the category bar's tween reports the end, so the end step runs once and not once for
    // each node. The reference guards against the screen closing during the slide.
    if (n == &GO_MenuCategory) {
      tween.OnComplete([self = pw::Ref<SceneControls>(this)] {
        if (self) self->CallbackToggleMenu();
      });
      callback_set = true;
    }
  }
  // With no category bar or no tween runner, no tween will report the end. Calling it directly
  // keeps the state from staying at moving, where taps on the toggle would be ignored from then
  // on.
  if (!callback_set) CallbackToggleMenu();
}

void SceneControls::OnClickToggleMenu() {
  if (iMenuClothes_ == kShown) {
    PlayClick();
    Slide(-iLocalMoveY, kMovingDown);
  } else if (iMenuClothes_ == kHidden) {
    PlayClick();
    Slide(+iLocalMoveY, kMovingUp);
  }
  // Moving: the tap is ignored, so the slide always ends shown or hidden.
}

void SceneControls::CallbackToggleMenu() {
  if (services() && services()->tasks) {
    services()->tasks->Start(*this, "MenuMoveEnd", MenuMoveEnd());
  }
}

pw::Task SceneControls::MenuMoveEnd() {
  // Toggle taps stay ignored through this wait too, as the state is still one of the moving ones.
  co_await pw::Seconds(kSlideEndWait);
  // The direction of the slide tells which resting state follows, and the toggle's picture changes
  // with it: 066 while the bars are shown, 067 while they are hidden.
  if (iMenuClothes_ == kMovingUp) {
    iMenuClothes_ = kShown;
    SetSprite(GO_ButtonToggle, "066");
  } else if (iMenuClothes_ == kMovingDown) {
    iMenuClothes_ = kHidden;
    SetSprite(GO_ButtonToggle, "067");
  }
}

// --- full-screen view ------------------------------------------------------------------------

void SceneControls::OnClickFullScreen() {
  PlayClick();
  // This flag opens the way for the picture, movie and share buttons and sends the Back key to the
  // cancel button's action.
  bFullScreen_ = true;
  side_menu_.Close();
  ShowMediaButtons(true);
  if (SceneController* sc = SC_Controller()) sc->ShowButton(false);
  if (GO_MenuCategory) GO_MenuCategory->SetActive(false);
  if (GO_Category_Items) GO_Category_Items->SetActive(false);
  if (GO_ButtonFullScreenCancel) GO_ButtonFullScreenCancel->SetActive(true);
}

void SceneControls::OnClickFullScreenCancel() {
  // Refused while a picture or movie is in progress, because leaving would bring the bars and side
  // buttons back in the middle of the capture.
  if (!bFullScreen_ || bPicture() || bMovie()) return;
  PlayClick();
  ShowMediaButtons(false);
  bFullScreen_ = false;
  if (GO_ButtonFullScreenCancel) GO_ButtonFullScreenCancel->SetActive(false);
  if (SceneController* sc = SC_Controller()) sc->ShowButton(true);
  if (GO_MenuCategory) GO_MenuCategory->SetActive(true);
  if (GO_Category_Items) GO_Category_Items->SetActive(true);
}

void SceneControls::OnClickPicture() {
  if (bFullScreen_ && media_) media_->OnClickPicture();
}

void SceneControls::OnClickMovie() {
  if (bFullScreen_ && media_) media_->OnClickMovie();
}

void SceneControls::OnClickShare() {
  if (!bFullScreen_ || !media_) return;
  // The share sheet sends the picture out of the app: a grown-up lets it through. Saving to the
  // gallery stays on the device and asks no one.
  (void)ParentalGateController::Guard([self = pw::Ref<SceneControls>(this)] {
    // The answer may come much later than the tap, so everything is tested again: the screen may
    // be gone or the full-screen view closed by then.
    if (self && self->bFullScreen_ && self->media_) self->media_->OnClickShare();
  });
}

// --- questions -------------------------------------------------------------------------------

void SceneControls::OnClickDelete() {
  SceneController* sc = SC_Controller();
  if (!sc) return;
  const int c = sc->current_category();
  // Categories 6 and 7 are the background and preset pickers, which place no things on the stage,
  // so there is nothing to ask about.
  if (c == 6 || c == 7) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayDelete();
  if (SInfoController* info = SIC_Controller()) info->DeleteAllItems(c);
}

void SceneControls::OnClickStudio() {
  PlayClick();
  SInfoController* info = SIC_Controller();
  if (!info) return;
  // Too few saved scenes ends in a notice, and the question about leaving is not asked.
  if (SceneCount() < kSceneCountForStudio) return info->FailStudio();
  const SceneController* sc = SC_Controller();
  // Passes on whether leaving would lose work. Without a stage controller the answer is false.
  info->GoStudio(sc && sc->StageUnsaved());
}

void SceneControls::GoStudio() {
  // Load state 3 is the studio.
  if (SceneController* sc = SC_Controller()) sc->Go(3);
}

// Puts the screen back to its starting look: no placed things, background 0, category 0 and the
// delete button's first picture. The saved records are not touched.
void SceneControls::Init() {
  if (SceneController* sc = SC_Controller()) {
    sc->InitMultiItems();
    (void)sc->ApplyBackground(0);
    sc->ResetCategory();
  }
  SetSprite(GO_ButtonDelete, "061");
  // Only bars resting out of sight are brought back. A slide under way is left to finish, since a
  // new one would count its targets from a position halfway.
  if (iMenuClothes_ == kHidden) Slide(+iLocalMoveY, kMovingUp);
}

// --- what the flows show ---------------------------------------------------------------------

void SceneControls::ShowMediaButtons(bool shown) {
  for (const pw::NodeRef* b : {&GO_ButtonPicture, &GO_ButtonShare, &GO_ButtonMovie}) {
    if (*b) (*b)->SetActive(shown);
  }
}

void SceneControls::ShowFlash(bool shown) {
  if (!GO_Flash) return;
  // Set to opaque white each time, so a colour or fade left on the image does not carry over into
  // the next flash.
  if (auto* image = GO_Flash->GetComponent<pw::Image>()) image->color = pw::Color{1, 1, 1, 1};
  GO_Flash->SetActive(shown);
}

void SceneControls::ShowRecording(bool shown, const std::string& text) {
  if (GO_RecordingBackground) GO_RecordingBackground->SetActive(shown);
  if (GO_Recording) GO_Recording->SetActive(shown);
  // The text changes only on showing; hiding leaves the old text on the hidden node.
  if (shown) SetText(Txt_Recording, text);
}

void SceneControls::SetProgressText(const std::string& text) { SetText(Txt_Progress, text); }

void SceneControls::ShowFullScreenCancel() {
  if (GO_ButtonFullScreenCancel) GO_ButtonFullScreenCancel->SetActive(true);
}

void SceneControls::PlayClick() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
}

void SceneControls::PlayCamera() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayCamera();
}

// This and the notices below pass the outcome of a media flow to the dialog. Without a dialog they
// do nothing, and the flow goes on without a message.
void SceneControls::CompletePicture() {
  if (SInfoController* info = SIC_Controller()) info->CompletePicture();
}

void SceneControls::CompleteMovie() {
  if (SInfoController* info = SIC_Controller()) info->CompleteMovie();
}

void SceneControls::FailPermission() {
  if (SInfoController* info = SIC_Controller()) info->FailPermission();
}

void SceneControls::FailSave() {
  if (SInfoController* info = SIC_Controller()) info->FailSave();
}

void SceneControls::CompleteShare(const std::string& folder) {
  if (SInfoController* info = SIC_Controller()) info->CompleteShare(folder);
}

void SceneControls::FailSaveBecause(pw::WriteFailure why) {
  if (SInfoController* info = SIC_Controller()) info->FailSave(why);
}

std::string SceneControls::RecordingText() const { return Text("scene_recording"); }

// The table is indexed by the effective language, which has to lie within 0 to 13. An effective
// language of 1 gives jp, while 0 gives an empty string, meaning a link without a country part.
const char* SceneControls::AppStoreStorefront(int language) {
  static constexpr const char* kStorefronts[] = {"",   "jp", "kr", "cn", "tw", "fr", "de",
                                                 "es", "br", "ru", "th", "vn", "it", "id"};
  return kStorefronts[Localization::Effective(language)];
}

std::string SceneControls::ShareText(int market, const std::string& hashtag,
                                     const std::string& storefront, const std::string& google_play,
                                     const std::string& app_store) {
  // Google Play gets its own link. One Store shares the App Store link with the App Store itself,
  // and any other market gets the hashtag alone.
  if (market == kMarketGooglePlay) return hashtag + "\n" + google_play;
  if (market == kMarketOneStore || market == kMarketAppStore) {
    std::string link = app_store;
    const std::string host = "https://apps.apple.com/";
    // The country goes in right after the host, which is 23 characters long: with jp, the three
    // characters jp/ are inserted at position 23 and the rest of the path follows. An empty
    // storefront, or a link that starts differently, leaves the link unchanged.
    if (!storefront.empty() && link.starts_with(host)) link.insert(host.size(), storefront + "/");
    return hashtag + "\n" + link;
  }
  return hashtag;
}

// Collects the inputs for the form above. Without the app's Singleton it uses the built-in market
// and language 0, and without product data both links are empty.
std::string SceneControls::ShareText() const {
  const Singleton* s = Singleton::Get();
  const ProductConfig* product = s ? s->services_of_app().product : nullptr;
  const int market = s ? s->GetMarket() : kMarket;
  return ShareText(market, Text("scene_share_hashtag"),
                   AppStoreStorefront(s ? s->GetLanguage() : 0),
                   product ? product->ReviewUrl(kMarketGooglePlay) : std::string(),
                   product ? product->ReviewUrl(kMarketAppStore) : std::string());
}

}  // namespace pennywhim
