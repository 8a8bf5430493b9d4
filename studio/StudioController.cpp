#include "studio/StudioController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "app/Localization.h"
#include "app/Market.h"
#include "app/MoreAppsController.h"
#include "app/ParentalGateController.h"
#include "app/ProductConfig.h"
#include "app/SettingController.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "app/TutorialController.h"
#include "catalog/ArtPaths.h"
#include "catalog/CatalogLoader.h"
#include "platform/animation/Animator.h"
#include "platform/base/FreeName.h"
#include "platform/core/CanvasScaler.h"
#include "platform/core/Image.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/ScreenManager.h"
#include "platform/screen/TemplateInstantiator.h"
#include "platform/share/Share.h"
#include "platform/storage/Storage.h"
#include "platform/widgets/ScrollView.h"
#include "records/SlotLayout.h"
#include "records/SlotPicture.h"
#include "records/StagePictures.h"
#include "scene/MediaPackage.h"
#include "scene/SceneControls.h"
#include "scene/SceneMedia.h"
#include "scene/StageRebuild.h"
#include "studio/EditController.h"
#include "studio/MInfoController.h"
#include "studio/MovieHead.h"

namespace pennywhim {

namespace {

constexpr const char* kFadeSprites[] = {"188", "187"};
constexpr const char* kPageSprites[] = {"172", "171"};
constexpr const char* kAutoSprites[] = {"167", "168", "169", "170"};

// "#RRGGBB" or "#RRGGBBAA"; white when it does not parse.
pw::Color ParseColorCode(const std::string& code) {
  pw::Color c{1, 1, 1, 1};
  if (code.size() != 7 && code.size() != 9) return c;
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i * 2 + 1 < code.size(); ++i) {
    char* end = nullptr;
    const std::string pair = code.substr(1 + i * 2, 2);
    const long v = std::strtol(pair.c_str(), &end, 16);
    if (!end || *end) return c;
    parts[i] = static_cast<float>(v) / 255.0f;
  }
  return {parts[0], parts[1], parts[2], parts[3]};
}

// The first frame's thumbnail as the movie list shows it; none when it does not decode.
std::shared_ptr<const pw::Sprite> FirstFramePicture(const MovieData& movie) {
  if (movie.L_FrameData.empty()) return nullptr;
  auto picture = DecodePicture(movie.L_FrameData.front().SSceneImage);
  if (!picture) return nullptr;
  return std::make_shared<pw::Sprite>(std::make_shared<pw::Texture>(std::move(picture).value()));
}

std::function<std::unique_ptr<MediaPackage>()>& GifMediaFactory() {
  static std::function<std::unique_ptr<MediaPackage>()> factory;
  return factory;
}

}  // namespace

void StudioController::SetMediaPackageFactory(
    std::function<std::unique_ptr<MediaPackage>()> factory) {
  GifMediaFactory() = std::move(factory);
}

StudioController::StudioController() {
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
  if (next_pictures_.valid()) next_pictures_.wait();
}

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

void StudioController::PublishCallbacks(pw::CallbackTable& table) {
  table.Add("OnClickMenu", [this] { OnClickMenu(); });
  table.Add("OnClickFade", [this] { OnClickFade(); });
  table.Add("OnClickPage", [this] { OnClickPage(); });
  table.Add("OnClickAuto", [this] { OnClickAuto(); });
  table.Add("OnClickScene", [this] { OnClickScene(); });
  table.Add("OnClickSetting", [this] { OnClickSetting(); });
  table.Add("OnClickTutorial", [this] { OnClickTutorial(); });
  table.Add("OnClickMoreApps", [this] { OnClickMoreApps(); });
  table.Add("OnClickExit", [this] { OnClickExit(); });
  table.Add("OnClickAddMovie", [this] { OnClickAddMovie(); });
  table.Add("OnClickNextFrame", [this] { OnClickNextFrame(); });
  table.Add("OnClickScrollReset", [this] { OnClickScrollReset(); });
  table.Add("OnClickExportPlaying", [this] { OnClickExportPlaying(); });
}

SoundsController* StudioController::SC_Sounds() const { return SoundsController::OfScreen(node()); }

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
    settings_ = {s->GetMovieFade(), s->GetMoviePage(), s->GetMovieAuto()};
    if (pw::Engine* engine = s->services_of_app().engine) {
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
  storage_ = std::make_unique<pw::Storage>(pw::Storage::DefaultRoot());
  store_ = std::make_unique<MovieStore>(*storage_);
  media_ = GifMediaFactory() ? GifMediaFactory()() : std::make_unique<DesktopMediaPackage>();
  PC_Android_.Start(s, s ? s->services_of_app().device : nullptr);
  share_ = std::make_unique<pw::Share>();
  if (sv && sv->resources && sv->templates) {
    if (auto tables = LoadSceneCatalogues(ResourceTableSource(*sv->resources))) {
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
    }
  }
  if (EditController* editor = Editor()) editor->SetUp(*storage_);
  auto* view = SR_Movie ? SR_Movie->GetComponent<pw::ScrollView>() : nullptr;
  if (sv && view) {
    SlotHandlers handlers;
    handlers.clicks["OnClickPlay"] = [this](int n) { OnClickPlay(n); };
    handlers.clicks["OnClickEdit"] = [this](int n) { OnClickEdit(n); };
    handlers.clicks["OnClickCopy"] = [this](int n) { OnClickCopy(n); };
    handlers.clicks["OnClickDelete"] = [this](int n) { OnClickDelete(n); };
    handlers.clicks["OnClickExportGif"] = [this](int n) { OnClickExportGif(n); };
    handlers.end_edit = [this](int n, const std::string& text) { CallbackEnterTitle(n, text); };
    SlotStripOptions options;
    options.fetch = [](const RecordStore& store, int index) { return ReadMovieHead(store, index); };
    if (auto strip = SlotStrip::Create(*sv, *view, MovieListLayout(), std::move(handlers),
                                       std::move(options))) {
      strip_ = std::move(strip).value();
      (void)strip_->List(*store_, ReadMovieSlot);
    }
  }
  if (s && s->GetMTutorial() && GO_WindowTutorial) {
    if (auto* tutorial = GO_WindowTutorial->GetComponent<TutorialController>()) {
      tutorial->OpenOnFirstVisit();
    }
  }
}

void StudioController::OnDestroy() { PC_Android_.Stop(); }

void StudioController::OnStoresRestored() {
  if (strip_ && store_) (void)strip_->List(*store_, ReadMovieSlot);
  if (EditController* editor = Editor()) editor->ListScenesAgain();
}

void StudioController::Update() {
  pw::Services* sv = services();
  if (sv && sv->time) player_.Update(sv->time->unscaled_delta());
  if (gif_) StepGif();
  if (bMenu && sv && sv->input && sv->input->KeyDown(pw::Key::Back)) OnClickMenu();
}

bool StudioController::ListTakesTaps() const {
  if (list_blocked_ || player_.playing() || gif_) return false;
  const Singleton* s = Singleton::Get();
  return !(s && s->GetShowInfoPopup());
}

void StudioController::SetImage(const pw::NodeRef& node, const std::string& sprite) {
  if (!node || !services() || !services()->resources) return;
  auto* image = node->GetComponent<pw::Image>();
  if (!image) return;
  if (auto loaded = services()->resources->LoadSprite("UI/UI", sprite)) image->sprite = *loaded;
}

void StudioController::ShowSettings() {
  SetImage(Img_Fade, kFadeSprites[settings_.fade ? 1 : 0]);
  SetImage(Img_Page, kPageSprites[settings_.page ? 1 : 0]);
  if (settings_.auto_step >= 0 && settings_.auto_step <= 3) {
    SetImage(Img_Auto, kAutoSprites[settings_.auto_step]);
  }
}

void StudioController::SetMenuTexts() {
  const Singleton* s = Singleton::Get();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  if (!texts) return;
  const int language = s->GetLanguage();
  SetText(Txt_Settings, texts->Get(language, "studio_menu_settings"));
  SetText(Txt_Tutorial, texts->Get(language, "studio_menu_tutorial"));
  SetText(Txt_MoreApps, texts->Get(language, "studio_menu_more"));
  SetText(Txt_Exit, texts->Get(language, "studio_menu_exit"));
}

void StudioController::OnClickMenu() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  bMenu = !bMenu;
  if (bMenu) SetMenuTexts();
  if (GO_MenuPanel) GO_MenuPanel->SetActive(bMenu);
  if (GO_SubMenu) GO_SubMenu->SetActive(bMenu);
}

void StudioController::CloseMenu() {
  bMenu = false;
  if (GO_MenuPanel) GO_MenuPanel->SetActive(false);
  if (GO_SubMenu) GO_SubMenu->SetActive(false);
}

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
  if (settings_.auto_step >= 0 && settings_.auto_step <= 3) {
    settings_.auto_step = (settings_.auto_step + 1) % 4;
  }
  ShowSettings();
  if (Singleton* s = Singleton::Get()) s->SetMovieAuto(settings_.auto_step);
}

void StudioController::OnClickScene() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (MInfoController* dialog = MIC()) dialog->GoScene();
}

void StudioController::OnClickSetting() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  CloseMenu();
  if (auto* w = GO_WindowSetting ? GO_WindowSetting->GetComponent<SettingController>() : nullptr) {
    w->Open();
  }
}

void StudioController::OnClickTutorial() {
  // The window plays the click as it opens.
  CloseMenu();
  if (auto* w =
          GO_WindowTutorial ? GO_WindowTutorial->GetComponent<TutorialController>() : nullptr) {
    w->OpenFromMenu();
  }
}

void StudioController::OnClickMoreApps() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  CloseMenu();
  if (auto* w =
          GO_WindowMoreApps ? GO_WindowMoreApps->GetComponent<MoreAppsController>() : nullptr) {
    w->Open();
  }
}

void StudioController::OnClickExit() {
  CloseMenu();
  if (MInfoController* dialog = MIC()) dialog->GoMain();
}

void StudioController::GoScene() {
  if (Singleton* s = Singleton::Get()) s->SetLoadState(1);
  if (services() && services()->screens) services()->screens->Load("03.Loading");
}

void StudioController::Exit() {
  if (Singleton* s = Singleton::Get()) s->SetLoadState(0);
  if (services() && services()->screens) services()->screens->Load("03.Loading");
}

void StudioController::OnClickAddMovie() {
  if (!ListTakesTaps() || !strip_) return;
  const Singleton* s = Singleton::Get();
  const int max = s ? s->GetMovieSaveMax() : kMaxRecords;
  if (GetMovieCount() >= max) {
    if (MInfoController* dialog = MIC()) dialog->MovieAddFull();
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  EditController* editor = Editor();
  if (!editor) return;
  list_blocked_ = true;
  if (Singleton* g = Singleton::Get()) g->SetMovieData(GetMovieCount());
  editor->OpenMovie(GetMovieCount(), std::nullopt);
}

void StudioController::OnClickEdit(int n) {
  if (!ListTakesTaps()) return;
  auto movie = ReadForUse(n);
  if (!movie) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  EditController* editor = Editor();
  if (!editor) return;
  list_blocked_ = true;
  if (Singleton* g = Singleton::Get()) g->SetMovieData(n);
  editor->OpenMovie(n, std::move(movie));
}

std::optional<MovieData> StudioController::ReadForUse(int n) {
  if (!store_ || !strip_) return std::nullopt;
  MInfoController* dialog = MIC();
  auto bytes = store_->ReadBytes(n);
  if (!bytes) {
    if (dialog) dialog->MovieFileError();
    if (!store_->Exists(n)) (void)strip_->RemoveMissing(n);
    return std::nullopt;
  }
  auto movie = DecodeMovie(*bytes);
  if (!movie || !IsShowable(*movie)) {
    // The bytes are there and are not a movie that can play: set them aside, drop the slot.
    if (dialog) dialog->MovieFileError();
    if (store_->SetAside(n)) (void)strip_->RemoveMissing(n);
    return std::nullopt;
  }
  // A frame whose avatar pictures are past what one stage may decode plays nothing of the movie:
  // the message says the file is damaged, and the file stays.
  if (stage_) {
    const StageOptions& o = stage_->options();
    for (const SSaveData& frame : movie->L_FrameData) {
      const int avatars = ReadableCount(frame, kKindAvatar, o.max_avatars, o.max_items);
      if (!CheckStagePictures(frame, avatars)) {
        if (dialog) dialog->MovieFileError();
        return std::nullopt;
      }
    }
  }
  return std::move(movie).value();
}

void StudioController::OnClickCopy(int n) {
  if (!ListTakesTaps() || !strip_ || !store_) return;
  MInfoController* dialog = MIC();
  if (!store_->Exists(n)) {
    if (dialog) dialog->MovieFileError();
    (void)strip_->RemoveMissing(n);
    return;
  }
  const Singleton* s = Singleton::Get();
  const int max = s ? s->GetMovieSaveMax() : kMaxRecords;
  if (GetMovieCount() >= max) {
    if (dialog) dialog->MovieCopy(false);
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (pw::Status st = strip_->CopyRecord(n); !st) {
    if (dialog) dialog->MovieCopy(false);
    return;
  }
  if (dialog) dialog->MovieCopy(true);
}

void StudioController::OnClickDelete(int n) {
  if (!ListTakesTaps() || !strip_ || !store_) return;
  if (!store_->Exists(n)) {
    if (MInfoController* dialog = MIC()) dialog->MovieFileError();
    (void)strip_->RemoveMissing(n);
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (MInfoController* dialog = MIC()) dialog->MovieDelete(n);
}

void StudioController::MovieDelete(int n) {
  if (strip_) (void)strip_->DeleteRecord(n);
}

void StudioController::CallbackEnterTitle(int n, const std::string& sText) {
  if (!store_ || !strip_) return;
  if (pw::Status st = store_->UpdateTitle(n, sText); !st) {
    if (MInfoController* dialog = MIC()) dialog->MovieFileError();
    if (!store_->Exists(n)) (void)strip_->RemoveMissing(n);
    return;
  }
  (void)strip_->RefreshRecord(n);
}

void StudioController::OnClickScrollReset() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (strip_) strip_->ScrollReset();
}

void StudioController::MovieListReset(int iFlag, int index) {
  list_blocked_ = false;
  if (iFlag == 0 || !strip_ || !store_) return;
  // The movie was written a moment ago: a read that fails now is reported, never a reason to
  // delete what was just saved.
  auto movie = store_->Read(index);
  if (!movie) {
    if (MInfoController* dialog = MIC()) dialog->MovieReadBackFailed();
    // A new file still needs its slot, or the next new movie would take its number; an edited
    // one keeps its file and the slot it had.
    if (iFlag == 1) (void)strip_->AppendRecord();
    return;
  }
  MD_Data_ = std::move(movie).value();
  // The slot shows the movie at once from the record just read, instead of waiting for the
  // strip's workers to read the file again.
  auto picture = FirstFramePicture(MD_Data_);
  const pw::Status shown =
      iFlag == 1 ? strip_->AppendRecord(picture) : strip_->RefreshRecord(index, picture);
  if (shown) (void)strip_->SetTitle(index, MD_Data_.sMovieTitle);
}

// ---- Playback ----

void StudioController::OnClickPlay(int n) {
  if (!ListTakesTaps()) return;
  auto movie = ReadForUse(n);
  if (!movie) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (next_pictures_.valid()) next_pictures_.wait();
  next_index_ = -1;
  MD_Data_ = std::move(movie).value();
  // The first frame's pictures decode while the curtain closes.
  PrepareFrame(0);
  (void)player_.Play(static_cast<int>(MD_Data_.L_FrameData.size()), settings_);
}

void StudioController::OnClickNextFrame() {
  if (!player_.playing()) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  (void)player_.OnClickNextFrame();
}

void StudioController::ShowListParts(bool on) {
  for (pw::NodeRef* part : {&GO_UI_Background, &GO_UI_Top, &GO_UI_ScrollView, &GO_UI_Menu}) {
    if (*part) (*part)->SetActive(on);
  }
}

void StudioController::ShowStage(bool on) {
  if (GO_Canvas_Background) GO_Canvas_Background->SetActive(on);
  if (GO_NextFrame) GO_NextFrame->SetActive(on);
  ShowListParts(!on);
  if (!on && stage_) stage_->InitMultiItems();
}

void StudioController::BuildFrame(int index) {
  if (index < 0 || index >= static_cast<int>(MD_Data_.L_FrameData.size())) return;
  const auto start = std::chrono::steady_clock::now();
  const SSaveData& frame = MD_Data_.L_FrameData[static_cast<std::size_t>(index)];
  DecodedAvatars ready;
  if (next_pictures_.valid()) {
    DecodedAvatars prepared = next_pictures_.get();
    if (next_index_ == index) ready = std::move(prepared);
  }
  next_index_ = -1;
  if (stage_) (void)RebuildStage(*stage_, frame, std::move(ready));
  ApplyBackground(frame);
  last_build_seconds_ =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void StudioController::PrepareFrame(int index) {
  if (index < 0 || index >= static_cast<int>(MD_Data_.L_FrameData.size())) return;
  const SSaveData& frame = MD_Data_.L_FrameData[static_cast<std::size_t>(index)];
  // Its avatar pictures, the costly part of a rebuild, decode off the main thread from a copy of
  // the frame, so nothing it reads changes under it.
  if (stage_ && !next_pictures_.valid()) {
    const StageOptions& o = stage_->options();
    next_index_ = index;
    next_pictures_ =
        std::async(std::launch::async, [frame, max_a = o.max_avatars, max_i = o.max_items] {
          return DecodeAvatars(frame, max_a, max_i);
        });
  }
  // Its background art is loaded now; the resources keep it.
  if (!services() || !services()->resources || frame.iPresetIndex != -1) return;
  const auto& table = SD_Data[kSceneTableCount - 1].Llist;
  const int row = frame.iBackgroundIndex;
  if (row < 0 || row >= static_cast<int>(table.size())) return;
  if (auto path = BackgroundImage(table[static_cast<std::size_t>(row)].sCode);
      path && !SceneCodeIsAnimated(table[static_cast<std::size_t>(row)].sCode)) {
    (void)services()->resources->LoadSprite(*path);
  }
}

void StudioController::ApplyBackground(const SSaveData& frame) {
  pw::Services* sv = services();
  if (GO_Preset) {
    GO_Preset->Destroy();
    GO_Preset = {};
  }
  if (!sv || !sv->resources) return;
  if (frame.iPresetIndex != -1) {
    if (GO_Background) GO_Background->SetActive(false);
    if (GO_Canvas_Background && sv->templates) {
      if (auto preset = sv->templates->Instantiate(PresetTemplate(frame.iPresetIndex),
                                                   *GO_Canvas_Background)) {
        GO_Preset = *preset;
        (void)(*preset)->SetSiblingIndex(0);
      }
    }
    return;
  }
  if (!GO_Background) return;
  GO_Background->SetActive(true);
  auto* image = GO_Background->GetComponent<pw::Image>();
  if (!image) return;
  const auto& table = SD_Data[kSceneTableCount - 1].Llist;
  const int row = frame.iBackgroundIndex;
  const std::string code = row >= 0 && row < static_cast<int>(table.size())
                               ? table[static_cast<std::size_t>(row)].sCode
                               : std::string("#FFFFFF");
  auto* animator = GO_Background->GetComponent<pw::Animator>();
  if (animator) animator->Clear();
  if (IsColorCode(code)) {
    if (auto sprite = sv->resources->LoadSprite("UI/UI", "138")) image->sprite = *sprite;
    image->color = ParseColorCode(code);
    image->mode = pw::ImageMode::Filled;
    return;
  }
  image->color = {1, 1, 1, 1};
  image->mode = pw::ImageMode::Tiled;
  auto path = BackgroundImage(code);
  if (!path) return;
  if (SceneCodeIsAnimated(code)) {
    if (!animator) animator = &GO_Background->AddComponent<pw::Animator>();
    (void)animator->SetAnimation(*path);
  } else if (auto sprite = sv->resources->LoadSprite(*path)) {
    image->sprite = *sprite;
  }
}

void StudioController::SetCurtain(bool shown, float opacity) {
  if (!GO_UI_Interval) return;
  GO_UI_Interval->SetActive(shown);
  GO_UI_Interval->set_opacity(opacity);
}

void StudioController::SetCounter(const std::string& text) {
  if (!GO_Page) return;
  GO_Page->SetActive(!text.empty());
  // The number sits on a dark pill of its own, readable on any background.
  pw::Node* label = GO_Page->FindPath("Txt_Page");
  SetText(label ? pw::NodeRef(label) : GO_Page, text);
}

// ---- A movie as a GIF ----

std::pair<int, int> StudioController::GifSize(int screen_width, int screen_height) {
  constexpr int kMaxWidth = 720, kMaxHeight = 1280;
  if (screen_width <= 0 || screen_height <= 0) return {kMaxWidth, kMaxHeight};
  const double k = std::min({1.0, static_cast<double>(kMaxWidth) / screen_width,
                             static_cast<double>(kMaxHeight) / screen_height});
  return {std::max(1, static_cast<int>(std::lround(screen_width * k))),
          std::max(1, static_cast<int>(std::lround(screen_height * k)))};
}

void StudioController::OnClickExportGif(int n) {
  if (!ListTakesTaps()) return;
  auto movie = ReadForUse(n);
  if (!movie) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  StartGif(std::move(movie).value());
}

void StudioController::OnClickExportPlaying() {
  if (!player_.playing() || gif_) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  StartGif(MD_Data_);
}

void StudioController::StartGif(MovieData movie) {
  Singleton* s = Singleton::Get();
  MInfoController* dialog = MIC();
  pw::Engine* engine = s ? s->services_of_app().engine : nullptr;
  if (!engine || !services() || !media_) {
    if (dialog) dialog->GifFailed();
    return;
  }
  // As the scene's GIFs: where the system asks for the gallery permission, nothing is made
  // without it.
  if (SceneMedia::NeedsPermission(s->GetMarket(), s->GetAndroidSDK()) && !media_->HasPermission()) {
    media_->RequestPermission();
    if (dialog) dialog->GifNoPermission();
    return;
  }
  MovieGifInput input;
  input.movie = std::make_shared<const MovieData>(std::move(movie));
  input.settings = settings_;
  std::tie(input.width, input.height) = GifSize(engine->output_width(), engine->output_height());
  if (stage_) input.stage = stage_->options();
  auto job = MovieGifExport::Start(*services(), engine->display(), SD_Data, std::move(input));
  if (!job) {
    if (dialog) dialog->GifFailed();
    return;
  }
  gif_ = std::move(job).value();
  last_gif_.clear();
  gif_progress_text_.clear();
  ShowGifProgress(true);
}

void StudioController::StepGif() {
  gif_->Step();
  const std::string text = SceneMedia::ProgressText(static_cast<float>(gif_->progress()));
  if (text != gif_progress_text_) {
    gif_progress_text_ = text;
    SetText(Txt_GifProgress, text);
  }
  if (gif_->finished()) FinishGif();
}

void StudioController::FinishGif() {
  std::unique_ptr<MovieGifExport> job = std::move(gif_);
  ShowGifProgress(false);
  MInfoController* dialog = MIC();
  if (job->state() != MovieGifExport::State::kDone) {
    if (dialog) dialog->GifFailed();
    return;
  }
  Singleton* s = Singleton::Get();
  pw::Device* device = s ? s->services_of_app().device : nullptr;
  const std::string stamp =
      pw::FormatTimestamp(device ? device->LocalTime() : pw::ToLocalDateTime(std::time(nullptr)));
  auto saved = SaveGif(job->bytes(), stamp);
  if (!saved) {
    if (dialog) dialog->GifFailed();
    return;
  }
  last_gif_path_ = *saved;
  last_gif_ = job->bytes();
  if (dialog) dialog->GifSaved();
}

pw::Result<std::string> StudioController::SaveGif(const std::vector<std::uint8_t>& bytes,
                                                  const std::string& stamp) {
  constexpr int kMaxNameAttempts = 10000;
  const Singleton* s = Singleton::Get();
  const pw::Device* device = s ? s->services_of_app().device : nullptr;
  const pw::Platform platform = device ? device->platform() : pw::Platform::kDesktop;
  if (platform == pw::Platform::kAndroid && s && s->GetAndroidSDK() >= 29) {
    // The plug-in is never handed one name twice.
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
      std::string name = pw::NumberedName(stamp, ".gif", attempt);
      if (!handed_out_.insert(name).second) continue;
      if (!PC_Android_.SaveImageAndroid(name, bytes)) {
        return pw::MakeError("the picture collection cannot be reached");
      }
      return name;
    }
    return pw::MakeError("no free file name for '" + stamp + "'");
  }
  std::string album = "Movies";
  if (platform == pw::Platform::kIos) {
    album = "Pennywhim";
  } else if (platform == pw::Platform::kAndroid) {
    const std::filesystem::path folder =
        SceneMedia::ExternalStorageRoot(pw::Storage::DefaultRoot()) / "Pennywhim" / "Movies";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    album = folder.string();
  }
  auto saved = media_->SaveToGallery(album, stamp, ".gif", bytes, true);
  if (!saved) return saved.error();
  return saved->string();
}

void StudioController::ShowGifProgress(bool on) {
  if (GO_GifProgress) GO_GifProgress->SetActive(on);
  if (on) SetText(Txt_GifProgress, SceneMedia::ProgressText(0));
}

std::string StudioController::ShareText() const {
  const Singleton* s = Singleton::Get();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  const ProductConfig* product = s ? s->services_of_app().product : nullptr;
  const int language = s ? s->GetLanguage() : 0;
  return SceneControls::ShareText(s ? s->GetMarket() : kMarket,
                                  texts ? texts->Get(language, "scene_share_hashtag") : "",
                                  SceneControls::AppStoreStorefront(language),
                                  product ? product->ReviewUrl(kMarketGooglePlay) : std::string(),
                                  product ? product->ReviewUrl(kMarketAppStore) : std::string());
}

void StudioController::ShareGif() {
  if (last_gif_.empty()) return;
  // The share sheet sends the movie out of the app: a grown-up lets it through.
  (void)ParentalGateController::Guard([self = pw::Ref<StudioController>(this)] {
    if (!self || self->last_gif_.empty() || !self->share_) return;
    if (!self->share_->ShareFile(self->last_gif_, ".gif", self->ShareText())) {
      if (MInfoController* dialog = self->MIC()) dialog->GifShareFailed();
    }
  });
}

}  // namespace pennywhim
