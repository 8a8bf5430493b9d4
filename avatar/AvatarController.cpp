/*
 * Runs the avatar screen: binds layout nodes, answers the button callbacks and keeps tabs, lists
 * and buttons in step with the avatar on the rig. Configure must bind the nodes before Enter loads
 * the tables, builds the painter and dresser, restores a saved avatar and sets entered_, which
 * lets Update work. Clicks go through iCurrentCategory and iColorTab to the dresser or painter,
 * which are given the same look_ that the toggles here edit. List marks are worked out again from
 * the rig and look_, not stored. Leaving goes through GoScene or Exit, and OnDestroy makes the
 * last autosave call.
 */
#include "avatar/AvatarController.h"

#include <algorithm>
#include <functional>
#include <set>

#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "app/TutorialController.h"
#include "app/WindowController.h"
#include "avatar/AvatarCategories.h"
#include "avatar/AvatarDialog.h"
#include "avatar/AvatarHistory.h"
#include "avatar/AvatarRecord.h"
#include "avatar/AvatarSaver.h"
#include "catalog/ScrollerController.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/ScreenManager.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/widgets/ScrollView.h"

namespace pennywhim {
namespace {

// The layout's node fields: the name the template gives and where the reference goes. Said once
// here, so the reader binds them and refuses any other name.
struct NodeField {
  std::string name;
  // A function rather than a member pointer, because many targets are array elements and the
  // lambda has to carry the index.
  std::function<pw::NodeRef&(AvatarController&)> ref;
};

// Turns the member's name into the template's field name, so the two cannot drift apart. GO_Avatar
// is spelled out in the table because its member is called GO_AvatarRoot.
#define PW_FIELD(member)                                                   \
  NodeField {                                                              \
#member, [](AvatarController & c) -> pw::NodeRef& { return c.member; } \
  }

// Built on the first call and shared by FieldNames and Configure, so the names offered and the
// names accepted are the same set. A new node needs one entry here.
const std::vector<NodeField>& Fields() {
  static const std::vector<NodeField> kFields = [] {
    std::vector<NodeField> f = {
        {"GO_Avatar", [](AvatarController& c) -> pw::NodeRef& { return c.GO_AvatarRoot; }},
        PW_FIELD(GO_ButtonDelete),
        PW_FIELD(GO_ButtonLayer),
        PW_FIELD(GO_ButtonMirror),
        PW_FIELD(GO_ButtonDarkMode),
        PW_FIELD(GO_MenuPanel),
        PW_FIELD(GO_SubMenu),
        PW_FIELD(Txt_Init),
        PW_FIELD(Txt_Settings),
        PW_FIELD(Txt_Tutorial),
        PW_FIELD(Txt_MoreApps),
        PW_FIELD(Txt_Exit),
        PW_FIELD(Img_Background),
        PW_FIELD(GO_BannerAds),
        PW_FIELD(GO_WindowSetting),
        PW_FIELD(GO_WindowTutorial),
        PW_FIELD(GO_WindowMoreApps),
        PW_FIELD(GO_WindowInfo),
        PW_FIELD(GO_WindowColor),
    };
    // Two fields for each category, named by its letter: category 0 has the letter A, so
    // Img_CategoryA binds Img_Category[0] and GO_CategoryA binds GO_Category[0]. The index is
    // captured by value since the lambda outlives the loop.
    for (int c = 0; c < kAvatarCategoryCount; ++c) {
      const std::string letter(1, AvatarCategoryLetter(c));
      f.push_back({"Img_Category" + letter,
                   [c](AvatarController& a) -> pw::NodeRef& { return a.Img_Category[c]; }});
      f.push_back({"GO_Category" + letter,
                   [c](AvatarController& a) -> pw::NodeRef& { return a.GO_Category[c]; }});
    }
    // The order is the colour tab number and the index into the three node arrays, so it must not
    // be rearranged alone. For t = 1 the fields are GO_CategoryColorHair, Img_ColorHairTab and
    // Img_HairC.
    static constexpr const char* kPalettes[] = {"Skin", "Hair", "Eye", "EyeM", "FaceM", "MouthM"};
    for (int t = 0; t < kPaletteCount; ++t) {
      const std::string p = kPalettes[t];
      f.push_back({"GO_CategoryColor" + p,
                   [t](AvatarController& a) -> pw::NodeRef& { return a.GO_CategoryColor[t]; }});
      f.push_back({"Img_Color" + p + "Tab",
                   [t](AvatarController& a) -> pw::NodeRef& { return a.Img_ColorTab[t]; }});
      f.push_back({"Img_" + p + "C",
                   [t](AvatarController& a) -> pw::NodeRef& { return a.Img_ColorIcon[t]; }});
    }
    return f;
  }();
  return kFields;
}

#undef PW_FIELD

// The order of the starting avatar's items, and so of the reset (each item 0).
constexpr std::array<int, 7> kStartingItems = {
    kPantsCategoryL, kShirtCategoryI, kCategoryHairFront, kCategoryFace,
    kCategoryMouth,  kCategoryEyes,   kCategoryEyebrows};
// Hidden by the reset.
constexpr std::array<int, 11> kResetHidden = {
    kCategoryFaceAdornment, kCategoryHairBack, kCategoryHairAdd, kCategoryTail,
    kCategoryWings,         kCategorySocks,    kCategoryShoes,   kCategoryNecklace,
    kCategoryEarring,       kCategoryGlasses,  kCategoryHat};

// The side menu's captions, in the order of the screen's caption nodes.
constexpr const char* kMenuCaptionKeys[] = {"avatar_menu_reset", "avatar_menu_settings",
                                            "avatar_menu_tutorial", "avatar_menu_more_games",
                                            "avatar_menu_leave_game"};

}  // namespace

// The side menu gets the addresses of the node references because they are still unbound here;
// Configure fills them later. Its click callback captures this, so the controller has to stay at
// one address.
AvatarController::AvatarController()
    : side_menu_(
          {&GO_MenuPanel, &GO_SubMenu, &GO_WindowSetting, &GO_WindowTutorial, &GO_WindowMoreApps},
          {&Txt_Init, &Txt_Settings, &Txt_Tutorial, &Txt_MoreApps, &Txt_Exit}, kMenuCaptionKeys,
          [this] { PlayClick(); }) {}
AvatarController::~AvatarController() = default;

std::vector<std::string> AvatarController::FieldNames() {
  std::vector<std::string> names;
  for (const auto& f : Fields()) names.push_back(f.name);
  return names;
}

// Checks every key before binding anything, so a misspelt field is refused while all references
// are still untouched. The key "type" is let through because it is not a node field. A binding
// that fails stops the loop and leaves the earlier references bound.
pw::Status AvatarController::Configure(pw::FieldReader& reader) {
  std::set<std::string, std::less<>> known;
  for (const auto& f : Fields()) known.insert(f.name);
  for (const auto& [key, value] : reader.json().items()) {
    if (key != "type" && !known.contains(key)) {
      return pw::MakeError(reader.where() + ": unknown field \"" + key + "\"");
    }
  }
  for (const auto& f : Fields()) {
    if (pw::Status st = reader.NodeReference(f.name.c_str(), f.ref(*this)); !st) return st;
  }
  return pw::Status::Ok();
}

// The first argument of each entry is the name a callback is found by, so renaming a method must
// leave the string alone. The lambdas hold this and may run only while the controller lives.
void AvatarController::PublishCallbacks(pw::CallbackTable& t) {
  t.Add("OnClickMirror", [this] { OnClickMirror(); });
  t.Add("OnClickLayer", [this] { OnClickLayer(); });
  t.Add("OnClickDelete", [this] { OnClickDelete(); });
  t.Add("OnClickColor", [this] { OnClickColor(); });
  t.AddInt("OnClickColorTab", [this](int tab) { OnClickColorTab(tab); });
  t.AddInt("OnClickCategory", [this](int category) { OnClickCategory(category); });
  side_menu_.Publish(t);
  t.Add("OnClickInit", [this] { OnClickInit(); });
  t.Add("OnClickExit", [this] { OnClickExit(); });
  t.Add("OnClickDarkMode", [this] { OnClickDarkMode(); });
  t.Add("OnClickScene", [this] { OnClickScene(); });
  t.AddInt("OnClickItem", [this](int index) { OnClickItem(index); });
  t.AddInt("OnClickColorItem", [this](int index) { OnClickColorItem(index); });
  t.Add("OnClickUndo", [this] { OnClickUndo(); });
  t.Add("OnClickRedo", [this] { OnClickRedo(); });
  t.Add("OnClickDice", [this] { OnClickDice(); });
}

Singleton* AvatarController::S_Singleton() const { return Singleton::Get(); }

// Looked up on first use and tried again on later calls while nothing is found. It may return
// null, so callers test the result before playing a sound.
SoundsController* AvatarController::SC_Sounds() {
  if (!sounds_) sounds_ = SoundsController::OfScreen(node());
  return sounds_.get();
}

void AvatarController::PlayClick() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
}

// Null for an index out of range, a node that is not bound or a node without a ScrollerController;
// callers treat all three as having no list to mark.
ScrollerController* AvatarController::CategoryList(int category) const {
  if (category < 0 || category >= kAvatarCategoryCount) return nullptr;
  pw::Node* n = GO_Category[static_cast<std::size_t>(category)].get();
  return n ? n->GetComponent<ScrollerController>() : nullptr;
}

ScrollerController* AvatarController::ColorList(int tab) const {
  if (tab < 0 || tab >= kPaletteCount) return nullptr;
  pw::Node* n = GO_CategoryColor[static_cast<std::size_t>(tab)].get();
  return n ? n->GetComponent<ScrollerController>() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Entering

void AvatarController::Start() { Enter(); }

// The order matters: tables and rig first, then the default look and buttons, then the saved
// avatar, and last the parts that follow changes to it. The early return on a load failure leaves
// entered_ false, so Update stays idle, and the click handlers rely on their own null checks.
void AvatarController::Enter() {
  Singleton* s = S_Singleton();
  if (s) {
    if (pw::Device* device = s->services_of_app().device) {
      device->SetKeepAwake(true);
      device->SetMultiTouch(false);
      // Dots per inch divided by 2.54 gives dots per centimetre. At 160 dpi, 160 * 0.5 / 2.54 is
      // about 31.5, which the cast cuts to 31.
      if (services() && services()->pointers) {
        // Half a centimetre, in whole pixels.
        services()->pointers->set_drag_threshold(
            static_cast<float>(static_cast<int>(device->Dpi() * 0.5f / 2.54f)));
      }
    }
    s->PlayMusic();
  }
  for (const pw::NodeRef* window : {&GO_WindowSetting, &GO_WindowTutorial, &GO_WindowMoreApps,
                                    &GO_WindowInfo, &GO_WindowColor, &GO_MenuPanel, &GO_SubMenu}) {
    pw::Node* n = window->get();
    // A window opened before the screen's first frame stays open: hiding its node behind its
    // controller's back would leave its flag up with nothing to lower it.
    auto* controller = n ? n->GetComponent<WindowController>() : nullptr;
    if (n && !(controller && controller->shown())) n->SetActive(false);
  }
  // Brings the menu and the colour toggle back to closed, to match the windows hidden above; a
  // stale toggle would make the first colour click close instead of open.
  side_menu_.Close();
  bColorToggle = false;

  if (!LoadTables()) return;
  // Assigned in place after LoadTables has handed look_ to the painter and dresser, so they and
  // this class go on working with one object.
  look_ = AvatarLook{};
  iCurrentCategory = 0;
  iColorTab = 0;

  ShowDarkMode(s && s->GetDarkMode());
  if (pw::Node* banner = GO_BannerAds.get()) banner->SetActive(false);
  // The lift is added to the position the rig already has, so a second run on the same rig would
  // raise it again.
  if (pw::Node* rig = rig_.root()) {
    pw::Vec3 p = rig->LocalPosition();
    p.y += kAvatarLift;
    rig->SetLocalPosition(p);
  }
  ShowFirstVisitTutorial();
  // The starting avatar is the rig template's own; the lists and buttons follow category 0.
  for (int c = 0; c < kAvatarCategoryCount; ++c) {
    if (pw::Node* list = GO_Category[static_cast<std::size_t>(c)].get()) list->SetActive(c == 0);
    SetAtlasSprite(Img_Category[static_cast<std::size_t>(c)], TabSprite(c, c == 0));
  }
  ShowCategoryButtons(0);
  SetAtlasSprite(GO_ButtonMirror, kMirrorOff);
  ShowColorList(0);
  // Needs the dresser from LoadTables, and comes before SelectedItem so that the mark falls on the
  // restored item rather than the template's.
  LoadAvatar();
  entered_ = true;
  SelectedItem();
  // History and autosave start only now, when the avatar is fully dressed, so that loading it does
  // not count as an edit.
  StartHistory();
  autosave_ = AvatarAutosave::Begin(*this);
}

// On failure the reason is left in load_error_ and the result is false. The painter and dresser
// are built only after the catalogues are read and the rig is bound, so a first load that fails
// leaves both null.
bool AvatarController::LoadTables() {
  if (!services() || !services()->resources) {
    load_error_ = "no resources";
    return false;
  }
  pw::Resources& resources = *services()->resources;
  auto tables = LoadAvatarCatalogues(ResourceTableSource(resources));
  if (!tables) {
    load_error_ = tables.error().message;
    return false;
  }
  // Moved into the member first, because the painter and dresser below are given parts of data_
  // and not of the local result.
  data_ = std::move(tables).value();
  pw::Node* rig = GO_AvatarRoot.get();
  if (!rig) {
    load_error_ = "the layout names no \"GO_Avatar\"";
    return false;
  }
  if (pw::Status st = rig_.Bind(*rig, resources); !st) {
    load_error_ = st.error().message;
    return false;
  }
  // The painter must exist before the dresser, which takes it as an argument.
  painter_ = std::make_unique<AvatarPainter>(rig_, data_.palettes, look_);
  dresser_ = std::make_unique<AvatarDresser>(rig_, *painter_, data_.avatar, look_);
  return true;
}

void AvatarController::ShowFirstVisitTutorial() {
  pw::Node* window = GO_WindowTutorial.get();
  if (auto* tutorial = window ? window->GetComponent<TutorialController>() : nullptr) {
    tutorial->OpenOnFirstVisit();
    return;
  }
  // A layout without the tutorial still records the first visit.
  if (Singleton* s = S_Singleton(); s && s->GetATutorial()) s->SetATutorial(false);
}

void AvatarController::OnDestroy() {
  // The rig is still whole here: a quit keeps the avatar for the next visit.
  if (autosave_) autosave_->Final();
}

// Does nothing until Enter has finished. The autosave is timed by unscaled time, so slowing or
// pausing the game clock does not hold it back.
void AvatarController::Update() {
  if (!entered_ || !services() || !services()->input) return;
  if (autosave_ && services()->time) autosave_->Tick(services()->time->unscaled_time());
  StepsEachFrame();
  if (services()->input->KeyDown(pw::Key::Back)) side_menu_.Back();
}

// ---------------------------------------------------------------------------------------------
// Dressing

void AvatarController::OnClickItem(int iClickedIndex) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // The clicked index is a position in the current category's list, so the same index means
  // another item once the tab changes.
  ApplyClothes(CategoryNode(iCurrentCategory), iClickedIndex);
}

// The category is taken from iCurrentCategory, not from the node, so a caller must set
// iCurrentCategory first, as Init does for each starting item. The parameter hides the member
// array of the same name.
void AvatarController::ApplyClothes(pw::Node* GO_Category, int iClickedIndex) {
  if (dresser_) dresser_->ApplyClothes(GO_Category, iCurrentCategory, iClickedIndex);
}

void AvatarController::ApplyPostHair(const std::string& sPath, int iCategory,
                                     pw::Node* GO_HairShadow, pw::Node* GO_HairLine,
                                     pw::Node* GO_HairAcc) {
  if (dresser_) dresser_->ApplyPostHair(sPath, iCategory, GO_HairShadow, GO_HairLine, GO_HairAcc);
}

// Unlike ApplyClothes, takes the category as an argument and leaves iCurrentCategory out of it.
void AvatarController::LoadClothes(pw::Node* GO_Category, int iCategory, int iIndex) {
  if (dresser_) dresser_->LoadClothes(GO_Category, iCategory, iIndex);
}

void AvatarController::LoadData(pw::Node* GO_Clothes, int iCategory, std::string_view sCode) {
  if (dresser_) dresser_->LoadData(GO_Clothes, iCategory, sCode);
}

void AvatarController::SetLowerBody(bool pantsWorn) {
  if (dresser_) dresser_->SetLowerBody(pantsWorn);
}

void AvatarController::OnClickMirror() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  SetMirrorToggle(!look_.bMirrorToggle);
}

// Changes the flag and the button's picture only; nothing on the rig is turned over here.
void AvatarController::SetMirrorToggle(bool on) {
  look_.bMirrorToggle = on;
  SetAtlasSprite(GO_ButtonMirror, look_.bMirrorToggle ? kMirrorOn : kMirrorOff);
}

void AvatarController::OnClickLayer() {
  const std::optional<LayerPart> part = LayerPartOf(iCurrentCategory);
  // Categories without a switchable layer answer with the warning sound and change nothing.
  if (!part) {
    if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // A reference into look_, so the new value is stored at once and AdjustLayer can then bring the
  // rig's draw orders into line with it.
  int& value = look_.Layer(*part);
  // The stored value is first normalised by ReadLayerValue: what reads as 0 becomes 1, and
  // everything else becomes 0.
  value = ReadLayerValue(value) == 0 ? 1 : 0;
  AdjustLayer();
}

void AvatarController::AdjustLayer() {
  if (dresser_) dresser_->AdjustLayer();
}

void AvatarController::OnClickDelete() {
  // Refuses the categories that are always worn, by the same test that picks the button's picture
  // in ShowCategoryButtons.
  if (!CanTakeOff(iCurrentCategory)) {
    if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayDelete();
  if (dresser_) dresser_->TakeOff(iCurrentCategory);
  // The list keeps its own mark, so it has to be cleared along with the item.
  if (ScrollerController* list = CategoryList(iCurrentCategory)) list->OnClearSelected();
}

// The sprite on the category's node names the item, so the code is read from the rig and there is
// no separate record to keep in step.
std::string AvatarController::ItemCode(int category) const {
  return AvatarRig::SpriteName(CategoryNode(category));
}

bool AvatarController::Worn(int category) const { return AvatarRig::Shown(CategoryNode(category)); }

// ---------------------------------------------------------------------------------------------
// Colours

void AvatarController::OnClickColor() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  pw::Node* window = GO_WindowColor.get();
  // The flag, the window and palette_room_ change together in both branches, so that each Open is
  // matched by a Close.
  if (bColorToggle) {
    bColorToggle = false;
    if (window) window->SetActive(false);
    palette_room_.Close();
    return;
  }
  bColorToggle = true;
  if (window) window->SetActive(true);
  // The legs and the buttons the window would cover rise above it.
  palette_room_.Open();
  SelectedColor();
}

// The tab must be within 0..kPaletteCount - 1, because it indexes the array below unchecked;
// OnClickColorTab tests it before calling. iColorTab is not changed here, so callers set it
// themselves.
void AvatarController::ShowColorList(int tab) {
  for (int t = 0; t < kPaletteCount; ++t) {
    if (pw::Node* list = GO_CategoryColor[static_cast<std::size_t>(t)].get()) {
      list->SetActive(t == tab);
    }
    SetAtlasSprite(Img_ColorTab[static_cast<std::size_t>(t)],
                   t == tab ? kColorTabBackShown : kColorTabBackOther);
  }
  pw::Node* shown = GO_CategoryColor[static_cast<std::size_t>(tab)].get();
  // Null when the list is missing or has no scroll view, which ScrollReset accepts.
  SR_Color_ = shown ? shown->GetComponent<pw::ScrollView>() : nullptr;
  // The shown tab's icon lights up; the others are dimmed.
  for (int t = 0; t < kPaletteCount; ++t) {
    SetAtlasSprite(Img_ColorIcon[static_cast<std::size_t>(t)], ColorTabIcon(t, t == tab));
  }
}

void AvatarController::OnClickColorTab(int iFlag) {
  if (iFlag < 0 || iFlag >= kPaletteCount) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // Compared before iColorTab is overwritten. A second tap on the open tab sends its list back to
  // the start, while a tap on another tab leaves the scroll position alone.
  const bool same = iFlag == iColorTab;
  ShowColorList(iFlag);
  if (same) ScrollReset(SR_Color());
  iColorTab = iFlag;
  SelectedColor();
}

void AvatarController::SelectedColor() {
  if (ScrollerController* list = ColorList(iColorTab)) {
    list->OnCheckSelected(look_.ColorIndex(iColorTab));
  }
}

void AvatarController::OnClickColorItem(int iClickedIndex) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // The index counts within the open tab's palette, so the tab goes along with it.
  if (painter_) painter_->PickColor(iColorTab, iClickedIndex);
}

// The colour calls from here to LoadColors are passed on to the painter and do nothing until
// LoadTables has built it.
void AvatarController::ApplyColorSkin() {
  if (painter_) painter_->ApplyColorSkin();
}
void AvatarController::ApplyColorHair() {
  if (painter_) painter_->ApplyColorHair();
}
void AvatarController::ApplyColorEye() {
  if (painter_) painter_->ApplyColorEye();
}
void AvatarController::ApplyColorEyeM() {
  if (painter_) painter_->ApplyColorEyeM();
}
void AvatarController::ApplyColorFaceM() {
  if (painter_) painter_->ApplyColorFaceM();
}
void AvatarController::ApplyColorMouthM() {
  if (painter_) painter_->ApplyColorMouthM();
}
void AvatarController::LoadColors() {
  if (painter_) painter_->LoadColors();
}

// ---------------------------------------------------------------------------------------------
// Categories

void AvatarController::ShowCategoryButtons(int category) {
  // The pictures use the same tests as OnClickDelete and OnClickLayer, so a lit button is one that
  // will act.
  SetAtlasSprite(GO_ButtonDelete, CanTakeOff(category) ? kDeleteOn : kDeleteOff);
  SetAtlasSprite(GO_ButtonLayer, LayerPartOf(category) ? kLayerOn : kLayerOff);
}

void AvatarController::OnClickCategory(int iClickedCategory) {
  // The number comes from the callback's caller and indexes the node arrays, so anything outside
  // the range is dropped before the sound.
  if (iClickedCategory < 0 || iClickedCategory >= kAvatarCategoryCount) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // A tap on the open tab only scrolls its list back to the start.
  if (iClickedCategory == iCurrentCategory) {
    pw::Node* list = GO_Category[static_cast<std::size_t>(iClickedCategory)].get();
    ScrollReset(list ? list->GetComponent<pw::ScrollView>() : nullptr);
    return;
  }
  // The old tab is switched off while iCurrentCategory still names it; after the assignment below
  // its index would be lost.
  const auto old = static_cast<std::size_t>(iCurrentCategory);
  SetAtlasSprite(Img_Category[old], TabSprite(iCurrentCategory, false));
  if (pw::Node* list = GO_Category[old].get()) list->SetActive(false);
  iCurrentCategory = iClickedCategory;
  const auto now = static_cast<std::size_t>(iCurrentCategory);
  SetAtlasSprite(Img_Category[now], TabSprite(iCurrentCategory, true));
  if (pw::Node* list = GO_Category[now].get()) list->SetActive(true);
  ShowCategoryButtons(iCurrentCategory);
  SelectedItem();
}

// Finds the mark from what the rig wears: the sprite name of the category's node is looked up in
// that category's table, and the position found is marked. This also holds after a load or a
// reset, when no list item was clicked.
void AvatarController::SelectedItem() {
  ScrollerController* list = CategoryList(iCurrentCategory);
  if (!list || !dresser_) return;
  const int c = iCurrentCategory;
  pw::Node* main = CategoryNode(c);
  const std::string code = AvatarRig::SpriteName(main);
  const auto mark = [&] { list->OnCheckSelected(FindCodePosition(dresser_->Table(c), code)); };
  // These three cannot be taken off, so their node needs no visibility check.
  if (c == kCategoryEyebrows || c == kCategoryEyes || c == kCategoryFace) {
    mark();
  } else if (IsShirt(c) || IsPants(c)) {
    // One node serves all kinds: only the list of the kind worn marks it.
    const bool worn = IsShirt(c) || AvatarRig::Shown(main);
    if (worn && !code.empty() && code[0] == AvatarCategoryLetter(c)) {
      mark();
    } else {
      list->OnClearSelected();
    }
  } else if (!AvatarRig::Shown(main)) {
    list->OnClearSelected();
  } else {
    mark();
  }
}

void AvatarController::ScrollReset(pw::ScrollView* view) {
  if (!view || !services() || !services()->tasks) return;
  // Ends a reset still under way, so two tasks never pull at a list together. All lists share the
  // one task name, so starting a reset on one also ends a reset running on another.
  services()->tasks->Stop(*this, "ScrollReset");
  services()->tasks->Start(*this, "ScrollReset", ScrollResetTask(view));
}

// Slides the list evenly to its start over kScrollResetSeconds. It holds a Ref because the task
// runs across frames and the view may be destroyed in between, hence the test after every wait.
pw::Task AvatarController::ScrollResetTask(pw::Ref<pw::ScrollView> view) {
  if (!view) co_return;
  // The lists scroll along x from their left end: the start is x 0.
  const pw::Vec2 start = view->normalized_position();
  double t = 0;
  while (t < kScrollResetSeconds) {
    if (!view) co_return;
    // Falls from 1 to 0 as time passes: a list that began at x 0.8 stands at 0.4 halfway through.
    const float k = 1.0f - std::clamp(static_cast<float>(t / kScrollResetSeconds), 0.0f, 1.0f);
    view->SetNormalizedPosition({start.x * k, start.y * k});
    co_await pw::NextFrame();
    // Without a clock a frame counts as a sixtieth of a second, so the loop still ends.
    t += services() && services()->time ? services()->time->delta() : 1.0 / 60;
  }
  // The loop ends before the factor reaches 0, so the exact start is set here.
  if (view) view->SetNormalizedPosition({0, 0});
}

// ---------------------------------------------------------------------------------------------
// Side menu and the ways out

void AvatarController::SetDialog(AvatarDialog* dialog, const pw::Trackable& lifetime) {
  dialog_ = dialog;
  // The token is kept beside the raw pointer so that Dialog can tell when the component behind it
  // is gone. It comes as a separate argument because the dialog pointer itself offers no such
  // token here.
  dialog_alive_ = lifetime.alive_token();
}

// Returns the remembered dialog while its token says it is alive. Otherwise it searches the info
// window's components, remembers the first that is an AvatarDialog, and returns null if there is
// none.
AvatarDialog* AvatarController::Dialog() {
  if (dialog_ && dialog_alive_ && *dialog_alive_) return dialog_;
  dialog_ = nullptr;
  if (pw::Node* window = GO_WindowInfo.get()) {
    for (const auto& component : window->components()) {
      if (auto* dialog = dynamic_cast<AvatarDialog*>(component.get())) {
        SetDialog(dialog, *component);
        return dialog;
      }
    }
  }
  return nullptr;
}

void AvatarController::OnClickInit() {
  side_menu_.Close();
  // With a dialog the decision passes to it and Init is not called here; a layout without one
  // resets at once. OnClickExit works the same way with warning 1.
  if (AvatarDialog* dialog = Dialog()) {
    dialog->Warning(0);
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  Init();
}

void AvatarController::OnClickExit() {
  side_menu_.Close();
  if (AvatarDialog* dialog = Dialog()) {
    dialog->Warning(1);
    return;
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  Exit();
}

void AvatarController::OnClickScene() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (AvatarDialog* dialog = Dialog()) {
    dialog->GoScene();
    return;
  }
  GoScene();
}

void AvatarController::GoScene() {
  // Must come before the screen change, because OnDestroy still calls Final on the autosave when
  // this screen goes.
  if (autosave_) autosave_->Forget();
  // Set before the loading screen is requested. The value, 1 here and 0 in Exit, is the only
  // difference between the two ways out.
  if (Singleton* s = S_Singleton()) s->SetLoadState(1);
  if (services() && services()->screens) services()->screens->Load("03.Loading");
}

void AvatarController::Exit() {
  if (autosave_) autosave_->Forget();
  if (Singleton* s = S_Singleton()) s->SetLoadState(0);
  if (services() && services()->screens) services()->screens->Load("03.Loading");
}

void AvatarController::OnClickDarkMode() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  Singleton* s = S_Singleton();
  const bool dark = !(s && s->GetDarkMode());
  // ShowDarkMode changes only what is seen, which lets Enter use it for the stored setting;
  // storing the new choice is the separate step below.
  ShowDarkMode(dark);
  if (s) s->SetDarkMode(dark);
}

void AvatarController::ShowDarkMode(bool dark) {
  C_Background = dark ? kDarkBackground : kLightBackground;
  if (pw::Node* background = Img_Background.get()) {
    if (auto* image = background->GetComponent<pw::Image>()) image->color = C_Background;
  }
  SetSprite(GO_ButtonDarkMode, dark ? "UI/190" : "UI/189");
}

// ---------------------------------------------------------------------------------------------
// Reset

void AvatarController::Init() {
  // Both are needed for a full reset, so without either one nothing is changed, rather than
  // leaving the avatar half reset.
  if (!dresser_ || !painter_) return;
  // The colour window closes on its first tab.
  bColorToggle = false;
  if (pw::Node* window = GO_WindowColor.get()) window->SetActive(false);
  palette_room_.Close();
  ShowColorList(0);
  iColorTab = 0;
  // The indices are zeroed first and LoadColors then paints all palettes in one go.
  for (int p = 0; p < kPaletteCount; ++p) look_.ColorIndex(p) = 0;
  LoadColors();

  look_.iLayerEarring = 0;
  // The glasses are the exception: their starting layer value is 1, while the other five parts
  // start at 0.
  look_.iLayerGlass = 1;
  look_.iLayerWing = 0;
  look_.iLayerShoes = 0;
  look_.iLayerPants = 0;
  look_.iLayerNecklace = 0;
  AdjustLayer();

  // The reset ends on category 0, the eyebrows, which can neither be taken off nor switch layers,
  // so both buttons go dark.
  SetAtlasSprite(GO_ButtonDelete, kDeleteOff);
  SetAtlasSprite(GO_ButtonLayer, kLayerOff);
  look_.bMirrorToggle = false;
  SetAtlasSprite(GO_ButtonMirror, kMirrorOff);

  for (int c : kResetHidden) AvatarRig::Show(CategoryNode(c), false);

  // Has to be read before the loop below overwrites iCurrentCategory, or the list that was open
  // would stay visible.
  const auto old = static_cast<std::size_t>(iCurrentCategory);
  if (pw::Node* list = GO_Category[old].get()) list->SetActive(false);
  SetAtlasSprite(Img_Category[old], TabSprite(iCurrentCategory, false));
  // Follows the line that dims the old tab: if the old tab was already 0, the reverse order would
  // leave it dimmed.
  SetAtlasSprite(Img_Category[0], TabSprite(0, true));

  for (int c : kStartingItems) {
    // ApplyClothes reads the category from this member, so it steps through the starting items and
    // is set to 0 afterwards.
    iCurrentCategory = c;
    ApplyClothes(CategoryNode(c), 0);
  }
  iCurrentCategory = 0;
  if (pw::Node* list = GO_Category[0].get()) list->SetActive(true);
  SelectedItem();
}

// ---------------------------------------------------------------------------------------------

void AvatarController::SetAtlasSprite(const pw::NodeRef& node, std::string_view name) {
  pw::Node* n = node.get();
  auto* image = n ? n->GetComponent<pw::Image>() : nullptr;
  if (!image || !services() || !services()->resources) return;
  auto sprite = services()->resources->LoadSprite(kUiAtlas, name);
  // A sprite that cannot be loaded leaves the previous picture in place, and no error is reported.
  if (sprite) image->sprite = *sprite;
}

void AvatarController::SetSprite(const pw::NodeRef& node, std::string_view path) {
  pw::Node* n = node.get();
  auto* image = n ? n->GetComponent<pw::Image>() : nullptr;
  if (!image || !services() || !services()->resources) return;
  auto sprite = services()->resources->LoadSprite(path);
  if (sprite) image->sprite = *sprite;
}

// ---------------------------------------------------------------------------------------------
// Saving

void AvatarController::LoadAvatar() {
  Singleton* s = S_Singleton();
  pw::Storage* storage = s ? s->services_of_app().storage : nullptr;
  pw::Node* rig = rig_.root();
  // Returning here leaves saver_ null; SaveData then answers with an error and iEditIndex with -1.
  if (!storage || !rig || !dresser_) return;
  pw::Engine* engine = s->services_of_app().engine;
  // The display is optional: without an engine the saver is given null.
  saver_ = std::make_unique<AvatarSaver>(*this, *storage, engine ? &engine->display() : nullptr);
  saver_->Attach(*node(), *rig);
  const AvatarEdit& edit = saver_->Open(s->GetAvatarEdit());
  // No record (a new avatar, or one that does not read): the starting avatar stays on the rig,
  // and a save writes file edit.index.
  if (!edit.record) return;
  DressAs(*edit.record);
}

// The callback may be empty. Without a saver it is called at once, before this method returns;
// otherwise it is handed to the saver with the current looks.
void AvatarController::SaveData(std::function<void(pw::Status)> done) {
  if (!saver_) {
    if (done) done(pw::MakeError("the avatar screen has no store to save into"));
    return;
  }
  saver_->Save(CurrentLooks(), std::move(done));
}

int AvatarController::iEditIndex() const { return saver_ ? saver_->iEditIndex() : -1; }

void AvatarController::OnStoresRestored() {
  if (saver_) saver_->StoresRestored();
}

}  // namespace pennywhim
