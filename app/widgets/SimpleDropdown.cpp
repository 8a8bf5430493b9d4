/*
 * Keeps a list of texts with one chosen index and shows the chosen text in a caption. A click on
 * the control toggles the list node, whose entries are built at the first Show and kept until
 * SetOptions drops them. A click on an entry goes through SetValue, which updates the caption and
 * reports a change, and then hides the list.
 */
#include "app/widgets/SimpleDropdown.h"

#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/Text.h"
#include "platform/input/Clickable.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"

namespace pennywhim {

pw::Status SimpleDropdown::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown(
          {"caption", "list", "itemSprite", "checkSprite", "columns", "itemSize", "fontSize"});
      !st) {
    return st;
  }
  // The braced list reads all the fields before the loop tests the first status; the earliest
  // failure in this order is the one returned.
  for (pw::Status st :
       {reader.NodeReference("caption", caption_), reader.NodeReference("list", list_),
        reader.String("itemSprite", item_sprite_), reader.String("checkSprite", check_sprite_),
        reader.Int("columns", columns_), reader.Vector2("itemSize", item_size_),
        reader.Float("fontSize", font_size_)}) {
    if (!st) return st;
  }
  // Build divides by columns_, so it must be at least 1.
  if (columns_ < 1) columns_ = 1;
  return pw::Status::Ok();
}

// The chosen index stays as it was: with value_ 4 and three new options the caption goes empty.
void SimpleDropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  built_ = false;
  if (pw::Node* list = list_.get()) {
    for (const auto& child : list->children()) child->Destroy();
  }
  RefreshCaption();
}

// Takes an index outside the options too, such as -1, which leaves the caption empty and no entry
// checked.
void SimpleDropdown::SetValueWithoutNotify(int index) {
  value_ = index;
  RefreshCaption();
}

void SimpleDropdown::SetValue(int index) {
  int old = value_;
  SetValueWithoutNotify(index);
  // Called last, so a listener already finds the new value and caption; choosing the current entry
  // again reports nothing.
  if (old != value_ && on_value_changed) on_value_changed(value_);
}

bool SimpleDropdown::expanded() const { return list_ && list_->active_self(); }

pw::Node* SimpleDropdown::Entry(int index) const {
  pw::Node* list = list_.get();
  return list ? list->FindPath("Item_" + std::to_string(index)) : nullptr;
}

void SimpleDropdown::Show() {
  pw::Node* list = list_.get();
  if (!list) return;
  if (!built_) Build();
  // Set at each Show, because the value can change after the entries were built.
  for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
    if (pw::Node* entry = Entry(i)) {
      if (pw::Node* check = entry->FindPath("Check")) check->SetActive(i == value_);
    }
  }
  list->SetActive(true);
}

void SimpleDropdown::Hide() {
  if (pw::Node* list = list_.get()) list->SetActive(false);
}

void SimpleDropdown::OnPointerClick(const pw::PointerEventData&) {
  if (expanded()) {
    Hide();
  } else {
    Show();
  }
}

void SimpleDropdown::Build() {
  pw::Node* list = list_.get();
  if (!list || !services() || !services()->resources) return;
  // Set only once the list and resources are there; until then each Show tries to build again.
  built_ = true;
  pw::Resources& resources = *services()->resources;
  auto item = item_sprite_.empty() ? nullptr : resources.LoadSprite(item_sprite_).value_or(nullptr);
  auto check =
      check_sprite_.empty() ? nullptr : resources.LoadSprite(check_sprite_).value_or(nullptr);
  // Rounds up, so a part-filled row counts: 7 options in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = (static_cast<int>(options_.size()) + columns_ - 1) / columns_;
  // The grid is centred on the list's zero point. With 3 columns of width 100, left is -150 and
  // the column centres fall at -100, 0 and 100; with 3 rows of height 60, top is 90 and the row
  // centres fall at 60, 0 and -60.
  const float left = -item_size_.x * static_cast<float>(columns_) / 2;
  const float top = item_size_.y * static_cast<float>(rows) / 2;
  for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
    pw::Node* entry = list->CreateChild("Item_" + std::to_string(i));
    if (!entry) return;
    const int column = i % columns_, row = i / columns_;
    // Smaller than its cell by 8 each way, which leaves a gap of 8 between neighbours.
    entry->set_size({item_size_.x - 8, item_size_.y - 8});
    entry->set_position({left + item_size_.x * (static_cast<float>(column) + 0.5f),
                         top - item_size_.y * (static_cast<float>(row) + 0.5f), 0});
    auto& image = entry->AddComponent<pw::Image>(item);
    image.mode = pw::ImageMode::Sliced;
    auto& click = entry->AddComponent<pw::Clickable>();
    click.SetOnClick(*this, [this, i] {
      SetValue(i);
      Hide();
    });
    pw::Node* label = entry->CreateChild("Label");
    label->SetAnchors({0, 0}, {1, 1});
    label->set_size({-24, 0});
    auto& text = label->AddComponent<pw::Text>(options_[i]);
    text.font_size = font_size_;
    text.color = pw::Color::Black();
    if (check) {
      pw::Node* mark = entry->CreateChild("Check");
      mark->SetAnchors({1, 0.5f}, {1, 0.5f});
      mark->set_size({48, 48});
      mark->set_position({-32, 0, 0});
      // The mark lies over the entry and must not take the click meant for it.
      mark->AddComponent<pw::Image>(check).raycast_target = false;
    }
  }
}

void SimpleDropdown::RefreshCaption() {
  if (!caption_) return;
  if (auto* text = caption_->GetComponent<pw::Text>()) {
    text->text = value_ >= 0 && value_ < static_cast<int>(options_.size()) ? options_[value_] : "";
  }
}

}  // namespace pennywhim
