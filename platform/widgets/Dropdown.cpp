/*
 * Keeps a chosen index into a list of texts and shows the matching text as the control's caption.
 * A click on the control builds the pop-up list from ordinary nodes, images and buttons under the
 * root of the node tree, and closing it destroys that overlay, so each opening reflects the
 * options and value of the moment. A click on a row runs SetValue, which notifies listeners on a
 * change, and then Hide; a tap beside the list or the Back key only hides it.
 */
#include "platform/widgets/Dropdown.h"

#include <algorithm>

#include "platform/core/Canvas.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/RectMask.h"
#include "platform/core/Services.h"
#include "platform/core/Text.h"
#include "platform/input/Input.h"
#include "platform/screen/FieldReader.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ListScrollbarLook.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Scrollbar.h"
#include "platform/widgets/WidgetUtil.h"

namespace pw {
namespace {

// Searches depth first below `node`, not on it: a child's whole subtree is tried before the next
// sibling.
Text* FirstText(Node& node) {
  for (const auto& child : node.children()) {
    if (Text* t = child->GetComponent<Text>()) return t;
    if (Text* t = FirstText(*child)) return t;
  }
  return nullptr;
}

// The highest draw order of any canvas in a tree (0 where none is).
int TopCanvasOrder(const Node& node) {
  // Starting at 0 means a tree whose canvases all have negative orders still reports 0.
  int top = 0;
  for (const auto& component : node.components()) {
    if (const auto* canvas = dynamic_cast<const Canvas*>(component.get()))
      top = std::max(top, canvas->order);
  }
  for (const auto& child : node.children()) top = std::max(top, TopCanvasOrder(*child));
  return top;
}

}  // namespace

Text* Dropdown::caption_text() const {
  // A caption node that is set decides alone: if it has no Text the result is null, with no search
  // of the children.
  if (Node* n = caption.get()) return n->GetComponent<Text>();
  return node() ? FirstText(*node()) : nullptr;
}

void Dropdown::RefreshCaption() {
  if (Text* t = caption_text()) {
    // The range check covers an empty list, where value_ is 0 but there is no entry, and a value
    // from Configure, which is stored without clamping.
    t->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[value_] : "";
  }
}

void Dropdown::SetOptions(std::vector<std::string> captions) {
  options = std::move(captions);
  // The inner max keeps the upper bound at 0 for an empty list, since clamp needs low <= high.
  // Shrinking from five options to two with value_ 4 selects 1, and no listener is told.
  value_ = std::clamp(value_, 0, std::max(0, static_cast<int>(options.size()) - 1));
  RefreshCaption();
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = std::clamp(index, 0, std::max(0, static_cast<int>(options.size()) - 1));
  RefreshCaption();
}

void Dropdown::SetValue(int index) {
  const int before = value_;
  SetValueWithoutNotify(index);
  // Compared after clamping: with three options and value 2, a request for 9 stays at 2 and fires
  // nothing.
  if (value_ != before) {
    widgets::Fire(on_value_changed, value_);
    widgets::Fire(template_on_value_changed_);
  }
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!AcceptsPointer()) return;
  if (shown())
    Hide();
  else
    Show();
}

void Dropdown::Update() {
  if (!shown() || !services() || !services()->input) return;
  if (services()->input->KeyDown(Key::Back)) {
    services()->input->ConsumeKey(Key::Back);
    Hide();
  }
}

void Dropdown::Hide() {
  if (Node* l = list_.get()) l->Destroy();
  list_.reset();
}

void Dropdown::Show() {
  // Refusing an empty list also guarantees n >= 1 below, which the clamp of the visible rows
  // relies on.
  if (shown() || !node() || options.empty()) return;
  Node* root = node();
  while (root->parent()) root = root->parent();

  // Where the control is, in the screen root's space.
  RectF r = node()->LocalRect();
  Affine2 to_root = node()->WorldTransform().Then(root->WorldTransform().Inverse());
  RectF box = to_root.ApplyRect(r);
  RectF screen = root->LocalRect();
  const float row_h = std::max(box.h, 1.0f);
  const int n = static_cast<int>(options.size());
  // A limit of 0 or less still shows one row; a limit of 8 with three options shows three.
  const int visible = std::clamp(max_visible_rows, 1, n);
  const float list_h = visible * row_h;
  float top = box.y;  // under the control
  // y grows upward. With the screen's bottom at 0, a control from 100 to 160 and five rows of 60,
  // the list would end at -200, so its top moves to 460 and it stands on the control. Where there
  // is too little room above, the screen's top limits it and the list overlaps the control.
  if (top - list_h < screen.y) top = std::min(box.top() + list_h, screen.top());

  Node* overlay = root->CreateChild("Dropdown List");
  if (!overlay) return;
  list_ = overlay;
  // The list hangs from the screen's root, but the control may sit in a window drawn at a
  // higher canvas order (the avatar screen's settings): above every canvas, the list is seen and
  // touched before anything else.
  overlay->AddComponent<Canvas>().order = TopCanvasOrder(*root) + 1;
  overlay->SetAnchors({0, 0}, {1, 1});
  overlay->set_size({0, 0});
  // The blocker: a tap beside the list closes it.
  auto& blocker = overlay->AddComponent<Image>();
  blocker.color = Color::Clear();
  auto& close = overlay->AddComponent<Button>();
  close.pressed_scale = 1;  // an invisible full-screen catcher has nothing to show
  close.SetOnClick(*this, [this] { Hide(); });
  Vec2 origin = root->LocalRect().center();  // the overlay's pivot in the root's space

  Node* panel = overlay->CreateChild("Viewport");
  panel->set_size({box.w, list_h});
  // The panel is placed by its centre, half a list height under `top`, and measured from the
  // overlay's pivot instead of the root's origin.
  panel->SetLocalPosition({box.center().x - origin.x, top - list_h / 2 - origin.y, 0});
  auto& panel_image = panel->AddComponent<Image>(list_sprite);
  panel_image.color = list_color;
  if (list_sprite) panel_image.mode = ImageMode::Sliced;
  panel->AddComponent<RectMask>();
  auto& scroll = panel->AddComponent<ScrollView>();
  scroll.movement = ScrollMovement::Clamped;
  Node* content = panel->CreateChild("Content");
  // Hung from the panel's top edge with the pivot at its own top, the content extends downward:
  // row i lies i row heights below the top, and raising the content scrolls towards later entries.
  content->SetAnchors({0, 1}, {1, 1});
  content->set_pivot({0.5f, 1});
  content->set_size({0, n * row_h});
  scroll.content = content;
  for (int i = 0; i < n; ++i) {
    Node* row = content->CreateChild("Item " + std::to_string(i));
    row->SetAnchors({0, 1}, {1, 1});
    row->set_pivot({0.5f, 1});
    row->set_size({0, row_h});
    row->set_position({0, -i * row_h, 0});
    const bool current = i == value_;
    // With list art the rows are clear and the current one gets its band; without, plain colours.
    row->AddComponent<Image>().color =
        list_sprite ? Color::Clear() : (current && !current_sprite ? current_color : list_color);
    if (current && current_sprite) {
      Node* band = row->CreateChild("Current");
      band->SetAnchors({0, 0}, {1, 1});
      band->set_size({-24, -12});
      auto& image = band->AddComponent<Image>(current_sprite);
      image.mode = ImageMode::Sliced;
      // The band lies over the row's own image, so it must leave touches to the row's button.
      image.raycast_target = false;
    }
    auto& button = row->AddComponent<Button>();
    button.pressed_scale = 1;  // rows touch each other: a held row darkens in place
    // The index is captured by value, so each row keeps its own. Picking the current entry changes
    // nothing and just closes the list.
    button.SetOnClick(*this, [this, i] {
      SetValue(i);
      Hide();
    });
    Node* label = row->CreateChild("Label");
    label->SetAnchors({0, 0}, {1, 1});
    label->set_size({-24, 0});
    auto& text = label->AddComponent<Text>(options[i]);
    text.color = text_color;
    // A fallback for a control without a text of its own: a row of 50 gives 30, a row of 80 would
    // give 48 and is held at 40.
    text.font_size = std::min(40.0f, row_h * 0.6f);
    if (Text* own = caption_text()) {
      text.font_size = own->font_size;
      text.h_align = own->h_align;
    }
    if (current && check_sprite) {
      Node* tick = row->CreateChild("Check");
      tick->SetAnchors({1, 0.5f}, {1, 0.5f});
      tick->set_size({row_h * 0.6f, row_h * 0.6f});
      tick->set_position({-row_h * 0.5f, 0, 0});
      tick->AddComponent<Image>(check_sprite).raycast_target = false;
    }
  }
  if (n > visible) {
    // Entries below the fold: a bar at the right edge says there are more, and how many.
    const float inset = std::min(14.0f, row_h * 0.2f);
    Node* track = panel->CreateChild("Scrollbar");
    track->SetAnchors({1, 0}, {1, 1});
    track->set_pivot({1, 0.5f});
    // The negative height trims the inset from both ends: rows of 60 give an inset of 12 and a
    // track 24 shorter than the panel.
    track->set_size({std::max(8.0f, row_h * 0.14f), -2 * inset});
    track->set_position({-inset, 0, 0});
    Node* thumb = track->CreateChild("Handle");
    auto& bar = track->AddComponent<Scrollbar>();
    bar.handle = thumb;
    bar.vertical = true;
    // The handle's share is the visible part of the list: 5 rows out of 20 give 0.25.
    bar.SetSize(static_cast<float>(visible) / n);
    ApplyListScrollbarLook(bar, row_h, scrollbar_color);
    scroll.vertical_scrollbar = &bar;
  }
  // Open on the current entry: it heads the list unless the list ends first.
  const float offset = std::clamp(value_ * row_h, 0.0f, std::max(0.0f, n * row_h - list_h));
  // With ten rows of 60 and four visible, the offset ends at 360: entry 3 gives 180 and heads the
  // list, while entry 8 would need 480 and shows further down.
  content->set_position({0, offset, 0});
}

Status Dropdown::Configure(FieldReader& r) {
  if (Status st = r.OnlyKnown({"options", "value", "caption", "maxVisibleRows", "interactable",
                               "onValueChanged", "listSprite", "currentSprite", "checkSprite"});
      !st)
    return st;
  if (r.Has("options")) {
    const auto& list = r.json()["options"];
    if (!list.is_array()) return MakeError(r.where() + ".options: expected an array of texts");
    options.clear();
    for (const auto& o : list) {
      if (!o.is_string()) return MakeError(r.where() + ".options: expected an array of texts");
      options.push_back(o.get<std::string>());
    }
  }
  // Building the list runs every read, in this order, before any result is checked; the first
  // failure in that order is the one returned.
  for (Status st : {r.Int("value", value_), r.NodeReference("caption", caption),
                    r.Int("maxVisibleRows", max_visible_rows), r.Bool("interactable", interactable),
                    r.Callback("onValueChanged", template_on_value_changed_),
                    r.Sprite("listSprite", list_sprite), r.Sprite("currentSprite", current_sprite),
                    r.Sprite("checkSprite", check_sprite)}) {
    if (!st) return st;
  }
  return Status::Ok();
}

}  // namespace pw
