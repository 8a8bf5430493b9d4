/*
 * Sets up the studio screen and keeps its parts running together. Configure binds layout names to
 * node fields, Start builds storage, stage, saver and movie strip from whatever services are
 * there, and Update drives the player and a running export. The playback settings live in
 * settings_: a button changes one, shows it and writes it back through Singleton. Parts that could
 * not be built stay null, so the methods test them before use. Leaving the screen goes through the
 * dialog first, whose deferred actions come back to GoScene or Exit.
 */
#include "studio/StudioController.h"

#include <algorithm>

#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TutorialController.h"
#include "catalog/CatalogLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/CanvasScaler.h"
#include "platform/core/Image.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/ScreenManager.h"
#include "platform/share/Share.h"
#include "platform/storage/Storage.h"
#include "records/SlotLayout.h"
#include "scene/MediaPackage.h"
#include "studio/EditController.h"
#include "studio/MInfoController.h"
#include "studio/MovieHead.h"

namespace pennywhim {

namespace {

// Index 0 is the picture for off, 1 for on; the page pair works the same way.
constexpr const char* kFadeSprites[] = {"188", "187"};
constexpr const char* kPageSprites[] = {"172", "171"};
// One picture for each auto step, 0 to 3; a further step needs a further entry here and wider
// range checks in ShowSettings and OnClickAuto.
constexpr const char* kAutoSprites[] = {"167", "168", "169", "170"};

// A static inside the function is built on first use, so a factory can be set before any
// controller exists. Empty means the desktop package.
std::function<std::unique_ptr<MediaPackage>()>& GifMediaFactory() {
  static std::function<std::unique_ptr<MediaPackage>()> factory;
  return factory;
}

// The side menu's captions, in the order of the screen's caption nodes.
constexpr const char* kMenuCaptionKeys[] = {"studio_menu_settings", "studio_menu_tutorial",
                                            "studio_menu_more", "studio_menu_exit"};

}  // namespace

void StudioController::SetMediaPackageFactory(
    std::function<std::unique_ptr<MediaPackage>()> factory) {
  // Start asks the factory once, so a screen already started keeps the package it has.
  GifMediaFactory() = std::move(factory);
}

// The side menu gets the addresses of node fields that are still empty here; Configure fills them
// later. The caption nodes and kMenuCaptionKeys must keep the same order.
StudioController::StudioController()
    : side_menu_(
          {&GO_MenuPanel, &GO_SubMenu, &GO_WindowSetting, &GO_WindowTutorial, &GO_WindowMoreApps},
          {&Txt_Settings, &Txt_Tutorial, &Txt_MoreApps, &Txt_Exit}, kMenuCaptionKeys,
          [this] { PlayClick(); }) {
  // Maps each layout name to the address of its member, the stage layers inside layers_ included.
  // A new node field needs an entry here, or Configure refuses the layout that names it.
  fields_ = {{"GO_MenuPanel", &GO_MenuPanel},
             {"GO_SubMenu", &GO_SubMenu},
             {"Txt_Settings", &Txt_Settings},
             {"Txt_Tutorial", &Txt_Tutorial},
             {"Txt_MoreApps", &Txt_MoreApps},
             {"Txt_Exit", &Txt_Exit},
             {"GO_WindowSetting", &GO_WindowSetting},
             {"GO_WindowTutorial", &GO_WindowTutorial},
             {"GO_WindowMoreApps", &GO_WindowMoreApps},
             {"GO_WindowEdit", &GO_WindowEdit},
             {"GO_WindowInfo", &GO_WindowInfo},
             {"SR_Movie", &SR_Movie},
             {"Img_Fade", &Img_Fade},
             {"Img_Page", &Img_Page},
             {"Img_Auto", &Img_Auto},
             {"GO_Page", &GO_Page},
             {"GO_NextFrame", &GO_NextFrame},
             {"GO_Canvas_Background", &GO_Canvas_Background},
             {"GO_Background", &GO_Background},
             {"GO_UI_Background", &GO_UI_Background},
             {"GO_UI_Top", &GO_UI_Top},
             {"GO_UI_ScrollView", &GO_UI_ScrollView},
             {"GO_UI_Menu", &GO_UI_Menu},
             {"GO_UI_Interval", &GO_UI_Interval},
             {"GO_GifProgress", &GO_GifProgress},
             {"Txt_GifProgress", &Txt_GifProgress},
             {"GO_Shadow", &layers_.GO_Shadow},
             {"GO_Avatar", &layers_.GO_Avatar},
             {"GO_Emoticon", &layers_.GO_Emoticon},
             {"GO_Etc", &layers_.GO_Etc},
             {"GO_Pet", &layers_.GO_Pet},
             {"GO_SpeechBubble", &layers_.GO_SpeechBubble},
             {"GO_Font", &layers_.GO_Font}};
}

StudioController::~StudioController() {
  // Waits for a decode still running, so the members are not destroyed before it ends. Waiting on
  // a future without a task is undefined, hence the valid() test.
  if (next_pictures_.valid()) next_pictures_.wait();
}

// Stops at the first unknown name or bad reference; fields bound before that stay bound. A field
// the layout leaves out is no error and stays an empty reference.
pw::Status StudioController::Configure(pw::FieldReader& reader) {
  for (const auto& [key, value] : reader.json().items()) {
    if (key == "type") continue;
    auto field = fields_.find(key);
    if (field == fields_.end()) {
      return pw::MakeError(reader.where() + ": StudioController has no field '" + key + "'");
    }
    if (pw::Status st = reader.NodeReference(key.c_str(), *field->second); !st) return st;
  }
  return pw::Status::Ok();
}

// The names must match those the layout's controls call. The handlers hold this, so the table must
// not call them after the controller is gone.
void StudioController::PublishCallbacks(pw::CallbackTable& table) {
  side_menu_.Publish(table);
  table.Add("OnClickFade", [this] { OnClickFade(); });
  table.Add("OnClickPage", [this] { OnClickPage(); });
  table.Add("OnClickAuto", [this] { OnClickAuto(); });
  table.Add("OnClickScene", [this] { OnClickScene(); });
  table.Add("OnClickExit", [this] { OnClickExit(); });
  table.Add("OnClickAddMovie", [this] { OnClickAddMovie(); });
  table.Add("OnClickNextFrame", [this] { OnClickNextFrame(); });
  table.Add("OnClickScrollReset", [this] { OnClickScrollReset(); });
  table.Add("OnClickExportPlaying", [this] { OnClickExportPlaying(); });
  table.Add("OnClickExportPlayingVideo", [this] { OnClickExportPlayingVideo(); });
}

SoundsController* StudioController::SC_Sounds() const { return SoundsController::OfScreen(node()); }

void StudioController::PlayClick() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
}

// Null when the layout has no such window or the window lacks the component, so callers test the
// result. Editor works the same way.
MInfoController* StudioController::MIC() const {
  return GO_WindowInfo ? GO_WindowInfo->GetComponent<MInfoController>() : nullptr;
}

EditController* StudioController::Editor() const {
  return GO_WindowEdit ? GO_WindowEdit->GetComponent<EditController>() : nullptr;
}

void StudioController::Start() {
  Singleton* s = Singleton::Get();
  pw::Services* sv = services();
  if (s) {
    if (pw::Device* device = s->services_of_app().device) {
      device->SetKeepAwake(true);
      device->SetMultiTouch(false);
    }
    s->PlayMusic();
    // Saved settings replace the defaults before ShowSettings draws them below.
    settings_ = {s->GetMovieFade(), s->GetMoviePage(), s->GetMovieAuto()};
    if (pw::Engine* engine = s->services_of_app().engine) {
      // One factor for both axes, so the stage is scaled without distortion. It has to be known
      // before the stage options are filled; without an engine it stays 1.
      const float k =
          pw::CanvasScaler(engine->output_width(), engine->output_height()).proportion();
      V_Proportion = {k, k};
    }
  }
  // The windows start hidden by the layout; one opened before this first frame stays open.
  for (pw::NodeRef* w : {&GO_MenuPanel, &GO_SubMenu, &GO_Page, &GO_NextFrame, &GO_Canvas_Background,
                         &GO_UI_Interval, &GO_GifProgress}) {
    if (*w) (*w)->SetActive(false);
  }
  ShowSettings();
  // The store is built on *storage_, so the storage comes first, and is declared first to be
  // destroyed last.
  storage_ = std::make_unique<pw::Storage>(pw::Storage::DefaultRoot());
  store_ = std::make_unique<MovieStore>(*storage_);
  media_ = GifMediaFactory() ? GifMediaFactory()() : std::make_unique<DesktopMediaPackage>();
  PC_Android_.Start(s, s ? s->services_of_app().device : nullptr);
  const pw::Device* device = s ? s->services_of_app().device : nullptr;
  // The saver is given plain pointers to media_ and PC_Android_. Both are declared before it, so
  // they are destroyed after it.
  saver_ = std::make_unique<MediaSaver>(device ? device->platform() : pw::Platform::kDesktop,
                                        s ? s->GetAndroidSDK() : 0, media_.get(), &PC_Android_,
                                        pw::Storage::DefaultRoot());
  // The folder goes to the opener web addresses take: a journey writes it down, no program starts.
  share_ = std::make_unique<pw::Share>(pw::Share::DefaultFolder(),
                                       s ? s->services_of_app().open_url : nullptr);
  if (sv && sv->resources && sv->templates) {
    // If the catalogues do not load, the stage and backdrop stay null while the rest of the screen
    // still starts.
    if (auto tables = LoadSceneCatalogues(ResourceTableSource(*sv->resources))) {
      // Moved into the member before use, because the stage and the backdrop are both built from
      // SD_Data and not from the loaded result.
      SD_Data = std::move(tables).value();
      StageOptions options;
      if (s) {
        options.max_avatars = s->GetMaxAvatarCount();
        options.max_items = s->GetMaxItemCount();
      }
      options.proportion = V_Proportion;
      options.size_colliders = false;
      stage_ =
          std::make_unique<SceneStage>(*sv->resources, *sv->templates, SD_Data, layers_, options);
      // The scene's own backdrop code, as the movie's GIF draws it.
      backdrop_ = std::make_unique<SceneBackground>(
          *sv->resources, *sv->templates, SD_Data[kSceneTableCount - 1], GO_Canvas_Background.get(),
          GO_Background.get());
    }
  }
  // The editor shares this screen's storage, which therefore has to exist by now.
  if (EditController* editor = Editor()) editor->SetUp(*storage_);
  auto* view = SR_Movie ? SR_Movie->GetComponent<pw::ScrollView>() : nullptr;
  if (sv && view) {
    // The handler names are those the slot's controls use; each receives the number n of the slot
    // touched.
    SlotHandlers handlers;
    handlers.clicks["OnClickPlay"] = [this](int n) { OnClickPlay(n); };
    handlers.clicks["OnClickEdit"] = [this](int n) { OnClickEdit(n); };
    handlers.clicks["OnClickCopy"] = [this](int n) { OnClickCopy(n); };
    handlers.clicks["OnClickDelete"] = [this](int n) { OnClickDelete(n); };
    handlers.clicks["OnClickExportGif"] = [this](int n) { OnClickExportGif(n); };
    handlers.clicks["OnClickExportVideo"] = [this](int n) { OnClickExportVideo(n); };
    handlers.end_edit = [this](int n, const std::string& text) { CallbackEnterTitle(n, text); };
    SlotStripOptions options;
    options.fetch = [](const RecordStore& store, int index) { return ReadMovieHead(store, index); };
    // On failure strip_ stays null, and GetMovieCount then reports 0.
    if (auto strip = SlotStrip::Create(*sv, *view, MovieListLayout(), std::move(handlers),
                                       std::move(options))) {
      strip_ = std::move(strip).value();
      (void)strip_->List(*store_, ReadMovieSlot);
    }
  }
  // Comes last, when the screen behind the tutorial window is already set up.
  if (s && s->GetMTutorial() && GO_WindowTutorial) {
    if (auto* tutorial = GO_WindowTutorial->GetComponent<TutorialController>()) {
      tutorial->OpenOnFirstVisit();
    }
  }
}

// Ends what Start began with the permission check and drops the voice, so a frame's sound does not
// outlast the screen.
void StudioController::OnDestroy() {
  PC_Android_.Stop();
  voice_source_.reset();
}

// The stores may have changed underneath, so both lists are read again. Either may be missing if a
// restore comes before Start or the layout has no editor.
void StudioController::OnStoresRestored() {
  if (strip_ && store_) (void)strip_->List(*store_, ReadMovieSlot);
  if (EditController* editor = Editor()) editor->ListScenesAgain();
}

void StudioController::Update() {
  pw::Services* sv = services();
  // Unscaled time keeps auto-advance and fades at real speed whatever the time scale is.
  if (sv && sv->time) player_.Update(sv->time->unscaled_delta());
  // Each running export gets one step per displayed frame, after the player has moved.
  if (gif_) StepGif();
  if (video_) StepVideo();
  if (sv && sv->input && sv->input->KeyDown(pw::Key::Back)) side_menu_.Back();
}

// True only with no block from the editor, no movie playing, no export running and no info popup
// showing. Without a Singleton the popup test is passed over.
bool StudioController::ListTakesTaps() const {
  if (list_blocked_ || player_.playing() || Exporting()) return false;
  const Singleton* s = Singleton::Get();
  return !(s && s->GetShowInfoPopup());
}

// Does nothing without a node, resources or an image component, and a sprite that fails to load
// leaves the previous picture in place.
void StudioController::SetImage(const pw::NodeRef& node, const std::string& sprite) {
  if (!node || !services() || !services()->resources) return;
  auto* image = node->GetComponent<pw::Image>();
  if (!image) return;
  if (auto loaded = services()->resources->LoadSprite("UI/UI", sprite)) image->sprite = *loaded;
}

void StudioController::ShowSettings() {
  SetImage(Img_Fade, kFadeSprites[settings_.fade ? 1 : 0]);
  SetImage(Img_Page, kPageSprites[settings_.page ? 1 : 0]);
  // Guards the array: a saved step outside 0 to 3 would read past kAutoSprites. The button then
  // keeps the picture it had.
  if (settings_.auto_step >= 0 && settings_.auto_step <= 3) {
    SetImage(Img_Auto, kAutoSprites[settings_.auto_step]);
  }
}

// The new value counts for this screen even without a Singleton; it is then just not saved.
// OnClickPage follows the same order.
void StudioController::OnClickFade() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  settings_.fade = !settings_.fade;
  ShowSettings();
  if (Singleton* s = Singleton::Get()) s->SetMovieFade(settings_.fade);
}

void StudioController::OnClickPage() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  settings_.page = !settings_.page;
  ShowSettings();
  if (Singleton* s = Singleton::Get()) s->SetMoviePage(settings_.page);
}

void StudioController::OnClickAuto() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // Steps go 0, 1, 2, 3 and back to 0, as (3 + 1) % 4 is 0. A value outside that range is left as
  // it is and written back unchanged.
  if (settings_.auto_step >= 0 && settings_.auto_step <= 3) {
    settings_.auto_step = (settings_.auto_step + 1) % 4;
  }
  ShowSettings();
  if (Singleton* s = Singleton::Get()) s->SetMovieAuto(settings_.auto_step);
}

void StudioController::OnClickScene() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // Calls the dialog's GoScene, not this class's own, so the screen does not change here. Without
  // a dialog the tap does nothing more.
  if (MInfoController* dialog = MIC()) dialog->GoScene();
}

void StudioController::OnClickExit() {
  // The menu is closed before the dialog is asked to leave.
  side_menu_.Close();
  if (MInfoController* dialog = MIC()) dialog->GoMain();
}

// GoScene and Exit load the same screen and differ only in the load state, 1 here and 0 there. It
// is set before Load so that it is in place when that screen comes up.
void StudioController::GoScene() {
  if (Singleton* s = Singleton::Get()) s->SetLoadState(1);
  if (services() && services()->screens) services()->screens->Load("03.Loading");
}

void StudioController::Exit() {
  if (Singleton* s = Singleton::Get()) s->SetLoadState(0);
  if (services() && services()->screens) services()->screens->Load("03.Loading");
}

}  // namespace pennywhim
