// Renders a sheet with a sample of every app language, a mixed line, the CJK faces side by
// side and the alignment options, and writes it as a PNG to look at.
//   text_sample [out.png]
// Exits non-zero when a sample shows a missing glyph.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/image/PngCodec.h"
#include "platform/text/TextEngine.h"
#include "tests/text/LanguageSamples.h"

using namespace pw::text;

namespace {

// A white sheet of fixed width that grows downwards. cursor is the row where the next item goes;
// drawing does not move it, so several items can be put side by side before the caller steps on.
struct Sheet {
  int width = 1100;
  int height = 0;
  std::vector<uint8_t> rgba;
  int cursor = 20;

  // Filling with 255 makes new rows white and opaque. As the width never changes, the pixels
  // already drawn keep their places.
  void Grow(int rows) {
    height += rows;
    rgba.resize(static_cast<size_t>(width) * height * 4, 255);
  }
  void Place(const TextBitmap& b, int left) {
    // Makes room for the bitmap and 20 rows more. With height 40, cursor 20 and a bitmap of 50
    // rows it adds 50, giving 90.
    if (cursor + b.height > height) Grow(cursor + b.height - height + 20);
    for (int y = 0; y < b.height; ++y) {
      // Columns past the right edge are dropped; left itself must not be negative.
      for (int x = 0; x < b.width && left + x < width; ++x) {
        const uint8_t* s = &b.pixels[(static_cast<size_t>(y) * b.width + x) * 4];
        uint8_t* d = &rgba[(static_cast<size_t>(cursor + y) * width + left + x) * 4];
        // Blends by the source's alpha and leaves the sheet's own alpha at 255. Black at alpha 128
        // over white gives 255 * 127 / 255 = 127.
        for (int c = 0; c < 3; ++c)
          d[c] = static_cast<uint8_t>((s[c] * s[3] + d[c] * (255 - s[3])) / 255);
      }
    }
  }
  void Frame(int left, int w, int h) {  // thin grey outline of a text box
    if (cursor + h > height) Grow(cursor + h - height + 20);
    for (int x = left; x < left + w; ++x) {
      for (int y : {cursor, cursor + h - 1}) Set(x, y);
    }
    for (int y = cursor; y < cursor + h; ++y) {
      for (int x : {left, left + w - 1}) Set(x, y);
    }
  }
  // Does not check its range: Frame adds the rows first, and its callers keep the columns within
  // the width.
  void Set(int x, int y) {
    uint8_t* d = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    d[0] = d[1] = d[2] = 190;
  }
};

// The pixels replace the bitmap's buffer whole, so rgba must hold exactly width * height * 4 bytes
// at this point.
bool WritePng(const Sheet& sheet, const char* path) {
  pw::Bitmap bitmap(sheet.width, sheet.height);
  bitmap.data() = sheet.rgba;
  return pw::PngCodec::EncodeFile(bitmap, path).ok();
}

}  // namespace

// Returns 1 when the engine cannot be created or the file not written, and 2 when the sheet was
// written but glyphs were missing.
int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "text_sample.png";
  auto created = TextEngine::Create({});
  if (!created) {
    std::fprintf(stderr, "text engine: %s\n", created.error().message.c_str());
    return 1;
  }
  TextEngine& engine = *created.value();
  Sheet sheet;
  sheet.Grow(40);
  int missing = 0;

  TextStyle label;
  label.size = 18;
  label.color = {120, 120, 140, 255};
  // Draws an item, moves the cursor below it and adds up its missing glyphs, labels included.
  const auto place = [&](const std::shared_ptr<const RenderedText>& r, int left, int gap) {
    sheet.Place(r->bitmap, left);
    sheet.cursor += r->bitmap.height + gap;
    missing += r->layout.missing_glyphs();
  };

  for (int language = 0; language < 14; ++language) {
    const std::string name =
        std::to_string(language) + "  " + std::string(samples::kLanguageNames[language]);
    place(engine.Render(name, label), 20, 2);
    TextStyle style;
    style.language = language;
    style.size = 36;
    style.color = {30, 40, 90, 255};
    // 30 + 1040 leaves a margin of 30 at the right of the 1100 wide sheet.
    place(engine.Render(samples::kLanguageSamples[language], style, {1040, 0}), 30, 14);
  }

  place(engine.Render("mixed line, English order", label), 20, 2);
  TextStyle mixed;
  mixed.size = 40;
  mixed.color = {150, 30, 60, 255};
  place(engine.Render(samples::kMixedLine, mixed), 30, 14);

  place(engine.Render("CJK face by language: ja, ko, zh-Hans, zh-Hant", label), 20, 2);
  int left = 30;
  // The four samples share this row, so they are placed directly and only left moves on.
  const int top = sheet.cursor;
  for (int language : {1, 2, 3, 4}) {
    TextStyle cjk;
    cjk.language = language;
    cjk.size = 48;
    auto r = engine.Render("直骨次海", cjk);
    sheet.cursor = top;
    sheet.Place(r->bitmap, left);
    left += r->bitmap.width + 40;
  }
  // Steps over the whole row at once; 80 leaves room for text of size 48.
  sheet.cursor = top + 80;

  place(engine.Render("alignment: left/top, centre/middle, right/bottom; line spacing 1.4", label),
        20, 4);
  left = 30;
  const int box_top = sheet.cursor;
  const HorizontalAlign hs[] = {HorizontalAlign::kLeft, HorizontalAlign::kCenter,
                                HorizontalAlign::kRight};
  const VerticalAlign vs[] = {VerticalAlign::kTop, VerticalAlign::kMiddle, VerticalAlign::kBottom};
  // Boxes 330 wide at steps of 350 leave gaps of 20, and the last ends at 730 + 330 = 1060.
  for (int i = 0; i < 3; ++i) {
    TextStyle s;
    s.size = 26;
    s.horizontal = hs[i];
    s.vertical = vs[i];
    s.line_spacing = 1.4f;
    s.color = {20, 110, 60, 255};
    sheet.cursor = box_top;
    // The outline goes first, as its pixels are set outright and would cover text drawn before it.
    sheet.Frame(left, 330, 200);
    auto r = engine.Render("Speech bubble text wraps inside its box.", s, {330, 200});
    sheet.Place(r->bitmap, left);
    left += 350;
  }
  sheet.cursor = box_top + 220;

  place(engine.Render("best fit 10..60 in 330 x 90: short and long text", label), 20, 4);
  left = 30;
  const int fit_top = sheet.cursor;
  // One text that may grow and one that has to shrink, in boxes of the same size, show both
  // directions of best fit.
  for (const char* text : {"Hello!", "A much longer speech bubble text that must shrink"}) {
    TextStyle s;
    s.best_fit = true;
    s.min_size = 10;
    s.max_size = 60;
    s.horizontal = HorizontalAlign::kCenter;
    s.vertical = VerticalAlign::kMiddle;
    sheet.cursor = fit_top;
    sheet.Frame(left, 330, 90);
    auto r = engine.Render(text, s, {330, 90});
    sheet.Place(r->bitmap, left);
    left += 350;
  }
  sheet.cursor = fit_top + 110;
  sheet.Grow(0);
  // Cuts the spare rows that growing added, keeping at most 10 below the cursor. The buffer has to
  // be shortened to match before it is written.
  sheet.height = std::min(sheet.height, sheet.cursor + 10);
  sheet.rgba.resize(static_cast<size_t>(sheet.width) * sheet.height * 4);

  if (!WritePng(sheet, out)) {
    std::fprintf(stderr, "could not write %s\n", out);
    return 1;
  }
  std::printf("wrote %s (%dx%d), missing glyphs: %d\n", out, sheet.width, sheet.height, missing);
  // Lists the faces of this run, with the number in brackets giving the face inside its file, so
  // that an odd look can be traced to a font.
  for (int f = 0; f < engine.fonts().FaceCount(); ++f) {
    std::printf("face %d: %s [%d] %s\n", f, engine.fonts().Face(f).path.c_str(),
                engine.fonts().Face(f).index, engine.fonts().Face(f).family.c_str());
  }
  return missing == 0 ? 0 : 2;
}
