// A screen of picker lists over the real cooked tables and button art, rendered headless: the
// buttons show and the marked ones carry the mark. Writes the picture for people to look at.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/CanvasScaler.h"
#include "platform/core/Node.h"
#include "platform/input/PointerDispatcher.h"
#include "tests/catalog/PickerScreen.h"

namespace pennywhim::testing {
namespace {

// The window pixel on the top edge of a cell's frame, where the mark's frame covers the cell's.
struct Pixel {
  int r, g, b;
};
Pixel FrameEdge(PickerScreen& screen, const pw::Bitmap& shot, ButtonItem& cell) {
  pw::Engine& engine = screen.harness().engine();
  const pw::Vec2 centre = pw::PointerDispatcher::WindowPositionOf(
      engine.world(), *cell.node(), engine.output_width(), engine.output_height());
  const float units_per_pixel = screen.harness().canvas_proportion();
  const float height = cell.node()->RectSize().y * cell.node()->scale().y;
  // The frames' line runs 8 of the sprites' 120 pixels in from the top edge.
  const int x = static_cast<int>(centre.x);
  const int y = static_cast<int>(centre.y - (height / 2 - height * 8 / 120) / units_per_pixel);
  const std::uint8_t* p = shot.data().data() + (static_cast<std::size_t>(y) * shot.width() + x) * 4;
  return {p[0], p[1], p[2]};
}

TEST(PickerScreenshot, RealTablesShowButtonsAndMarks) {
  if (!std::filesystem::is_directory(std::filesystem::path(PW_RESOURCE_DIR) / "ClothesButtons")) {
    GTEST_SKIP() << "no cooked art";
  }
  auto started = PickerScreen::Start({
      .pickers = {{"List_HairFront", 1, 'F', -300, 0, 240, 1080, true, true},
                  {"List_HairColor", 2, 'B', -30, 234, 160, 612, true, true},
                  {"List_FaceMakeup", 2, 'E', -30, -370, 160, 340, true, true},
                  {"List_Presets", 0, 'H', 280, 100, 240, 880, true, true}},
      .width = 720,
      .height = 1280,
  });
  ASSERT_TRUE(started.ok()) << started.error().message;
  PickerScreen& screen = **started;
  screen.harness().RunFrames(2);
  screen.list("List_HairFront").OnCheckSelected(3);
  screen.list("List_FaceMakeup").OnCheckSelected(-1);
  screen.list("List_Presets").OnCheckSelected(2);
  ASSERT_TRUE(screen.TapCell("List_HairColor", 2, 1).ok());
  screen.harness().RunFrames(2);
  EXPECT_EQ(screen.host().picks, (std::vector<RecordingHost::Pick>{{"OnClickColorItem", 5}}));

  auto shot = screen.harness().ReadPixels(pw::PixelFormat::Rgba8, pw::RowOrder::TopFirst);
  ASSERT_TRUE(shot.ok()) << shot.error().message;
  const std::filesystem::path out = std::filesystem::path(PW_SCREENSHOT_DIR) / "catalog-picker.png";
  std::filesystem::create_directories(out.parent_path());
  ASSERT_TRUE(screen.harness().SaveScreenshot(out).ok());

  struct Case {
    const char* list;
    int row, column;
    bool marked;
  };
  const Case cases[] = {{"List_HairFront", 1, 1, true},  {"List_HairFront", 1, 0, false},
                        {"List_HairColor", 2, 1, true},  {"List_HairColor", 0, 0, false},
                        {"List_FaceMakeup", 0, 0, true}, {"List_FaceMakeup", 0, 1, false},
                        {"List_Presets", 2, 0, true},    {"List_Presets", 0, 0, false}};
  for (const auto& c : cases) {
    ButtonItem* cell = screen.Cell(c.list, c.row, c.column);
    ASSERT_TRUE(cell) << c.list << " row " << c.row;
    // Each shown cell has its button image.
    EXPECT_TRUE(cell->Img_ButtonSprite->active_self()) << c.list;
    const Pixel p = FrameEdge(screen, *shot, *cell);
    // The mark's frame is pink, the cell's own a muted violet.
    if (c.marked) {
      EXPECT_GT(p.r, p.b + 30) << c.list << " row " << c.row << ": " << p.r << "," << p.g << ","
                               << p.b;
    } else {
      EXPECT_GT(p.b, p.r) << c.list << " row " << c.row << ": " << p.r << "," << p.g << "," << p.b;
    }
  }
}

}  // namespace
}  // namespace pennywhim::testing
