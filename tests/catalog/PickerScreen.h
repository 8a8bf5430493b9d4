#pragma once
// A test screen of picker lists over a resource root assembled for the test: links to the cooked
// folders it needs, count tables of its own (or the real ones), and the screen template.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog/PickerHost.h"
#include "catalog/ScrollerController.h"
#include "platform/core/Behaviour.h"
#include "platform/harness/Harness.h"
#include "platform/harness/TempDirectory.h"

namespace pennywhim::testing {

// The screen's controller: records every pick it is told of.
class RecordingHost : public pw::Behaviour, public PickerHost {
 public:
  struct Pick {
    std::string kind;
    int index;
    bool operator==(const Pick&) const = default;
  };
  std::vector<Pick> picks;

  void OnClickItem(int i) override { picks.push_back({"OnClickItem", i}); }
  void OnClickColorItem(int i) override { picks.push_back({"OnClickColorItem", i}); }
  void OnClickBackground(int i) override { picks.push_back({"OnClickBackground", i}); }
  void OnClickPreset(int i) override { picks.push_back({"OnClickPreset", i}); }
  const char* TypeName() const override { return "RecordingHost"; }
};

struct PickerSpec {
  std::string name;  // node name of the list
  int iFlag;
  char letter;
  float x, y, width, height;  // centre and size on the 1080 x 1920 canvas
  bool active = true;
  bool frame = false;  // a panel drawn around the list
};

// A list node: panel image, ScrollView, ListView and ScrollerController, and its content node.
nlohmann::json PickerNode(const PickerSpec& picker);

struct RootOptions {
  // Count tables written for the test; absent ones are taken from the cooked root.
  std::optional<std::vector<int>> avatarCounts = std::nullopt;
  std::optional<std::vector<int>> colorCounts = std::nullopt;
  std::optional<std::vector<int>> sceneCounts = std::nullopt;
  std::vector<nlohmann::json> extraNodes = {};  // decoration drawn before the lists
  std::vector<PickerSpec> pickers = {};
  int width = 540, height = 960;  // window pixels
};

class PickerScreen {
 public:
  static pw::Result<std::unique_ptr<PickerScreen>> Start(const RootOptions& options);

  pw::Harness& harness() { return *harness_; }
  RecordingHost& host();
  ScrollerController& list(const std::string& name);
  const std::filesystem::path& root() const { return dir_.path(); }

  // The row view showing `row` of a list, or null when it is not on screen.
  pw::Node* RowView(const std::string& list, int row);
  ButtonItem* Cell(const std::string& list, int row, int column);
  // Data position → whether its cell shows the mark, for every visible cell with data.
  std::map<int, bool> VisibleMarks(const std::string& list);
  // A finger tap on the centre of a cell.
  pw::Status TapCell(const std::string& list, int row, int column);

 private:
  PickerScreen(pw::TempDirectory dir) : dir_(std::move(dir)) {}
  pw::TempDirectory dir_;
  std::unique_ptr<pw::Harness> harness_;
};

}  // namespace pennywhim::testing
