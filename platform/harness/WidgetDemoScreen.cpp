/*
 * Drives the demo screen: widget callbacks update counters and the submitted name, and StateJson
 * reports these next to values read live from the widgets. The controller is also the list's data
 * source, handed over in Start, after which the list asks it for rows. Widgets are looked up by
 * name at each use, and a missing one is skipped or reported with a default.
 */
#include "platform/harness/WidgetDemoScreen.h"

#include <nlohmann/json.hpp>

#include "platform/core/Text.h"
#include "platform/engine/Engine.h"
#include "platform/widgets/Dropdown.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Slider.h"

namespace pw {

void WidgetDemoController::PublishCallbacks(CallbackTable& table) {
  // The lambdas hold a bare `this`, so the table's entries must not be called once the controller
  // is gone.
  table.Add("OnClickHello", [this] { OnClickHello(); });
  table.Add("OnEndEditName", [this] { OnEndEditName(); });
  table.Add("OnSliderChanged", [this] { OnSliderChanged(); });
  table.Add("OnLanguageChanged", [this] { OnLanguageChanged(); });
}

void WidgetDemoController::Start() {
  if (auto* list = node()->FindChild<ListView>("SR_List")) {
    list->SetDataSource(this);
    // Reload comes after SetDataSource, so that the list has a source to ask for its rows.
    list->Reload();
  }
}

Node* WidgetDemoController::RowView(ListView& list, int row) {
  Node* view = list.TakeRow();
  if (!view) return nullptr;
  // The text is set on every call, replacing whatever the taken view showed; row 0 reads "Row 0".
  if (Text* label = view->FindChild<Text>("Txt_Row")) label->text = "Row " + std::to_string(row);
  return view;
}

void WidgetDemoController::OnClickHello() {
  ++clicks_;
  if (Text* status = node()->FindChild<Text>("Txt_Status")) {
    status->text = "Clicks: " + std::to_string(clicks_);
  }
}

void WidgetDemoController::OnEndEditName() {
  // Kept as a separate copy, so later typing changes "name" in StateJson but not "submitted".
  if (auto* field = node()->FindChild<InputField>("IF_Name")) submitted_name_ = field->text();
}

// Only the number of calls is kept; the value itself is read from the slider in StateJson.
void WidgetDemoController::OnSliderChanged() { ++slider_changes_; }

void WidgetDemoController::OnLanguageChanged() { ++language_changes_; }

std::string WidgetDemoController::StateJson() const {
  nlohmann::json state;
  state["clicks"] = clicks_;
  auto* field = node()->FindChild<InputField>("IF_Name");
  state["name"] = field ? field->text() : "";
  state["editing"] = field && field->focused();
  state["submitted"] = submitted_name_;
  auto* slider = node()->FindChild<Slider>("S_Volume");
  state["slider"] = slider ? slider->value() : 0;
  state["sliderChanges"] = slider_changes_;
  auto* dropdown = node()->FindChild<Dropdown>("D_Language");
  state["language"] = dropdown ? dropdown->value() : 0;
  state["languageChanges"] = language_changes_;
  auto* scroll = node()->FindChild<ScrollView>("SR_List");
  state["listPosition"] = scroll ? scroll->vertical_normalized_position() : 0;
  return state.dump();
}

void RegisterWidgetDemoScreens(Engine& engine) {
  engine.screen_registry().Register(
      {"WidgetDemo", "WidgetDemo/Screen", [] { return std::make_unique<WidgetDemoController>(); }});
  // This screen is registered with no controller factory.
  engine.screen_registry().Register({"TextSamples", "WidgetDemo/TextSamples", nullptr});
}

}  // namespace pw
