/*
 * Runs the scene screen: it places things on a stage, puts a backdrop behind them and drives the
 * category panels, the avatar strip and the notices. The layout reader fills the node handles
 * first. Start then builds the stage, the backdrop, the drag handling and the strip on top of
 * them, so the methods test these for null and do little or nothing when one was not built. The
 * open category decides which panel shows and which kind a pick, a rename or a delete-all applies
 * to. Leaving the screen goes through one method, with the avatar index and the strip's scroll
 * place carried across in the Singleton.
 */
#include "scene/SceneController.h"

#include <algorithm>
#include <cmath>

#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "catalog/CatalogLoader.h"
#include "catalog/ScrollerController.h"
#include "platform/core/CanvasScaler.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/Texture.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/input/Clickable.h"
#include "platform/input/Input.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/input/PointerEvents.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/ScreenManager.h"
#include "platform/screen/TemplateInstantiator.h"
#include "platform/storage/Storage.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/ScrollView.h"
#include "records/RecordStore.h"
#include "scene/AvatarPicture.h"
#include "scene/ClearPlacement.h"
#include "scene/SceneControls.h"
#include "scene/StageHistory.h"
#include "scene/Trash.h"

namespace pennywhim {

namespace {

std::string Indexed(const char* name, int i) { return name + std::to_string(i); }

}  // namespace

// One layout field: its name and the handle it fills.
struct SceneController::Field {
  std::string name;
  // Exactly one of member, layer and array is set in an entry. Configure tests layer, then member,
  // and takes array for granted after that, so an entry with none of them would dereference a null
  // member pointer. The index counts only together with array.
  pw::NodeRef SceneController::*member = nullptr;
  pw::NodeRef StageLayers::*layer = nullptr;
  std::array<pw::NodeRef, iCategoryCount> SceneController::*array = nullptr;
  int index = 0;
};

// The table is built once, on the first call, and shared by all controllers. It holds member
// pointers rather than addresses, so it is tied to no single instance.
const std::vector<SceneController::Field>& SceneController::Fields() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> f;
    for (auto [name, layer] :
         std::initializer_list<std::pair<const char*, pw::NodeRef StageLayers::*>>{
             {"GO_Shadow", &StageLayers::GO_Shadow},
             {"GO_Avatar", &StageLayers::GO_Avatar},
             {"GO_Emoticon", &StageLayers::GO_Emoticon},
             {"GO_Etc", &StageLayers::GO_Etc},
             {"GO_Pet", &StageLayers::GO_Pet},
             {"GO_SpeechBubble", &StageLayers::GO_SpeechBubble},
             {"GO_Font", &StageLayers::GO_Font},
             {"GO_Drag", &StageLayers::GO_Drag}}) {
      f.push_back({name, nullptr, layer});
    }
    for (auto [name, member] :
         std::initializer_list<std::pair<const char*, pw::NodeRef SceneController::*>>{
             {"GO_CanvasBackground", &SceneController::canvas_background_},
             {"GO_Background", &SceneController::background_},
             {"GO_TrashArea", &SceneController::trash_area_},
             {"GO_MenuCategory", &SceneController::menu_category_},
             {"GO_Category_Items", &SceneController::category_items_},
             {"GO_AvatarShelf", &SceneController::avatar_shelf_},
             {"GO_Notice", &SceneController::notice_},
             {"Txt_Notice", &SceneController::notice_text_},
             {"GO_ButtonFullScreen", &SceneController::GO_ButtonFullScreen},
             {"GO_ButtonDelete", &SceneController::GO_ButtonDelete},
             {"GO_ButtonMenu", &SceneController::GO_ButtonMenu},
             {"GO_ButtonMirror", &SceneController::GO_ButtonMirror},
             {"GO_ButtonToggle", &SceneController::GO_ButtonToggle},
             {"GO_ButtonStudio", &SceneController::GO_ButtonStudio}}) {
      f.push_back({name, member});
    }
    // Two names for each category: i = 3 gives "GO_Category3" for the panel and "Img_Category3"
    // for its tab picture, both filling slot 3 of their arrays.
    for (int i = 0; i < iCategoryCount; ++i) {
      f.push_back({Indexed("GO_Category", i), nullptr, nullptr, &SceneController::GO_Category, i});
      f.push_back(
          {Indexed("Img_Category", i), nullptr, nullptr, &SceneController::Img_Category, i});
    }
    return f;
  }();
  return fields;
}

SceneController::SceneController() = default;
SceneController::~SceneController() = default;

// A key the table does not know is an error that names it, so a misspelt field cannot go
// unnoticed. A field the layout leaves out is no error: its handle stays empty, which is why the
// handles are tested before use. Fields read before an error keep their values.
pw::Status SceneController::Configure(pw::FieldReader& reader) {
  for (const auto& [key, value] : reader.json().items()) {
    if (key == "type") continue;
    const auto& fields = Fields();
    // The init-capture is needed because a structured binding such as key cannot be captured
    // directly by a lambda in C++17.
    auto field = std::find_if(fields.begin(), fields.end(),
                              [&name = key](const Field& f) { return f.name == name; });
    if (field == fields.end()) {
      return pw::MakeError(reader.where() + ": SceneController has no field '" + key + "'");
    }
    pw::NodeRef* target = field->layer    ? &(layers_.*(field->layer))
                          : field->member ? &(this->*(field->member))
                                          : &(this->*(field->array))[field->index];
    if (pw::Status st = reader.NodeReference(field->name.c_str(), *target); !st) return st;
  }
  return pw::Status::Ok();
}

// The names are what layouts bind to, so renaming one breaks the layouts that use it.
// OnClickAvatarSlot is published in the form without an argument, which takes its slot from the
// strip's selection. The strip's own handlers pass the slot number instead.
void SceneController::PublishCallbacks(pw::CallbackTable& table) {
  table.AddInt("OnClickCategory", [this](int c) { OnClickCategory(c); });
  table.Add("OnClickMirror", [this] { OnClickMirror(); });
  table.AddInt("OnClickBackground", [this](int i) { OnClickBackground(i); });
  table.AddInt("OnClickPreset", [this](int i) { OnClickPreset(i); });
  table.Add("OnClickAvatarSlot", [this] { OnClickAvatarSlot(); });
  table.Add("OnClickAvatarAdd", [this] { OnClickAvatarAdd(); });
  table.Add("AvatarDelete", [this] { AvatarDelete(); });
  table.Add("AvatarAddEdit", [this] { AvatarAddEdit(); });
  table.Add("Exit", [this] { Exit(); });
  table.Add("OnClickUndo", [this] { OnClickUndo(); });
  table.Add("OnClickRedo", [this] { OnClickRedo(); });
  table.Add("OnClickStory", [this] { OnClickStory(); });
}

SoundsController* SceneController::SC_Sounds() const { return SoundsController::OfScreen(node()); }

// Null when the layout has no trash area or the area carries no Trash component.
Trash* SceneController::T_Trash() const {
  return trash_area_ ? trash_area_->GetComponent<Trash>() : nullptr;
}

// The order matters: the limits and the proportion are read before the stage and the strip take
// them as options, and the strip exists before ShowCategory sets its paging. An early return
// leaves stage_ and backdrop_ empty and the reason in stage_error_, which ApplyBackground,
// ApplyPreset and LoadAvatar hand to their callers.
void SceneController::Start() {
  Singleton* s = Singleton::Get();
  pw::Services* sv = services();
  if (s) {
    if (pw::Device* device = s->services_of_app().device) {
      device->SetKeepAwake(true);
      device->SetMultiTouch(false);
      // Half a centimetre decides between a tap on a bubble and a drag of it.
      if (sv && sv->pointers) {
        // Dots per inch times half a centimetre over 2.54 centimetres per inch: at 160 dpi that is
        // 80 / 2.54 = 31.49, cut to 31 pixels.
        sv->pointers->set_drag_threshold(std::trunc(device->Dpi() * 0.5f / 2.54f));
        sv->pointers->set_multi_touch(false);
      }
    }
    s->PlayMusic();
    iMaxAvatarCount = s->GetMaxAvatarCount();
    iMaxItemCount = s->GetMaxItemCount();
    iSaveDataMax = s->GetAvatarSaveMax();
    if (pw::Engine* engine = s->services_of_app().engine) {
      const float k =
          pw::CanvasScaler(engine->output_width(), engine->output_height()).proportion();
      V_Proportion = {k, k};
    }
  }
  if (trash_area_) trash_area_->SetActive(false);
  if (notice_) notice_->SetActive(false);
  if (!sv || !sv->resources || !sv->templates) {
    stage_error_ = "no engine services";
    return;
  }
  auto tables = LoadSceneCatalogues(ResourceTableSource(*sv->resources));
  if (!tables) {
    stage_error_ = tables.error().message;
    return;
  }
  SD_Data = std::move(tables).value();
  StageOptions options;
  options.max_avatars = iMaxAvatarCount;
  options.max_items = iMaxItemCount;
  options.proportion = V_Proportion;
  // The stage gets this callback only when there is an engine. history_ is tested when the
  // callback runs, since it need not exist at the time the options are filled.
  if (pw::Engine* engine = s ? s->services_of_app().engine : nullptr)
    options.release_unused = [this, engine] {
      engine->renderer().Collect();
      if (history_) history_->LetGoOfHidden();
    };
  stage_ = std::make_unique<SceneStage>(*sv->resources, *sv->templates, SD_Data, layers_, options);
  // Set before anything can be placed, so that a new item gets its pointer events through Wire.
  stage_->wire_item = [this](pw::Node& item) { Wire(item); };
  // The backdrop keeps a reference to SD_Data[5], so SD_Data must not be reassigned or resized
  // while the backdrop lives. The table number is not the category number: backgrounds are table 5
  // but category 6.
  backdrop_ = std::make_unique<SceneBackground>(*sv->resources, *sv->templates, SD_Data[5],
                                                canvas_background_.get(), background_.get());
  // The category argument is ignored, because SelectedItem marks the background and the preset
  // list in one go.
  selected_item = [this](int) { SelectedItem(); };
  // What an untouched scene records is background 0, so that is what it shows from the start.
  (void)ApplyBackground(0);

  // A drag component the layout already put on this node is reused, and one is added only if there
  // is none.
  dd_ = node()->GetComponent<DragDropController>();
  if (!dd_) dd_ = &node()->AddComponent<DragDropController>();
  dd_->SetHost(this, *this, T_Trash());
  if (Trash* trash = T_Trash()) trash->on_delete_changed = [this](bool on) { DeleteIcon(on); };
  LoadAvatarList();
  ShowCategory(iCurrentCategory);
  StartSteps();
  // AvatarAddEdit left this place before going to the avatar maker. It is taken once and set back
  // to 0, so a later visit does not jump to it. Two frames means the second Update from here
  // applies it (2 to 1, then 1 to 0). A stored 0 is the start of the strip and needs no restoring.
  if (s && s->GetScrollX() != 0) {
    pending_scroll_ = s->GetScrollX();
    pending_frames_ = 2;
    s->SetScrollX(0);
  }
}

// Reuses the item's PointerEvents if it has one and replaces the four handlers on it, so wiring an
// item twice does not deliver an event twice. The handlers look at dd_ when an event arrives, not
// when the item is wired.
void SceneController::Wire(pw::Node& item) {
  auto* events = item.GetComponent<pw::PointerEvents>();
  if (!events) events = &item.AddComponent<pw::PointerEvents>();
  const pw::Trackable& me = *this;
  events->on_down = pw::PointerEvents::Bound(me, [this](const pw::PointerEventData& e) {
    if (dd_) dd_->OnPointerDown(e);
  });
  events->on_up = pw::PointerEvents::Bound(me, [this](const pw::PointerEventData& e) {
    if (dd_) dd_->OnPointerUp(e);
  });
  events->on_drag_begin = pw::PointerEvents::Bound(me, [this](const pw::PointerEventData& e) {
    if (dd_) dd_->OnDragBegin(e);
  });
  events->on_drag = pw::PointerEvents::Bound(me, [this](const pw::PointerEventData& e) {
    if (dd_) dd_->OnDrag(e);
  });
}

void SceneController::Update() {
  pw::Services* sv = services();
  StepsEachFrame();
  if (pending_frames_ > 0 && --pending_frames_ == 0) {
    // The strip has its size now; before, the scroll view would clamp the place back to 0.
    if (strip_) strip_->SetScrollFraction(pending_scroll_);
    pending_scroll_ = 0;
  }
  // Unscaled time is used, so the notice also runs out while game time is slowed or stopped.
  // ShowNotice sets the seconds this counts down.
  if (notice_ && notice_->active_self() && sv && sv->time) {
    notice_left_ -= sv->time->unscaled_delta();
    if (notice_left_ <= 0) notice_->SetActive(false);
  }
  // The back key belongs to the screen's controls (SceneControls) when the layout has them.
  if (node()->GetComponent<SceneControls>()) return;
  // Reached only without SceneControls, otherwise one press of the back key would be handled in
  // two places. A screen that is blocking touches ignores the key as well.
  if (!sv || !sv->input || !sv->input->KeyDown(pw::Key::Back)) return;
  Singleton* s = Singleton::Get();
  if (s && s->GetTouchBlocked()) return;
  Exit();
}

// The open category doubles as the stage kind. Only the kinds from emoticon to font are placed
// here: avatars come through OnClickAvatarSlot, and backgrounds and presets change the backdrop.
// The full test comes before the click sound, so a refused pick gets the limit notice and no
// click.
void SceneController::OnClickItem(int iClickedIndex) {
  const int kind = iCurrentCategory;
  if (!stage_ || kind < kKindEmoticon || kind > kKindFont) return;
  if (stage_->IsFull(kind)) {
    LimitItemMaxcount(iMaxItemCount);
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  auto placed = stage_->PlacePicked(kind, iClickedIndex, bMirrorToggle);
  if (placed) KeepInSight(**placed);
}

// Moves a newly placed thing out from under the item panel, the category menu and whatever is
// drawn over it. All rectangles are compared in world space, since the thing, the panels and the
// other layers have different parents. Only the final position is turned back into the layer's own
// coordinates.
void SceneController::KeepInSight(pw::Node& thing) {
  pw::Node* layer = thing.parent();
  if (!layer || !node()) return;
  const pw::Affine2 to_world = layer->WorldTransform();
  // A layer scaled to zero has no inverse, so the new position could not be expressed in it and
  // the thing stays where it was put.
  if (!to_world.Invertible()) return;
  auto world_rect = [](const pw::Node& n) { return n.WorldTransform().ApplyRect(n.LocalRect()); };
  std::vector<pw::RectF> covers;
  // A hidden panel covers nothing, so only panels visible in the hierarchy count.
  for (const pw::NodeRef* cover : {&category_items_, &menu_category_}) {
    if (*cover && (*cover)->active_in_hierarchy()) covers.push_back(world_rect(**cover));
  }
  // The stage's layers draw in their order, each thing over the ones before it in its layer, so
  // what can hide a new thing is in the layers after its own (stickers over a new bubble).
  std::vector<pw::RectF> above;
  if (pw::Node* stage = layer->parent()) {
    // Turns true at the thing's own layer, so that layer and the ones before it are skipped. For a
    // thing in the third of five layers, only the things in the fourth and fifth are collected.
    bool after = false;
    for (const auto& later : stage->children()) {
      if (later.get() == layer) {
        after = true;
        continue;
      }
      if (!after || !later->active_in_hierarchy()) continue;
      for (const auto& other : later->children())
        if (other->active_in_hierarchy()) above.push_back(world_rect(*other));
    }
  }
  const pw::Vec2 by =
      MoveClearOf(world_rect(thing), covers, world_rect(*node()), kClearMargin, above);
  if (by.x == 0 && by.y == 0) return;
  const pw::Vec2 world = thing.WorldPosition() + by;
  // With a layer at (100, 50) and scale 2, the world point (140, 90) becomes (20, 20) in the
  // layer. The depth (z) is kept, since the shift is only in the plane.
  const pw::Vec2 local = to_world.Inverse().Apply(world);
  thing.SetLocalPosition({local.x, local.y, thing.LocalPosition().z});
}

// A tap on the tab that is already open scrolls its list back to the start instead of opening it
// again. A number out of range is dropped before the click sound.
void SceneController::OnClickCategory(int iClickedCategory) {
  if (iClickedCategory < 0 || iClickedCategory >= iCategoryCount) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (iClickedCategory == iCurrentCategory) {
    ScrollReset(iClickedCategory);
    return;
  }
  ShowCategory(iClickedCategory);
  if (selected_item) selected_item(iCurrentCategory);
  if (GO_ButtonDelete && services()) {
    if (auto* image = GO_ButtonDelete->GetComponent<pw::Image>()) {
      // Categories 6 and 7 are the backgrounds and the presets, which are not things placed on the
      // stage, so the delete button takes the other picture there.
      const bool none = iClickedCategory == 6 || iClickedCategory == 7;
      if (auto sprite = services()->resources->LoadSprite("UI/UI", none ? "060" : "061")) {
        image->sprite = *sprite;
      }
    }
  }
}

// Goes back to the avatar category without the click sound, and without the scroll reset a tap on
// an open tab would cause.
void SceneController::ResetCategory() {
  ShowCategory(0);
  if (selected_item) selected_item(0);
}

// Searches the panel's tree depth first with its own stack and returns the first ScrollView it
// meets. A node is tested before its children, and the last child is taken from the stack first,
// so with several scroll views side by side the later one wins.
pw::ScrollView* SceneController::PanelScroll(int category) const {
  if (category < 0 || category >= iCategoryCount || !GO_Category[category]) return nullptr;
  std::vector<pw::Node*> open{GO_Category[category].get()};
  while (!open.empty()) {
    pw::Node* n = open.back();
    open.pop_back();
    if (auto* scroll = n->GetComponent<pw::ScrollView>()) return scroll;
    for (const auto& child : n->children()) open.push_back(child.get());
  }
  return nullptr;
}

void SceneController::ScrollReset(int category) {
  pw::ScrollView* scroll = PanelScroll(category);
  if (!scroll || !services() || !services()->tasks) return;
  // A running reset is stopped first, or after two quick taps two tasks would both be writing the
  // scroll position.
  services()->tasks->Stop(*this, "ScrollReset");
  services()->tasks->Start(*this, "ScrollReset", ScrollResetTask(pw::Ref<pw::ScrollView>(scroll)));
}

pw::Task SceneController::ScrollResetTask(pw::Ref<pw::ScrollView> scroll) {
  // A straight line from where the view is to the start over 0.2 s of frame time, then exactly
  // the start. The start is the list's first row: its left edge and its top (normalised y 1; y 0
  // would be the end of these lists, which scroll up and down).
  const pw::Vec2 from = scroll->normalized_position();
  const pw::Vec2 start{0, 1};
  double t = 0;
  while (scroll && t < kScrollResetSeconds) {
    co_await pw::NextFrame();
    // The scroll view or the services may have gone while the task was waiting for the frame, so
    // both are tested again before they are used.
    if (!scroll || !services() || !services()->time) co_return;
    t += services()->time->delta();
    // From y = 0.2 after 0.05 s, k is 0.25 and y becomes 0.2 * 0.75 + 1 * 0.25 = 0.4. The cap at 1
    // keeps a long last frame from running past the start.
    const float k = static_cast<float>(std::min(1.0, t / kScrollResetSeconds));
    scroll->SetNormalizedPosition(from * (1.0f - k) + start * k);
  }
  if (scroll) scroll->SetNormalizedPosition(start);
}

// Only switches what is visible and makes no sound, so Start and ResetCategory can use it as well
// as a tap. A missing panel or tab picture is skipped without affecting the others.
void SceneController::ShowCategory(int category) {
  iCurrentCategory = category;
  // Paging is on only while the avatar category, the one the strip belongs to, is open.
  if (strip_) strip_->SetPaging(category == 0);
  for (int c = 0; c < iCategoryCount; ++c) {
    if (GO_Category[c]) GO_Category[c]->SetActive(c == category);
    if (!Img_Category[c]) continue;
    if (auto* image = Img_Category[c]->GetComponent<pw::Image>(); image && services()) {
      // The tab pictures come in pairs from 42 on, the plain one first and the selected one after
      // it. Category 3 gives 42 + 6 = 48, or 49 when open, and the name is padded to three digits:
      // "048" or "049".
      const int number = 42 + 2 * c + (c == category ? 1 : 0);
      char name[8];
      std::snprintf(name, sizeof name, "%03d", number);
      if (auto sprite = services()->resources->LoadSprite("UI/UI", name)) image->sprite = *sprite;
    }
  }
}

void SceneController::OnClickMirror() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // The flag is handed over when a thing is placed, so it affects later picks and avatars and
  // leaves those already on the stage alone. It flips even if the button's picture cannot be
  // changed.
  bMirrorToggle = !bMirrorToggle;
  if (!GO_ButtonMirror || !services()) return;
  if (auto* image = GO_ButtonMirror->GetComponent<pw::Image>()) {
    if (auto sprite = services()->resources->LoadSprite("UI/UI", bMirrorToggle ? "059" : "058")) {
      image->sprite = *sprite;
    }
  }
}

void SceneController::OnClickBackground(int iClickedIndex) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  (void)ApplyBackground(iClickedIndex);
}

void SceneController::OnClickPreset(int iClickedIndex) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  (void)ApplyPreset(iClickedIndex);
}

pw::Status SceneController::ApplyBackground(int iClickedIndex) {
  if (!backdrop_) return pw::MakeError(stage_error_);
  pw::Status st = backdrop_->ApplyBackground(iClickedIndex);
  // The marks are refreshed after a failure too. They are read back from the backdrop and not from
  // the clicked index, so they show what is really on the stage.
  SelectedItem();
  return st;
}

pw::Status SceneController::ApplyPreset(int iClickedIndex) {
  if (!backdrop_) return pw::MakeError(stage_error_);
  pw::Status st = backdrop_->ApplyPreset(iClickedIndex);
  SelectedItem();
  return st;
}

// False means either that there is no backdrop at all or that the saved choice could not be shown
// and background 0 took its place.
bool SceneController::ApplySavedBackdrop(int iPresetIndex, int iBackgroundIndex) {
  if (!backdrop_) return false;
  const bool shown = backdrop_->ApplySaved(iPresetIndex, iBackgroundIndex);
  SelectedItem();
  return shown;
}

// Marks the active entry in the background and preset lists from the indices in use. With
// background 4 and preset -1, entry 4 is marked in SR_SceneG and the mark in SR_SceneH is cleared.
// A list that is not in the layout is skipped.
void SceneController::SelectedItem() {
  struct Mark {
    int category;
    const char* list;
    int index;
  };
  for (const Mark& m :
       {Mark{6, "SR_SceneG", GetBackgroundIndex()}, Mark{7, "SR_SceneH", GetPresetIndex()}}) {
    pw::Node* panel = GO_Category[m.category].get();
    auto* list = panel ? panel->FindChild<ScrollerController>(m.list) : nullptr;
    const int index = m.index;
    if (!list) continue;
    if (index >= 0) {
      list->OnCheckSelected(index);
    } else {
      list->OnClearSelected();
    }
  }
}

void SceneController::Exit() { Go(0); }

// The before_leave hook runs first, while the stage is still whole. The load state must be set
// before the loading screen is requested, as it tells where to go next: Exit passes 0 and
// AvatarAddEdit passes 2.
void SceneController::Go(int load_state) {
  if (before_leave) before_leave();
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (Singleton* s = Singleton::Get()) s->SetLoadState(load_state);
  if (services() && services()->screens) services()->screens->Load("03.Loading");
}

void SceneController::ChangeItemsName() {
  // Not every category is a stage kind: those from kKindCount on have nothing to rename and are
  // skipped.
  if (stage_ && iCurrentCategory >= 0 && iCurrentCategory < kKindCount) {
    stage_->Rename(iCurrentCategory);
  }
}

// Empties the category open at the moment of the call and asks nothing itself, so the question
// must come before it.
void SceneController::DeleteAllItems() {
  if (stage_) stage_->DeleteAllItems(iCurrentCategory);
}

void SceneController::ShowButton(bool bFlag) {
  for (pw::NodeRef* b : {&GO_ButtonFullScreen, &GO_ButtonDelete, &GO_ButtonMenu, &GO_ButtonMirror,
                         &GO_ButtonToggle, &GO_ButtonStudio}) {
    if (*b) (*b)->SetActive(bFlag);
  }
  step_buttons_.SetShown(bFlag);
}

// Starts a drag: hides the controls, lifts the thing into the drag layer and shows the trash. Each
// call needs a DragEnd or, if the thing is lost, a DragLost after it, otherwise the buttons and
// panels stay hidden.
void SceneController::DragBegin(pw::Node& GO_Icon) {
  ShowButton(false);
  // Must be read before SetParent, which gives the thing a new place among the drag layer's
  // children.
  iItemLayout = GO_Icon.sibling_index();
  if (layers_.GO_Drag) (void)GO_Icon.SetParent(layers_.GO_Drag.get());
  if (menu_category_) menu_category_->SetActive(false);
  if (category_items_) category_items_->SetActive(false);
  // A delete mark left over from an earlier drag would otherwise remove this thing when it is let
  // go.
  bDelete = false;
  if (trash_area_) trash_area_->SetActive(true);
}

void SceneController::DragEnd(pw::Node& GO_Icon, bool bSpeechBubbleEdit) {
  ShowButton(true);
  // The thing goes back under its own layer at the index it had, so dragging does not change what
  // is drawn over what: the third of five things is the third again.
  if (pw::Node* layer = stage_ ? stage_->LayerFor(GO_Icon) : nullptr) {
    (void)GO_Icon.SetParent(layer);
    if (iItemLayout >= 0) (void)GO_Icon.SetSiblingIndex(iItemLayout);
  }
  iItemLayout = -1;
  bool deleted = false;
  if (bDelete && stage_) {
    if (SoundsController* sounds = SC_Sounds()) sounds->PlayDelete();
    deleted = stage_->RemoveItem(GO_Icon);
    if (!deleted) GO_Icon.Destroy();
    bDelete = false;
  }
  if (menu_category_) menu_category_->SetActive(true);
  if (category_items_) category_items_->SetActive(true);
  if (trash_area_) trash_area_->SetActive(false);
  if (bSpeechBubbleEdit && !deleted) {
    for (const auto& child : GO_Icon.children()) {
      if (auto* field = child->GetComponent<pw::InputField>()) {
        field->SetInteractable(true);
        field->Activate();
        break;
      }
    }
  }
}

// Ends a drag without a thing to put back or delete, so it only restores the controls and clears
// the drag's state. What DragBegin hides or shows has to be undone both here and in DragEnd.
void SceneController::DragLost() {
  ShowButton(true);
  iItemLayout = -1;
  bDelete = false;
  if (menu_category_) menu_category_->SetActive(true);
  if (category_items_) category_items_->SetActive(true);
  if (trash_area_) trash_area_->SetActive(false);
}

pw::Status SceneController::LoadAvatar(const SSaveData& SSD_Data, int iIndex) {
  if (!stage_) return pw::MakeError(stage_error_);
  // Pictures and positions are parallel lists, so the index has to exist in all three: a record
  // with three pictures but only two x values has no avatar 2. An empty picture entry is refused
  // in the same way.
  if (iIndex < 0 || iIndex >= static_cast<int>(SSD_Data.SAvatarImage.size()) ||
      iIndex >= static_cast<int>(SSD_Data.iAvatarX.size()) ||
      iIndex >= static_cast<int>(SSD_Data.iAvatarY.size()) || !SSD_Data.SAvatarImage[iIndex]) {
    (void)stage_->LoadAvatarPicture(nullptr, "", 0, 0);  // takes the flags back
    return pw::MakeError("no avatar " + std::to_string(iIndex) + " in the record");
  }
  auto picture = DecodeAvatarPicture(*SSD_Data.SAvatarImage[iIndex]);
  // Stays null when the picture cannot be decoded. The stage is called either way, and its result
  // decides what the caller gets.
  std::shared_ptr<const pw::Sprite> sprite;
  if (picture) {
    sprite = AvatarPictureSprite(std::move(picture).value(), *SSD_Data.SAvatarImage[iIndex]);
  }
  auto built = stage_->LoadAvatarPicture(sprite, "SceneImage" + std::to_string(iIndex),
                                         SSD_Data.iAvatarX[iIndex], SSD_Data.iAvatarY[iIndex]);
  if (!built) return built.error();
  return pw::Status::Ok();
}

// The scroll view is looked for on the shelf's direct parent, so the layout must keep the shelf
// immediately under it.
pw::ScrollView* SceneController::StripScroll() const {
  pw::Node* view = avatar_shelf_ ? avatar_shelf_->parent() : nullptr;
  return view ? view->GetComponent<pw::ScrollView>() : nullptr;
}

void SceneController::LoadAvatarList() {
  pw::ScrollView* scroll = StripScroll();
  if (!scroll || !services()) return;
  // Held in a member because the strip is given a reference to it and goes on working after this
  // method returns.
  storage_ = std::make_unique<pw::Storage>(pw::Storage::DefaultRoot());
  AvatarStrip::Handlers handlers;
  handlers.slot = [this](int k) { OnClickAvatarSlot(k); };
  handlers.remove = [this](int k) { OnClickAvatarDelete(k); };
  handlers.copy = [this](int k) { OnClickAvatarCopy(k); };
  handlers.edit = [this](int k) { OnClickAvatarEdit(k); };
  AvatarStrip::Options options;
  options.proportion = V_Proportion;
  // The inverse of the proportion: 0.5 gives 2 pixels for each unit. A proportion of 0 falls back
  // to 1 instead of dividing by zero.
  options.pixels_per_unit = V_Proportion.x > 0 ? 1 / V_Proportion.x : 1;
  options.iSaveDataMax = iSaveDataMax;
  auto strip = AvatarStrip::Create(*services(), *scroll, *storage_, std::move(handlers), options);
  // A strip that cannot be made leaves strip_ empty and the stage working, only without the user's
  // avatars to choose from.
  if (!strip) {
    stage_error_ = strip.error().message;
    return;
  }
  strip_ = std::move(strip).value();
  (void)strip_->LoadAvatarList();
}

void SceneController::OnStoresRestored() {
  if (strip_) (void)strip_->LoadAvatarList();
}

float SceneController::AvatarScrollFraction() const {
  return strip_ ? strip_->ScrollFraction() : 0.0f;
}

// Uses the slot the strip has selected and does nothing when none is.
void SceneController::OnClickAvatarSlot() {
  if (!strip_) return;
  if (auto k = strip_->slots().SelectedIndex()) OnClickAvatarSlot(*k);
}

// The gate in front of each action on a slot, and more than a test: if the record is gone it tells
// the user and takes the slot out of the strip. After true the strip is known to exist and k to be
// in range, which OnClickAvatarCopy relies on when it uses strip_ untested.
bool SceneController::AvatarFileThere(int k) {
  if (!strip_) return false;
  if (k >= 0 && k < strip_->iAvatarCount() && strip_->RecordExists(k)) return true;
  if (questions_) questions_->AvatarFileError();
  AvatarListDelete(k);
  return false;
}

void SceneController::OnClickAvatarSlot(int k) {
  if (!stage_ || !strip_) return;
  // A full stage is reported before the file is looked at, so no picture is read and decoded in
  // vain.
  if (stage_->IsFull(kKindAvatar)) {
    LimitAvatarMaxcount(iMaxAvatarCount);
    return;
  }
  if (!AvatarFileThere(k)) return;
  // The picture is read now: a slot far down the strip holds none until it is shown.
  auto record = strip_->store().Read(k);
  auto bitmap = record ? DecodeAvatarPicture(record->SAvatarImage)
                       : pw::Result<pw::Bitmap>(pw::MakeError("unreadable"));
  if (!bitmap) {
    if (questions_) questions_->AvatarFileError();
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  const bool new_style = record->bAvatarNew;
  auto sprite = AvatarPictureSprite(std::move(bitmap).value(), std::move(record->SAvatarImage));
  (void)stage_->PlaceAvatar(sprite, "AvatarImage" + std::to_string(k), new_style, bMirrorToggle);
}

void SceneController::OnClickAvatarAdd() {
  if (!strip_) return;
  // Counts the stored avatars against the save limit, which is separate from the limit of avatars
  // on the stage.
  if (strip_->iAvatarCount() >= iSaveDataMax) {
    if (questions_) questions_->AvatarAddFull();
    if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // An index equal to the count stands for a new avatar: with four stored, 0 to 3 are existing
  // ones and 4 is the new one. AvatarAddEdit tells the two cases apart by this.
  if (Singleton* s = Singleton::Get()) s->SetAvatarEdit(strip_->iAvatarCount());
  // Without a dialog there is no one to ask.
  if (questions_) {
    questions_->AvatarAdd(StageUnsaved());
  } else {
    AvatarAddEdit();
  }
}

void SceneController::OnClickAvatarEdit(int k) {
  if (!AvatarFileThere(k)) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (Singleton* s = Singleton::Get()) s->SetAvatarEdit(k);
  if (questions_) {
    questions_->AvatarEdit(StageUnsaved());
  } else {
    AvatarAddEdit();
  }
}

void SceneController::OnClickAvatarDelete(int k) {
  if (!AvatarFileThere(k)) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // The slot is remembered in the Singleton because the answer comes later, and AvatarDelete takes
  // no argument.
  if (Singleton* s = Singleton::Get()) s->SetAvatarEdit(k);
  // Deleting waits for the user's yes (AvatarDelete), also when no dialog is listening.
  if (questions_) questions_->AvatarDelete();
}

void SceneController::OnClickAvatarCopy(int k) {
  if (!AvatarFileThere(k)) return;
  // Checked before anything is copied; the same message with false serves for a full strip and for
  // a copy that failed.
  if (strip_->IsFull()) {
    if (questions_) questions_->AvatarCopy(false);
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (pw::Status st = strip_->Copy(k); !st) {
    // The strip was listed again from the store; the user learns the copy was not made.
    if (questions_) questions_->AvatarCopy(false);
    return;
  }
  if (questions_) questions_->AvatarCopy(true);
}

void SceneController::AvatarDelete() {
  const Singleton* s = Singleton::Get();
  if (!strip_ || !s) return;
  const int k = s->GetAvatarEdit();
  // Checked again, since the list may have changed between the question and the answer. It also
  // refuses the index for a new avatar, which equals the count.
  if (k < 0 || k >= strip_->iAvatarCount()) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayDelete();
  if (pw::Status st = strip_->Delete(k); !st && questions_) questions_->AvatarFileError();
}

// Takes a slot out without a question or a sound. AvatarFileThere uses it for a record that is
// already gone, while AvatarDelete handles a deletion the user confirmed.
void SceneController::AvatarListDelete(int iClickedIndex) {
  if (strip_) strip_->AvatarListDelete(iClickedIndex);
}

void SceneController::AvatarAddEdit() {
  Singleton* s = Singleton::Get();
  if (!s) return;
  // The place is kept only when an existing avatar is edited, so that Start can return to it. For
  // a new avatar the index equals the count and nothing is stored. It has to happen before Go
  // leaves the screen.
  if (strip_ && s->GetAvatarEdit() != strip_->iAvatarCount()) {
    s->SetScrollX(AvatarScrollFraction());
  }
  Go(2);
}

// When notices_ is set it takes over completely, sound included. Otherwise the screen's own notice
// shows the text with the number added at its end, or the number alone if no texts are available.
void SceneController::LimitItemMaxcount(int iMaxCount) {
  if (notices_) return notices_->LimitItemMaxcount(iMaxCount);
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  const Singleton* s = Singleton::Get();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  ShowNotice((texts ? texts->Get(s->GetLanguage(), "stage_item_limit") : std::string("")) +
             std::to_string(iMaxCount));
}

// Works like LimitItemMaxcount, with the avatar text and the limit of avatars on the stage.
void SceneController::LimitAvatarMaxcount(int iMaxCount) {
  if (notices_) return notices_->LimitAvatarMaxcount(iMaxCount);
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  const Singleton* s = Singleton::Get();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  ShowNotice((texts ? texts->Get(s->GetLanguage(), "stage_avatar_limit") : std::string("")) +
             std::to_string(iMaxCount));
}

// A notice shown while another is still up replaces its text and starts the time afresh. Update
// hides it when the time has run out.
void SceneController::ShowNotice(const std::string& text) {
  SetText(notice_text_, text);
  if (notice_) notice_->SetActive(true);
  notice_left_ = kNoticeSeconds;
}

}  // namespace pennywhim
