// The language sheet through the display tree's Text component and the engine's default text
// rasteriser: every sample is drawn with real glyphs (no missing ones), and the screenshot is
// written to the build folder (widget_text_samples.png) to look at.
#include <gtest/gtest.h>

#include "platform/core/Text.h"
#include "platform/render/EngineTextRasterizer.h"
#include "platform/text/TextEngine.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace pw::testing {
namespace {

TEST(TextSamples, EveryLanguageIsDrawnWithRealGlyphs) {
  auto h = StartDemo("TextSamples");
  auto* engine_text = dynamic_cast<EngineTextRasterizer*>(&h->engine().text_rasterizer());
  ASSERT_NE(engine_text, nullptr) << "the engine fell back to the basic rasteriser";
  for (int i = 0; i < 14; ++i) {
    auto* text = h->Find<Text>("Txt_" + std::to_string(i));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->language, i);
    text::TextStyle style{.language = i, .size = 40};
    auto layout = engine_text->engine().Layout(text->text, style, {1040, 120});
    EXPECT_EQ(layout.missing_glyphs(), 0) << "language " << i << ": " << text->text;
  }
  // Each line leaves ink in its band of the screenshot.
  auto pixels = h->ReadPixels();
  ASSERT_TRUE(pixels.ok());
  for (int i = 0; i < 14; ++i) {
    const float canvas_y = 880 - i * 130;
    const int row = static_cast<int>((960 - canvas_y) / h->canvas_proportion());
    int dark = 0;
    for (int y = row - 10; y <= row + 10; ++y)
      for (int x = 0; x < pixels->width(); ++x) dark += pixels->Pixel(x, y).r < 128;
    EXPECT_GT(dark, 50) << "line " << i;
  }
  EXPECT_TRUE(h->SaveScreenshot(PW_TEST_OUTPUT_DIR "/widget_text_samples.png").ok());
}

}  // namespace
}  // namespace pw::testing
