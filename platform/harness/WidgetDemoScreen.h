#pragma once
// The widget demo screen ("WidgetDemo", template "WidgetDemo/Screen"): a button, a text field, a
// slider, a drop-down of the 14 languages and a 1000-row list, so tests and the desktop e2e run
// can drive every widget. "TextSamples" (template "WidgetDemo/TextSamples") shows a line in each
// language. Resources: tests/widgets/fixtures/resources.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/widgets/ListView.h"

namespace pw {

class Engine;

class WidgetDemoController : public Behaviour, public ListDataSource {
 public:
  static constexpr int kRows = 1000;

  void PublishCallbacks(CallbackTable& table) override;
  const char* TypeName() const override { return "WidgetDemoController"; }

  void OnClickHello();
  void OnEndEditName();
  void OnSliderChanged();
  void OnLanguageChanged();

  int clicks() const { return clicks_; }
  const std::string& submitted_name() const { return submitted_name_; }
  // The screen's state as JSON: clicks, the field's text, the last submitted text, slider value,
  // chosen language, list position.
  std::string StateJson() const;

  int RowCount() override { return kRows; }
  float RowSize(int) override { return 100; }
  Node* RowView(ListView& list, int row) override;

 protected:
  void Start() override;

 private:
  int clicks_ = 0;
  int slider_changes_ = 0;
  int language_changes_ = 0;
  std::string submitted_name_;
};

void RegisterWidgetDemoScreens(Engine& engine);

}  // namespace pw
