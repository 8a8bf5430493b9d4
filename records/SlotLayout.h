#pragma once
// How one kind of slot strip looks to the code: its slot template, where the thumbnail, title and
// number sit in that template (child indexes from the template root), its direction, spacing,
// thumbnail window and slot order, and which handler each control of a slot calls.

#include <string>
#include <vector>

namespace pennywhim {

enum class StripAxis { kVertical, kHorizontal };

// kNewestFirst: the highest record index first; kRecordOrder: slot i at position i.
enum class SlotOrder { kNewestFirst, kRecordOrder };

enum class TitleKind { kNone, kInputField, kText };

enum class ControlKind {
  kButton,   // a Button; its click calls the handler with the record index
  kEndEdit,  // an InputField; the end of editing calls the title handler with index and text
  kHold,     // held down: the press calls the handler, the release its `releases` handler
};

struct SlotControl {
  std::string handler;    // the name owners bind ("OnClickSceneLoad")
  std::vector<int> path;  // child indexes; empty: the slot node itself
  ControlKind kind = ControlKind::kButton;
};

struct SlotLayout {
  std::string slot_template;
  std::vector<int> thumbnail;  // the thumbnail image node
  TitleKind title_kind = TitleKind::kNone;
  std::vector<int> title;
  std::vector<int> number;  // a text showing index + 1 (frame numbers); empty: none
  StripAxis axis = StripAxis::kVertical;
  float spacing = 350;
  // Slots that show their thumbnails at a time (plus one while between steps); 0: every slot.
  int window = 6;
  // A node of the owner's layout that stays ahead of all slots (an add button).
  bool fixed_first_child = false;
  SlotOrder order = SlotOrder::kNewestFirst;
  // Thumbnail nodes take the picture's size in pixels as canvas units; false keeps the
  // template's size.
  bool thumbnail_takes_picture_size = true;
  std::vector<SlotControl> controls;
};

// The five strips of the app.
SlotLayout AvatarStripLayout();  // scene screen, "/Avatar"
SlotLayout SceneListLayout();    // save/load window, "/Scene"
SlotLayout MovieListLayout();    // studio, "/Movie"
SlotLayout SceneStripLayout();   // movie editor, "/Scene"
SlotLayout FrameListLayout();    // movie editor, the frames of the movie

}  // namespace pennywhim
