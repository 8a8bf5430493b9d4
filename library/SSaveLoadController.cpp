/*
 * Connects the scene screen's save/load window to the library that keeps the scenes, while the
 * list logic itself runs in SceneSaveLoad. Start builds the messages, slots and storage first,
 * then the library that works on them, and finally hooks up the dialog and the window. A click on
 * a slot travels from its handler through this controller to the library; questions go out through
 * the message dialog, whose accepts return as SceneDelete and SaveData. Until Start has built the
 * library, the calls that forward to it do nothing. CaptureScreen and Framing supply the
 * thumbnail's pixels and the boxes to cut it by, both measured at the engine's output size.
 */
#include "library/SSaveLoadController.h"

#include <algorithm>

#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "library/SaveLoadWindow.h"
#include "library/StoreSceneSlots.h"
#include "library/StripSceneSlots.h"
#include "platform/core/Node.h"
#include "platform/engine/Engine.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/screen/FieldReader.h"
#include "platform/widgets/ScrollView.h"
#include "scene/SInfoController.h"
#include "scene/SceneController.h"
#include "scene/SceneControls.h"

namespace pennywhim {

namespace {

// The dialog's messages, while the dialog lives.
class DialogMessages : public SceneLibraryMessages {
 public:
  // Takes a lookup instead of a pointer: the dialog is fetched anew for each message, and a null
  // answer drops that message silently.
  explicit DialogMessages(std::function<SInfoController*()> dialog) : dialog_(std::move(dialog)) {}
  void SceneAddFull() override {
    if (auto* d = dialog_()) d->SceneAddFull();
  }
  void SceneCaptureError() override {
    if (auto* d = dialog_()) d->SceneCaptureError();
  }
  void SceneTitleError() override {
    if (auto* d = dialog_()) d->SceneTitleError();
  }
  void SceneListError() override {
    if (auto* d = dialog_()) d->SceneListError();
  }
  void SceneReadOnly() override {
    if (auto* d = dialog_()) d->SceneReadOnly();
  }
  void SceneDelete(int n) override {
    if (auto* d = dialog_()) d->SceneDelete(n);
  }
  void SaveOverwrite(int n) override {
    if (auto* d = dialog_()) d->SaveOverwrite(n);
  }
  void SceneCopy(bool ok) override {
    if (auto* d = dialog_()) d->SceneCopy(ok);
  }

 private:
  std::function<SInfoController*()> dialog_;
};

}  // namespace

SSaveLoadController::SSaveLoadController() = default;
// Left to themselves, members go in reverse order of declaration, which would destroy library_
// before slots_; the explicit reset turns that round.
SSaveLoadController::~SSaveLoadController() {
  // The strip's readers use the store the library holds: they stop first.
  slots_.reset();
}

// Binds the layout fields in table order and stops at the first failure, returning its status. A
// failure on GO_Content, for instance, leaves GO_SaveLoad and SR_SaveLoad bound and the later ones
// untouched.
pw::Status SSaveLoadController::Configure(pw::FieldReader& reader) {
  const std::pair<const char*, pw::NodeRef*> fields[] = {
      {"GO_SaveLoad", &GO_SaveLoad}, {"SR_SaveLoad", &SR_SaveLoad},
      {"GO_Content", &GO_Content},   {"GO_WindowInfo", &GO_WindowInfo},
      {"GO_Stage", &GO_Stage},       {"GO_CanvasBackground", &GO_CanvasBackground},
      {"Txt_Title", &Txt_Title},     {"Txt_SceneAdd", &Txt_SceneAdd}};
  for (const auto& [name, ref] : fields) {
    if (pw::Status st = reader.NodeReference(name, *ref); !st) return st;
  }
  return pw::Status::Ok();
}

void SSaveLoadController::PublishCallbacks(pw::CallbackTable& table) {
  // The window's own controls are published by its body (SaveLoadWindow), which hands them on.
  table.Add("ScrollViewChanged", [this] { ScrollViewChanged(); });
  // The four slot actions can arrive by two routes, these published names or the handlers given to
  // the strip in MakeSlots. Both end in the same OnClick methods, so a change of behaviour belongs
  // there.
  table.AddInt("OnClickSceneLoad", [this](int n) { OnClickSceneLoad(n); });
  table.AddInt("OnClickSceneOverwrite", [this](int n) { OnClickSceneOverwrite(n); });
  table.AddInt("OnClickSceneCopy", [this](int n) { OnClickSceneCopy(n); });
  table.AddInt("OnClickSceneDelete", [this](int n) { OnClickSceneDelete(n); });
}

// Looked up on the controller's own node at each call and not cached, so callers must be ready for
// null.
SceneController* SSaveLoadController::SC_Controller() const {
  return node() ? node()->GetComponent<SceneController>() : nullptr;
}

SInfoController* SSaveLoadController::SIC_Controller() const {
  return GO_WindowInfo ? GO_WindowInfo->GetComponent<SInfoController>() : nullptr;
}

// Order matters here: the library is constructed from the messages, slots, storage and stage, so
// these must exist before it. Without a stage the method returns early, leaving library_ null, the
// dialog and window callbacks unset and the captions as they were.
void SSaveLoadController::Start() {
  SceneController* sc = SC_Controller();
  if (!sc || !sc->Stage()) return;  // no stage: nothing to save or load
  Singleton* s = Singleton::Get();
  const int most = s ? s->GetSceneSaveMax() : kMaxRecords;
  const pw::Trackable& me = *this;
  // Tests whether this controller still exists. The dialog and the window are separate components
  // that hold the callbacks given to them, so these ask live() before they touch this.
  auto live = [ref = pw::Ref<const pw::Trackable>(&me)] { return static_cast<bool>(ref); };
  messages_ = std::make_unique<DialogMessages>(
      [this, live]() -> SInfoController* { return live() ? SIC_Controller() : nullptr; });
  // Slots handed in earlier through SetSlots are kept. The library is bound to whichever object is
  // here now, so a replacement has to come before this point.
  if (!slots_) slots_ = MakeSlots();
  storage_ = std::make_unique<pw::Storage>(pw::Storage::DefaultRoot());

  SceneSaveLoadHooks hooks;
  // These hooks capture a bare this, without the live() test, because they are handed to the
  // library, which this controller owns.
  hooks.capture = [this] { return CaptureScreen(); };
  hooks.framing = [this] { return Framing(); };
  hooks.backdrop = [this] {
    SceneController* c = SC_Controller();
    return c ? SceneBackdrop{c->GetPresetIndex(), c->GetBackgroundIndex()} : SceneBackdrop{};
  };
  // A choice that cannot be shown any more (a theme gone from the catalogue) falls back to
  // background 0; the picker marks follow what is shown.
  hooks.apply_backdrop = [this](const SceneBackdrop& b) {
    if (SceneController* c = SC_Controller())
      c->ApplySavedBackdrop(b.iPresetIndex, b.iBackgroundIndex);
  };
  hooks.selected_item = [this] {
    // The callback may be unset, so it is tested before it is called with the current category.
    if (SceneController* c = SC_Controller(); c && c->selected_item) {
      c->selected_item(c->current_category());
    }
  };
  hooks.kept = [this] {
    if (SceneController* c = SC_Controller()) c->MarkStageKept();
  };
  hooks.close = [this] { OnClickSaveLoadExit(); };
  hooks.click = [this] {
    if (auto* sounds = SoundsController::OfScreen(node())) sounds->PlayClick();
  };
  library_ = std::make_unique<SceneSaveLoad>(*storage_, *sc->Stage(), *slots_, *messages_,
                                             std::move(hooks), most);
  (void)library_->BuildList();

  if (SInfoController* info = SIC_Controller()) {
    SInfoActions& a = info->actions();
    a.SceneDelete = [this, live](int n) {
      if (live()) SceneDelete(n);
    };
    a.SaveData = [this, live](int n, int flag) {
      if (live()) SaveData(n, flag);
    };
  }
  if (auto* window = GO_SaveLoad ? GO_SaveLoad->GetComponent<SaveLoadWindow>() : nullptr) {
    // The window publishes its own controls and passes them on through these callbacks; on_hidden
    // comes last, after the closing animation, and is what tells the scene screen to leave
    // save/load.
    window->on_scene_add = [this, live] {
      if (live()) OnClickSceneAdd();
    };
    window->on_scroll_reset = [this, live] {
      if (live()) OnClickScrollReset();
    };
    window->on_exit = [this, live] {
      if (live()) OnClickSaveLoadExit();
    };
    window->on_hidden = [this, live] {
      if (!live()) return;
      if (auto* controls = node()->GetComponent<SceneControls>()) controls->ExitSaveLoad();
    };
  }
  SetCaptions();
}

// Prefers the visible strip, which needs both a scroll view and the services. If either is absent
// or Create fails, the error is dropped and the plain store-backed slots are returned, so the
// result is never null.
std::unique_ptr<SceneSlots> SSaveLoadController::MakeSlots() {
  auto* view = SR_SaveLoad ? SR_SaveLoad->GetComponent<pw::ScrollView>() : nullptr;
  if (view && services()) {
    const pw::Trackable& me = *this;
    auto live = [ref = pw::Ref<const pw::Trackable>(&me)] { return static_cast<bool>(ref); };
    SceneSlotHandlers handlers;
    handlers.load = [this, live](int n) {
      if (live()) OnClickSceneLoad(n);
    };
    handlers.overwrite = [this, live](int n) {
      if (live()) OnClickSceneOverwrite(n);
    };
    handlers.copy = [this, live](int n) {
      if (live()) OnClickSceneCopy(n);
    };
    handlers.remove = [this, live](int n) {
      if (live()) OnClickSceneDelete(n);
    };
    handlers.end_title = [this, live](int n, const std::string& text) {
      if (live()) CallbackEnterTitle(n, text);
    };
    if (auto strip = StripSceneSlots::Create(*services(), *view, std::move(handlers))) {
      return std::move(strip).value();
    }
  }
  // A screen without the window's strip still keeps the list (the studio's gate counts it).
  return std::make_unique<StoreSceneSlots>();
}

// Without a text catalogue the captions stay as the layout set them.
void SSaveLoadController::SetCaptions() {
  const Singleton* s = Singleton::Get();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  if (!texts) return;
  SetText(Txt_Title, texts->Get(s->GetLanguage(), "library_title"));
  SetText(Txt_SceneAdd, texts->Get(s->GetLanguage(), "library_scene_add"));
}

// Returns an error when there is no engine or node. Although const, it changes the opacity of the
// screen's children for the length of the capture.
pw::Result<pw::Bitmap> SSaveLoadController::CaptureScreen() const {
  Singleton* s = Singleton::Get();
  pw::Engine* engine = s ? s->services_of_app().engine : nullptr;
  if (!engine || !node()) return pw::MakeError("no screen to capture");
  // The stage camera's view: the background and the stage, none of the screen's controls and
  // windows (this one included). They are made see-through for the one render rather than
  // hidden, so no window takes it for a new showing and grows in again.
  std::vector<std::pair<pw::Node*, float>> faded;
  for (std::size_t i = 0; i < node()->child_count(); ++i) {
    pw::Node* child = node()->child(i);
    // Only direct children of the root are compared. A stage nested deeper would not be
    // recognised, and the child containing it would be faded.
    if (child == GO_Stage.get() || child == GO_CanvasBackground.get()) continue;
    faded.emplace_back(child, child->opacity());
    child->set_opacity(0);
  }
  auto pixels = engine->display().Capture(engine->world(), nullptr, engine->output_width(),
                                          engine->output_height(), pw::PixelFormat::Rgb8,
                                          pw::RowOrder::BottomFirst);
  // Runs before the result is returned, whether or not the capture succeeded, and gives each child
  // back its own former opacity instead of assuming 1.
  for (auto& [child, opacity] : faded) child->set_opacity(opacity);
  return pixels;
}

// Gives the backdrop's box and, if something is placed, one box around all active things. With no
// engine both keep their defaults; with nothing active, things stays empty.
StageFraming SSaveLoadController::Framing() const {
  Singleton* s = Singleton::Get();
  pw::Engine* engine = s ? s->services_of_app().engine : nullptr;
  StageFraming framing;
  if (!engine) return framing;
  const int w = engine->output_width(), h = engine->output_height();
  // Window rectangles count rows from the top; the captured picture from the bottom.
  auto in_picture = [&](const pw::Node& node) {
    const pw::RectF r = pw::PointerDispatcher::WindowRectOf(engine->world(), node, w, h);
    // Turns the top-based y into the box's lower edge counted from the bottom: with h 1000, a
    // rectangle at y 100 and 300 high gets 1000 - 100 - 300 = 600.
    return PictureBox{r.x, static_cast<float>(h) - r.y - r.h, r.w, r.h};
  };
  const pw::Node* backdrop = GO_CanvasBackground ? GO_CanvasBackground.get() : GO_Stage.get();
  framing.stage = backdrop ? in_picture(*backdrop)
                           : PictureBox{0, 0, static_cast<float>(w), static_cast<float>(h)};
  SceneController* sc = SC_Controller();
  const SceneStage* stage = sc ? sc->Stage() : nullptr;
  if (!stage) return framing;
  for (int kind = 0; kind < kKindCount; ++kind) {
    for (const pw::NodeRef& ref : stage->Nodes(kind)) {
      const pw::Node* thing = ref.get();
      // Inactive things are skipped so that they do not widen the box.
      if (!thing || !thing->active_in_hierarchy()) continue;
      const PictureBox box = in_picture(*thing);
      if (!framing.things) {
        framing.things = box;
        continue;
      }
      PictureBox& all = *framing.things;
      // Grows the box to the union of both: x spans 100 to 200 and 150 to 400 give x0 100, x1 400
      // and width 300. The four edges are computed before the assignment because all refers to the
      // box being overwritten.
      const float x0 = std::min(all.x, box.x), y0 = std::min(all.y, box.y);
      const float x1 = std::max(all.right(), box.right()), y1 = std::max(all.top(), box.top());
      all = {x0, y0, x1 - x0, y1 - y0};
    }
  }
  return framing;
}

void SSaveLoadController::InitSaveLoad() {
  if (!GO_SaveLoad) return;
  // The flag goes up before the node is activated, so code run by the activation already sees it
  // raised.
  if (Singleton* s = Singleton::Get()) s->SetShowSaveLoadPopup(true);
  GO_SaveLoad->SetActive(true);
}

void SSaveLoadController::OnStoresRestored() {
  // A restore that arrives before Start needs nothing here, since Start builds the list itself.
  if (library_) (void)library_->BuildList();
}

int SSaveLoadController::GetSceneCount() const { return library_ ? library_->GetSceneCount() : 0; }

void SSaveLoadController::OnClickSceneAdd() {
  if (library_) library_->OnClickSceneAdd();
}

// A shown window is only asked to close; ExitSaveLoad then follows through on_hidden once it has
// shrunk away. With no shown window there is no such callback to wait for, so the controls are
// told directly.
void SSaveLoadController::OnClickSaveLoadExit() {
  auto* window = GO_SaveLoad ? GO_SaveLoad->GetComponent<SaveLoadWindow>() : nullptr;
  if (window && window->shown()) {
    window->OnClickClose();
  } else if (auto* controls = node() ? node()->GetComponent<SceneControls>() : nullptr) {
    controls->ExitSaveLoad();
  }
}

void SSaveLoadController::OnClickScrollReset() {
  // Tests slots_ and not library_, because slots can be present without a library.
  if (slots_) slots_->ScrollReset();
}

void SSaveLoadController::ScrollViewChanged() {
  if (slots_) slots_->ScrollViewChanged();
}

void SSaveLoadController::OnClickSceneLoad(int n) {
  // The slot number is passed on without a range check, here and in the other slot methods.
  if (library_) library_->Load(n);
}

void SSaveLoadController::OnClickSceneOverwrite(int n) {
  if (library_) library_->Overwrite(n);
}

void SSaveLoadController::OnClickSceneCopy(int n) {
  if (library_) library_->Copy(n);
}

void SSaveLoadController::OnClickSceneDelete(int n) {
  if (library_) library_->Delete(n);
}

void SSaveLoadController::CallbackEnterTitle(int n, const std::string& sText) {
  if (library_) library_->EnterTitle(n, sText);
}

// Reached from the dialog's accept, whereas OnClickSceneDelete comes from the slot's control; the
// library has a separate entry for each step.
void SSaveLoadController::SceneDelete(int iCurrentIndex) {
  if (library_) library_->SceneDelete(iCurrentIndex);
}

void SSaveLoadController::SaveData(int iCurrentSceneData, int iFlag) {
  if (library_) library_->SaveData(iCurrentSceneData, iFlag);
}

}  // namespace pennywhim
