/*
 * Describes the app's five slot strips as data. Each function starts from the SlotLayout defaults
 * and sets what differs, so a field left out keeps its default, such as a window of 6 or
 * newest-first order. The two lists with editable titles share TitledList, and the movie list then
 * appends its extra buttons.
 */
#include "records/SlotLayout.h"

namespace pennywhim {

using enum ControlKind;

SlotLayout AvatarStripLayout() {
  SlotLayout l;
  l.slot_template = "Prefab/Scroll_Avatar";
  l.thumbnail = {0, 0};
  l.axis = StripAxis::kHorizontal;
  l.spacing = 237;
  l.fixed_first_child = true;
  // The empty path makes the whole slot clickable, while the other three buttons are its children
  // 1 to 3.
  l.controls = {{"OnClickAvatarSlot", {}, kButton},
                {"OnClickAvatarDelete", {1}, kButton},
                {"OnClickAvatarCopy", {2}, kButton},
                {"OnClickAvatarEdit", {3}, kButton}};
  return l;
}

// The scene list and the movie list share one shape: thumbnail, title field and four buttons.
static SlotLayout TitledList(std::string slot_template, std::vector<std::string> buttons) {
  SlotLayout l;
  l.slot_template = std::move(slot_template);
  l.thumbnail = {0, 0};
  l.title_kind = TitleKind::kInputField;
  l.title = {2};
  l.spacing = 350;
  l.fixed_first_child = true;
  // Same node as `title`, so the two paths must change together.
  l.controls = {{"CallbackEnterTitle", {2}, kEndEdit}};
  // Button i sits at child 3 + i, so the order of `buttons` matters: for scenes, load is child 3
  // and delete child 6.
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
    l.controls.push_back({buttons[static_cast<std::size_t>(i)], {3 + i}, kButton});
  return l;
}

SlotLayout SceneListLayout() {
  return TitledList("Prefab/Scroll_Scene", {"OnClickSceneLoad", "OnClickSceneOverwrite",
                                            "OnClickSceneCopy", "OnClickSceneDelete"});
}

SlotLayout MovieListLayout() {
  SlotLayout l = TitledList("Prefab/Scroll_Movie",
                            {"OnClickPlay", "OnClickEdit", "OnClickCopy", "OnClickDelete"});
  // The GIF button came after the four, and the video button after it, the slot's last child.
  l.controls.push_back({"OnClickExportGif", {7}, kButton});
  // Paths 7 and 8 continue TitledList's 3 to 6; a fifth name passed there would land on 7 as well.
  l.controls.push_back({"OnClickExportVideo", {8}, kButton});
  return l;
}

SlotLayout SceneStripLayout() {
  SlotLayout l;
  l.slot_template = "Prefab/Scroll_SData";
  l.thumbnail = {0, 0, 0};
  l.title_kind = TitleKind::kText;
  l.title = {2};
  l.axis = StripAxis::kHorizontal;
  l.spacing = 237;
  // Child 0 is also an ancestor of the thumbnail at {0, 0, 0}, so the picture lies inside this
  // button.
  l.controls = {{"OnClickFrameAdd", {0}, kButton}};
  return l;
}

SlotLayout FrameListLayout() {
  SlotLayout l;
  l.slot_template = "Prefab/Scroll_Frame";
  l.thumbnail = {0, 0};
  l.title_kind = TitleKind::kText;
  l.title = {2};
  // Sibling of the thumbnail under child 0; frame 0 reads 1.
  l.number = {0, 1};
  l.spacing = 350;
  l.window = 0;
  l.order = SlotOrder::kRecordOrder;
  l.thumbnail_takes_picture_size = false;
  l.controls = {{"OnClickMoveUp", {3}, kButton},
                {"OnClickMoveDown", {4}, kButton},
                {"OnClickCopy", {5}, kButton},
                {"OnClickDelete", {6}, kButton},
                {"OnHoldVoice", {7}, ControlKind::kHold},
                {"OnClickVoicePlay", {8}, kButton},
                {"OnClickVoiceDelete", {9}, kButton}};
  return l;
}

}  // namespace pennywhim
