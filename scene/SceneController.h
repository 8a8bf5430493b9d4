#pragma once
// The scene screen's controller, its stage part: the six kinds of placed things (through a
// SceneStage on the layout's layer nodes), picks from the item pickers, the mirror toggle, the
// limits, dragging and the trash (with a DragDropController on the same node), clearing, and
// the loaders the save/load window uses. The category bar shown now holds the avatar shelf and
// the five sticker pickers.
//
// Layout fields (node references): the stage layers GO_Shadow, GO_Avatar, GO_Emoticon, GO_Etc,
// GO_Pet, GO_SpeechBubble, GO_Font and the drag layer GO_Drag; GO_TrashArea (with a Trash);
// GO_MenuCategory (the tab bar), GO_Category_Items, GO_Category0..7 (the panels),
// Img_Category0..7 (the tabs); the side buttons GO_ButtonFullScreen, GO_ButtonDelete,
// GO_ButtonMenu, GO_ButtonMirror, GO_ButtonToggle, GO_ButtonStudio; GO_AvatarShelf (content node
// of the avatar shelf); GO_Notice, Txt_Notice (the limit notice). The side menu and its windows
// are SceneControls'.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/StepButtons.h"
#include "app/StoresListener.h"
#include "catalog/CatalogTables.h"
#include "catalog/PickerHost.h"
#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Geometry.h"
#include "platform/core/Sprite.h"
#include "platform/core/Trackable.h"
#include "platform/tasks/Task.h"
#include "records/SSaveData.h"
#include "scene/AvatarQuestions.h"
#include "scene/AvatarStrip.h"
#include "scene/DragDropController.h"
#include "scene/SceneBackground.h"
#include "scene/SceneStage.h"
#include "scene/StageRebuild.h"

namespace pw {
class FieldReader;
class ScrollView;
class Storage;
}  // namespace pw

namespace pennywhim {

class Singleton;
class SoundsController;
class StageHistory;
class Trash;

// The scene message dialog's notices the stage raises; the dialog sets itself as the receiver.
// Without one the stage shows its own short notice.
class StageNotices {
 public:
  virtual ~StageNotices() = default;
  virtual void LimitItemMaxcount(int iMaxCount) = 0;
  virtual void LimitAvatarMaxcount(int iMaxCount) = 0;
};

class SceneController : public pw::Behaviour,
                        public PickerHost,
                        public DragHost,
                        public StoresListener {
 public:
  SceneController();
  ~SceneController() override;

  static constexpr int iCategoryCount = 8;
  // How long the stage's own limit notice stays up.
  static constexpr double kNoticeSeconds = 2.5;

  // Picks and controls.
  void OnClickItem(int iClickedIndex) override;
  void OnClickCategory(int iClickedCategory);
  // Reset's part of the tabs: category 0 shown, the picker marks cleared.
  void ResetCategory();
  // The selected tab again: its panel scrolls back to the start.
  static constexpr double kScrollResetSeconds = 0.2;
  void ScrollReset(int category);
  pw::ScrollView* PanelScroll(int category) const;
  // The background and preset pickers' selection marks follow the tab (set by their owner).
  std::function<void(int category)> selected_item;
  // Runs as the screen is left for another (the work in progress is not to be offered back).
  std::function<void()> before_leave;
  void OnClickMirror();
  // The backdrop behind the stage: background pickers (category 6) and preset pickers (7).
  void OnClickBackground(int iClickedIndex) override;
  void OnClickPreset(int iClickedIndex) override;
  pw::Status ApplyBackground(int iClickedIndex);
  pw::Status ApplyPreset(int iClickedIndex);
  // A saved scene's choice, with background 0 for a choice that cannot be shown.
  bool ApplySavedBackdrop(int iPresetIndex, int iBackgroundIndex);
  int GetPresetIndex() const { return backdrop_ ? backdrop_->GetPresetIndex() : -1; }
  int GetBackgroundIndex() const { return backdrop_ ? backdrop_->GetBackgroundIndex() : 0; }
  SceneBackground* Backdrop() const { return backdrop_.get(); }
  // Keeps the background and preset pickers' marks on the active choice.
  void SelectedItem();
  // The avatar strip: slot "Button_" + k is avatar record k. The no-argument forms read k from
  // the pressed button (the slot or one of its three buttons).
  void OnClickAvatarSlot();
  void OnClickAvatarSlot(int k);
  void OnClickAvatarAdd();
  void OnClickAvatarCopy(int k);
  void OnClickAvatarDelete(int k);
  void OnClickAvatarEdit(int k);
  // Run by the message dialog once the user said yes.
  void AvatarDelete();
  void AvatarAddEdit();
  void AvatarListDelete(int iClickedIndex);
  AvatarStrip* Strip() const { return strip_.get(); }
  // The strip's place from its start, 0..1 (what is kept in fAvatarScrollX).
  float AvatarScrollFraction() const;
  void SetAvatarQuestions(AvatarQuestions* questions) { questions_ = questions; }
  void Exit();
  // Sets the load state and goes through the loading screen (0 menu, 2 avatar maker, 3 studio).
  void Go(int load_state);

  // Stage operations.
  void ChangeItemsName();
  void LoadChangeItemsName(int iCategory) { stage_->Rename(iCategory); }
  void InitMultiItems() { stage_->InitMultiItems(); }
  void DeleteAllItems();
  void ShowButton(bool bFlag);
  void DeleteIcon(bool bFlag) override { bDelete = bFlag; }
  pw::Status LoadAvatar(const SSaveData& SSD_Data, int iIndex);
  pw::Result<pw::Node*> LoadMultiItem(int iCategory, int iIndex, int iPositionX, int iPositionY,
                                      const std::string& sText) {
    return stage_->LoadMultiItem(iCategory, iIndex, iPositionX, iPositionY, sText);
  }
  // The whole rebuild of a saved scene (without background and picker selection).
  RebuildReport LoadScene(const SSaveData& record) { return RebuildStage(*stage_, record); }

  // Accessors of the save/load window and the studio.
  const std::vector<pw::NodeRef>& GetListAvatar() const { return stage_->Nodes(kKindAvatar); }
  const std::vector<pw::NodeRef>& GetListEmoticon() const { return stage_->Nodes(kKindEmoticon); }
  const std::vector<pw::NodeRef>& GetListEtc() const { return stage_->Nodes(kKindEtc); }
  const std::vector<pw::NodeRef>& GetListPet() const { return stage_->Nodes(kKindPet); }
  const std::vector<pw::NodeRef>& GetListSpeechBubble() const {
    return stage_->Nodes(kKindSpeechBubble);
  }
  const std::vector<pw::NodeRef>& GetListFont() const { return stage_->Nodes(kKindFont); }
  void AddListMAvatar(bool b) { stage_->AddMirror(kKindAvatar, b); }
  void AddListMEmoticon(bool b) { stage_->AddMirror(kKindEmoticon, b); }
  void AddListMEtc(bool b) { stage_->AddMirror(kKindEtc, b); }
  void AddListMPet(bool b) { stage_->AddMirror(kKindPet, b); }
  void AddListMSpeechBubble(bool b) { stage_->AddMirror(kKindSpeechBubble, b); }
  void AddListMFont(bool b) { stage_->AddMirror(kKindFont, b); }
  void AddListAvatarNew(bool b) { stage_->AddAvatarNew(b); }
  bool GetListMAvatar(int i) const { return stage_->MirrorAt(kKindAvatar, i); }
  bool GetListMEmoticon(int i) const { return stage_->MirrorAt(kKindEmoticon, i); }
  bool GetListMEtc(int i) const { return stage_->MirrorAt(kKindEtc, i); }
  bool GetListMPet(int i) const { return stage_->MirrorAt(kKindPet, i); }
  bool GetListMSpeechBubble(int i) const { return stage_->MirrorAt(kKindSpeechBubble, i); }
  bool GetListMFont(int i) const { return stage_->MirrorAt(kKindFont, i); }
  bool GetListAvatarNew(int i) const { return stage_->AvatarNewAt(i); }

  // DragHost.
  SceneStage* Stage() override { return stage_.get(); }
  void DragBegin(pw::Node& GO_Icon) override;
  void DragEnd(pw::Node& GO_Icon, bool bSpeechBubbleEdit) override;
  void DragLost() override;

  // Undo, redo and the story starter (SceneControllerSteps.cpp).
  void OnClickUndo();
  void OnClickRedo();
  // A little scene to start a story from, in place of what the stage shows.
  void OnClickStory();
  StageHistory* history() const { return history_.get(); }
  // The stage as it is now is what the store holds (just saved or loaded; at entry, the empty
  // stage nothing is lost with).
  void MarkStageKept();
  // Whether leaving now would lose something: the stage differs from what was last saved or
  // loaded, or from the empty stage of the entry.
  bool StageUnsaved() const;

  void SetNotices(StageNotices* notices) { notices_ = notices; }
  void LimitItemMaxcount(int iMaxCount);
  void LimitAvatarMaxcount(int iMaxCount);

  int current_category() const { return iCurrentCategory; }
  bool mirror_toggle() const { return bMirrorToggle; }
  bool delete_armed() const { return bDelete; }
  pw::Vec2 proportion() const { return V_Proportion; }
  const std::array<SceneData, kSceneTableCount>& catalogues() const { return SD_Data; }
  DragDropController* DD() const { return dd_.get(); }
  Trash* T_Trash() const;
  pw::Node* GO_TrashArea() const { return trash_area_.get(); }
  pw::Node* GO_Drag() const { return layers_.GO_Drag.get(); }
  pw::Node* GO_MenuCategory() const { return menu_category_.get(); }
  // Why the stage could not be set up (missing catalogues or layers); empty when it was.
  const std::string& stage_error() const { return stage_error_; }

  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);
  const char* TypeName() const override { return "SceneController"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Field;
  static const std::vector<Field>& Fields();
  SoundsController* SC_Sounds() const;
  void Wire(pw::Node& item);
  void ShowCategory(int category);
  void LoadAvatarList();
  // A restore changed the stores: the avatar strip lists its store again at once.
  void OnStoresRestored() override;
  pw::ScrollView* StripScroll() const;
  // Whether record k is still there; when not, tells the user and drops the slot.
  bool AvatarFileThere(int k);
  pw::Task ScrollResetTask(pw::Ref<pw::ScrollView> scroll);
  void ShowNotice(const std::string& text);
  // A thing just picked moves out from under the open panel and the category bar.
  void KeepInSight(pw::Node& thing);
  static constexpr float kClearMargin = 12;

  StageLayers layers_;
  pw::NodeRef trash_area_, menu_category_, category_items_, avatar_shelf_, notice_, notice_text_;
  std::array<pw::NodeRef, iCategoryCount> GO_Category, Img_Category;
  pw::NodeRef GO_ButtonFullScreen, GO_ButtonDelete, GO_ButtonMenu, GO_ButtonMirror, GO_ButtonToggle,
      GO_ButtonStudio;

  std::array<SceneData, kSceneTableCount> SD_Data;
  std::unique_ptr<SceneStage> stage_;
  std::unique_ptr<SceneBackground> backdrop_;
  std::unique_ptr<StageHistory> history_;
  std::optional<std::uint64_t> kept_print_;
  StepButtons step_buttons_;
  void StartSteps();
  void StepsEachFrame();
  pw::NodeRef canvas_background_, background_;
  pw::Ref<DragDropController> dd_;
  StageNotices* notices_ = nullptr;
  std::string stage_error_;

  int iMaxAvatarCount = 20;
  int iMaxItemCount = 100;
  int iCurrentCategory = 0;
  int iItemLayout = -1;
  bool bMirrorToggle = false;
  bool bDelete = false;
  pw::Vec2 V_Proportion{1, 1};
  double notice_left_ = 0;

  // The avatar strip on the data directory's avatar store.
  std::unique_ptr<pw::Storage> storage_;
  std::unique_ptr<AvatarStrip> strip_;
  AvatarQuestions* questions_ = nullptr;
  int iSaveDataMax = kMaxRecords;
  // fAvatarScrollX waits for the strip's first layout, which would clamp it away before.
  float pending_scroll_ = 0;
  int pending_frames_ = 0;
};

}  // namespace pennywhim
