#pragma once
// The avatar screen ("05.Avatar"): the rig and its dressing, the 21 category tabs and item lists,
// the colour window with its six palettes, the mirror, layer and delete buttons, the side menu,
// dark mode and the ways out. It sits on the screen's root and receives the picks of every list.
//
// Layout fields (node references) are declared once in the .cpp's field table; the template must
// name only those. Rig nodes are found by their names below "GO_Avatar".

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/SideMenu.h"
#include "app/StepButtons.h"
#include "app/StoresListener.h"
#include "avatar/AvatarAutosave.h"
#include "avatar/AvatarDialogHost.h"
#include "avatar/AvatarDresser.h"
#include "avatar/AvatarLook.h"
#include "avatar/AvatarPainter.h"
#include "avatar/AvatarRecord.h"
#include "avatar/AvatarRig.h"
#include "avatar/PaletteRoom.h"
#include "catalog/CatalogLoader.h"
#include "catalog/PickerHost.h"
#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Trackable.h"
#include "platform/tasks/Task.h"

namespace pw {
class FieldReader;
class ScrollView;
}  // namespace pw

namespace pennywhim {

class AvatarDialog;
class AvatarHistory;
class AvatarSaver;
struct AvatarLooks;
struct ASaveData;
class ScrollerController;
class Singleton;
class SoundsController;

class AvatarController : public pw::Behaviour,
                         public PickerHost,
                         public AvatarDialogHost,
                         public StoresListener {
 public:
  static constexpr float kAvatarLift = 55;
  static constexpr float kScrollResetSeconds = 0.2f;
  static inline const pw::Color kDarkBackground = pw::Color::FromBytes(0x55, 0x55, 0x55);
  static inline const pw::Color kLightBackground = pw::Color::FromBytes(0xF9, 0xF4, 0xF1);

  AvatarController();
  ~AvatarController() override;

  const char* TypeName() const override { return "AvatarController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);
  // The layout field names, as the template gives them.
  static std::vector<std::string> FieldNames();

  // ---- dressing ----
  void OnClickItem(int iClickedIndex) override;
  void ApplyClothes(pw::Node* GO_Category, int iClickedIndex);
  void ApplyPostHair(const std::string& sPath, int iCategory, pw::Node* GO_HairShadow,
                     pw::Node* GO_HairLine, pw::Node* GO_HairAcc);
  void LoadClothes(pw::Node* GO_Category, int iCategory, int iIndex);
  void LoadData(pw::Node* GO_Clothes, int iCategory, std::string_view sCode);
  void OnClickMirror();
  void OnClickLayer();
  void AdjustLayer();
  void OnClickDelete();
  // The lower body with or without pants (the reader of a saved avatar sets it).
  void SetLowerBody(bool pantsWorn);

  // ---- colours ----
  void OnClickColor();
  void OnClickColorTab(int iFlag);
  void SelectedColor();
  void OnClickColorItem(int iClickedIndex) override;
  void ApplyColorSkin();
  void ApplyColorHair();
  void ApplyColorEye();
  void ApplyColorEyeM();
  void ApplyColorFaceM();
  void ApplyColorMouthM();
  void LoadColors();

  // ---- screen controls ----
  void OnClickCategory(int iClickedCategory);
  void SelectedItem();
  void ScrollReset(pw::ScrollView* view);
  void OnClickInit();
  void OnClickExit();
  void OnClickDarkMode();
  void OnClickScene();
  // Reset to the starting avatar (the dialog calls it once the reset is confirmed).
  void Init() override;
  void GoScene() override;
  void Exit() override;

  // ---- saving ----
  // Dresses the rig as the record of the global edit index says, if there is one (on entry).
  void LoadAvatar();
  // Fills the record from the rig and writes it under the edit index once this frame is drawn.
  void SaveData(std::function<void(pw::Status)> done) override;
  // The record a save writes: the one opened, or the record count for a new avatar.
  int iEditIndex() const;
  // A restore added records: an avatar not saved yet will be saved after them.
  void OnStoresRestored() override;
  AvatarSaver* saver() const { return saver_.get(); }

  // ---- undo, redo and the dice (AvatarControllerSteps.cpp) ----
  void OnClickUndo();
  void OnClickRedo();
  void OnClickDice();
  // Dresses the rig as a record says: a saved avatar opened, an undone step, a dice throw.
  void DressAs(const ASaveData& record);
  // The choices a save writes beside the worn items.
  AvatarLooks CurrentLooks() const;
  void SetMirrorToggle(bool on);
  AvatarHistory* history() const { return history_.get(); }

  // The dialog asked before reset, leaving and going back; found on "GO_WindowInfo" at entry.
  void SetDialog(AvatarDialog* dialog, const pw::Trackable& lifetime);

  // ---- state, for the record reader and writer and for tests ----
  AvatarLook& look() { return look_; }
  const AvatarLook& look() const { return look_; }
  AvatarRig& rig() { return rig_; }
  const AvatarCatalogues& catalogues() const { return data_; }
  // The rig's root and any rig node by name ("GO_Eye", "SR_SkinBodyL" ...).
  pw::Node* GO_Avatar() const { return rig_.root(); }
  pw::Node* RigNode(std::string_view name) const { return rig_.Find(name); }
  // The main node of a category.
  pw::Node* CategoryNode(int category) const { return rig_.MainNode(category); }
  // The code of the item a category's node shows (its sprite name), worn or hidden.
  std::string ItemCode(int category) const;
  bool Worn(int category) const;

  int iCurrentCategory = 0;
  int iColorTab = 0;
  bool bColorToggle = false;
  // Settings, tutorial and more apps; reset and leaving are the screen's own entries.
  SideMenu& side_menu() { return side_menu_; }
  pw::Color C_Background = kLightBackground;
  // Why the screen could not dress the avatar (missing tables or rig); empty when it could.
  const std::string& load_error() const { return load_error_; }

  ScrollerController* CategoryList(int category) const;
  ScrollerController* ColorList(int tab) const;
  pw::ScrollView* SR_Color() const { return SR_Color_.get(); }

  // Layout nodes (see the field table).
  pw::NodeRef GO_ButtonDelete, GO_ButtonLayer, GO_ButtonMirror, GO_ButtonDarkMode;
  pw::NodeRef GO_MenuPanel, GO_SubMenu;
  pw::NodeRef Txt_Init, Txt_Settings, Txt_Tutorial, Txt_MoreApps, Txt_Exit;
  pw::NodeRef Img_Background, GO_BannerAds;
  pw::NodeRef GO_WindowSetting, GO_WindowTutorial, GO_WindowMoreApps, GO_WindowInfo, GO_WindowColor;
  pw::NodeRef GO_AvatarRoot;
  std::array<pw::NodeRef, kAvatarCategoryCount> Img_Category;
  std::array<pw::NodeRef, kAvatarCategoryCount> GO_Category;
  std::array<pw::NodeRef, kPaletteCount> GO_CategoryColor;
  std::array<pw::NodeRef, kPaletteCount> Img_ColorTab;
  std::array<pw::NodeRef, kPaletteCount> Img_ColorIcon;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Enter();
  bool LoadTables();
  void ShowDarkMode(bool dark);
  void ShowFirstVisitTutorial();
  void SetAtlasSprite(const pw::NodeRef& node, std::string_view name);
  void SetSprite(const pw::NodeRef& node, std::string_view path);
  void ShowCategoryButtons(int category);
  void ShowColorList(int tab);
  pw::Task ScrollResetTask(pw::Ref<pw::ScrollView> view);
  AvatarDialog* Dialog();
  void PlayClick();
  SoundsController* SC_Sounds();
  Singleton* S_Singleton() const;

  AvatarCatalogues data_;
  AvatarLook look_;
  AvatarRig rig_;
  std::unique_ptr<AvatarPainter> painter_;
  std::unique_ptr<AvatarDresser> dresser_;
  std::unique_ptr<AvatarSaver> saver_;
  std::unique_ptr<AvatarAutosave> autosave_;
  std::unique_ptr<AvatarHistory> history_;
  StepButtons step_buttons_;
  PaletteRoom palette_room_;
  void StartHistory();
  void StepsEachFrame();
  std::string load_error_;
  pw::Ref<pw::ScrollView> SR_Color_;
  pw::Ref<SoundsController> sounds_;
  AvatarDialog* dialog_ = nullptr;
  std::shared_ptr<bool> dialog_alive_;
  bool entered_ = false;
  SideMenu side_menu_;
};

}  // namespace pennywhim
