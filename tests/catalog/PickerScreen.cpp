/*
 * Assembles a throwaway resource root on disk, starts a headless engine on it and gives tests a
 * way to inspect and tap the picker lists shown. Start links the cooked files, swaps in the count
 * tables a test supplies, writes a screen template from the picker specs and only then launches
 * the harness, which reads that root. The lookups afterwards go from a list's name to its
 * controller, row view and cell. They see live rows only, so frames must have run before cells can
 * be found.
 */
#include "tests/catalog/PickerScreen.h"

#include <fstream>

#include "catalog/ButtonView.h"
#include "catalog/CatalogComponents.h"
#include "platform/core/Node.h"
#include "platform/input/PointerDispatcher.h"

namespace pennywhim::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kScreenName = "PickerTest";
constexpr const char* kScreenTemplate = "CatalogTest/PickerTest";

// Parent folders are made first because opening an ofstream does not create them; the screen
// template needs this for its CatalogTest folder.
pw::Status Write(const fs::path& file, const json& content) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file);
  out << content.dump(1);
  return out ? pw::Status::Ok() : pw::Status(pw::MakeError("cannot write " + file.string()));
}

}  // namespace

// The ScrollView finds its content by the path "name/Content", so the child at the end must keep
// that name. The nesting of braces decides the JSON: a list of string-keyed pairs becomes an
// object, and one more pair of braces around it makes an array, as for the single child.
json PickerNode(const PickerSpec& s) {
  return {{"name", s.name},
          {"active", s.active},
          {"position", {s.x, s.y}},
          {"size", {s.width, s.height}},
          {"components",
           // Invisible, but it takes the drags between the buttons.
           {{{"type", "Image"}, {"sprite", "UI/UI#138"}, {"color", "#ffffff00"}},
            {{"type", "ScrollView"}, {"content", {{"node", s.name + "/Content"}}}},
            {{"type", "ListView"}},
            {{"type", "ScrollerController"},
             {"iFlag", s.iFlag},
             {"sCategory", std::string(1, s.letter)}}}},
          {"children", {{{"name", "Content"}}}}};
}

// Failures come back as an error result, and the partly built screen is then destroyed together
// with its TempDirectory object.
pw::Result<std::unique_ptr<PickerScreen>> PickerScreen::Start(const RootOptions& options) {
  auto dir = pw::TempDirectory::Create("pennywhim-picker");
  if (!dir) return dir.error();
  // The constructor is private, which std::make_unique cannot reach.
  std::unique_ptr<PickerScreen> screen(new PickerScreen(std::move(dir).value()));
  const fs::path root = screen->root();
  const fs::path cooked = PW_RESOURCE_DIR;
  std::error_code ec;
  // Everything cooked but the tables, which the test may replace one by one.
  for (const auto& entry : fs::directory_iterator(cooked, ec)) {
    // Data has to be a real folder with a link per table. Were the folder itself a link, replacing
    // one table would change the cooked resources.
    if (entry.path().filename() == "Data") continue;
    fs::create_directory_symlink(entry.path(), root / entry.path().filename(), ec);
    if (ec) return pw::MakeError("cannot link " + entry.path().string() + ": " + ec.message());
  }
  fs::create_directories(root / "Data");
  for (const auto& entry : fs::directory_iterator(cooked / "Data", ec)) {
    fs::create_symlink(entry.path(), root / "Data" / entry.path().filename(), ec);
  }
  // Pointers to the optionals let the loop tell an absent table, whose link stays, from a present
  // but empty one, which is written as an empty array.
  const std::pair<const char*, const std::optional<std::vector<int>>*> counts[] = {
      {"AvatarItemCount", &options.avatarCounts},
      {"ColorItemCount", &options.colorCounts},
      {"SceneItemCount", &options.sceneCounts}};
  for (const auto& [name, values] : counts) {
    if (!*values) continue;
    const fs::path file = root / "Data" / (std::string(name) + ".json");
    // The link must go before the write: opening it for output would follow it and overwrite the
    // cooked table.
    fs::remove(file, ec);
    if (auto st = Write(file, {{"iItemCount", **values}}); !st) return st.error();
  }

  // Order in this array is drawing order: background, extra nodes, then each picker with its frame
  // just before it. The background is no raycast target, so it takes no taps.
  json children = json::array({{{"name", "Background"},
                                {"anchors", "stretch"},
                                {"size", {0, 0}},
                                {"components",
                                 {{{"type", "Image"},
                                   {"sprite", "UI/UI#138"},
                                   {"color", "#fdf3e4ff"},
                                   {"raycastTarget", false}}}}}});
  for (const auto& extra : options.extraNodes) children.push_back(extra);
  for (const auto& picker : options.pickers) {
    // The frame shares the list's centre and is 40 units larger each way, so 20 show on every
    // side: a 240 x 1080 list gets a 280 x 1120 panel.
    if (picker.frame) {
      children.push_back({{"name", picker.name + "_Frame"},
                          {"position", {picker.x, picker.y}},
                          {"size", {picker.width + 40, picker.height + 40}},
                          {"components",
                           {{{"type", "Image"},
                             {"sprite", "UI/UI#Panel_Bar"},
                             {"mode", "sliced"},
                             {"raycastTarget", false}}}}});
    }
    children.push_back(PickerNode(picker));
  }
  // The root must be called Canvas, as host() looks for the RecordingHost under that name.
  json screen_template = {
      {"template", 1},
      {"root", {{"name", "Canvas"}, {"anchors", "stretch"}, {"children", children}}}};
  if (auto st = Write(root / (std::string(kScreenTemplate) + ".json"), screen_template); !st) {
    return st.error();
  }

  // The template was written unchecked, so a wrong iFlag or category letter in a spec first
  // surfaces here as a failed start.
  auto harness = pw::Harness::Start(
      {.screen = kScreenName,
       .resource_root = root,
       .width = options.width,
       .height = options.height,
       .setup = [](pw::Engine& engine) {
         RegisterCatalogComponents(engine.components());
         engine.screen_registry().Register(
             {kScreenName, kScreenTemplate, [] { return std::make_unique<RecordingHost>(); }});
       }});
  if (!harness) return harness.error();
  // Being declared after the directory member, the harness is destroyed first, while its resource
  // root still exists.
  screen->harness_ = std::move(harness).value();
  return screen;
}

RecordingHost& PickerScreen::host() { return *harness_->Find<RecordingHost>("Canvas"); }

// The name must belong to a list on this screen, because the lookup result is dereferenced
// directly.
ScrollerController& PickerScreen::list(const std::string& name) {
  return *harness_->Find<ScrollerController>(name);
}

pw::Node* PickerScreen::RowView(const std::string& name, int row) {
  pw::ListView* view = list(name).list_view();
  return view ? view->ViewOf(row) : nullptr;
}

// Null means the row has no view, the view has no ButtonView or the column is out of range. A cell
// without data is still returned: with seven items, row 3 column 1 exists and has data index -1.
ButtonItem* PickerScreen::Cell(const std::string& name, int row, int column) {
  pw::Node* view = RowView(name, row);
  auto* buttons = view ? view->GetComponent<ButtonView>() : nullptr;
  if (!buttons || column < 0 || column >= static_cast<int>(buttons->GBI_Items().size())) {
    return nullptr;
  }
  return buttons->GBI_Items()[static_cast<std::size_t>(column)].get();
}

std::map<int, bool> PickerScreen::VisibleMarks(const std::string& name) {
  std::map<int, bool> marks;
  pw::ListView* view = list(name).list_view();
  // Both ends are inclusive, and a negative first row ends the loop at once, leaving the map
  // empty.
  for (int row = view->first_visible(); row >= 0 && row <= view->last_visible(); ++row) {
    auto* buttons = view->ViewOf(row)->GetComponent<ButtonView>();
    for (const auto& cell : buttons->GBI_Items()) {
      if (cell->DataIndex() < 0) continue;
      marks[cell->DataIndex()] = cell->GO_Selected->active_self();
    }
  }
  return marks;
}

// Success does not mean that a pick was recorded: tapping a cell without data also succeeds. The
// position is worked out from the cell's current place in the world, so the tap follows any
// earlier scrolling.
pw::Status PickerScreen::TapCell(const std::string& name, int row, int column) {
  ButtonItem* cell = Cell(name, row, column);
  if (!cell) return pw::MakeError("no cell at row " + std::to_string(row));
  pw::Engine& engine = harness_->engine();
  const pw::Vec2 at = pw::PointerDispatcher::WindowPositionOf(
      engine.world(), *cell->node(), engine.output_width(), engine.output_height());
  return harness_->TapAt(at);
}

}  // namespace pennywhim::testing
