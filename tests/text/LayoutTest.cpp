#include <algorithm>
#include <cmath>

#include "platform/text/Grapheme.h"
#include "tests/text/EngineFixture.h"
#include "tests/text/LanguageSamples.h"

namespace pw::text {
namespace {

using Layouts = EngineTest;
using V = std::vector<std::string>;

// Laid out without a box the text is not wrapped, so this is its natural width in one line.
float Width(TextEngine& engine, const std::string& text, const TextStyle& style) {
  return engine.Layout(text, style).content_width();
}

// Lines cover the text in order, each starting where the one before ended (or after its break).
void ExpectLinesCoverText(const TextLayout& layout) {
  // The byte at which the next line has to begin.
  size_t at = 0;
  for (const LineBox& line : layout.lines()) {
    EXPECT_EQ(line.begin, at);
    at = line.end;
    // Steps over \r\n, \n or a lone \r as one break; at a soft wrap neither matches and the next
    // line starts right at end. For "one\r\ntwo" the first line ends at 3 and the second begins at
    // 5.
    if (at < layout.text().size() && layout.text()[at] == '\r') ++at;
    if (at < layout.text().size() && layout.text()[at] == '\n') ++at;
  }
  // No text may be left over. After a final break the last line is empty and both starts and ends
  // here.
  EXPECT_EQ(layout.lines().back().end, layout.text().size());
}

TEST_F(Layouts, WrapsAtSpacesAndHangsTheSpace) {
  const TextStyle style = Style();
  // Leaves less than two pixels to spare beyond "aaa bbb", so "ccc" has to go to the next line.
  const int box = static_cast<int>(std::ceil(Width(engine(), "aaa bbb", style))) + 1;
  const TextLayout layout = engine().Layout("aaa bbb ccc", style, {box, 0});
  // The space stays in the first line's byte range even though it does not count for the width.
  EXPECT_EQ(LineTexts(layout), (V{"aaa bbb ", "ccc"}));
  EXPECT_TRUE(layout.fits());
  // The hanging space does not count for the line's width.
  EXPECT_NEAR(layout.lines()[0].width, Width(engine(), "aaa bbb", style), 1.0f);
  ExpectLinesCoverText(layout);
}

TEST_F(Layouts, HardBreaksMakeLinesIncludingAnEmptyLast) {
  const TextLayout layout = engine().Layout("one\r\ntwo\n\nthree\n", Style(), {1000, 0});
  // Break characters belong to no line's text. The doubled \n gives the empty line in the middle,
  // and the final \n the empty one at the end.
  EXPECT_EQ(LineTexts(layout), (V{"one", "two", "", "three", ""}));
  ExpectLinesCoverText(layout);
  for (size_t i = 1; i < layout.lines().size(); ++i) {
    EXPECT_NEAR(layout.lines()[i].top, layout.lines()[i - 1].top + layout.lines()[i - 1].height,
                0.01f);
    // Empty lines have a height too; otherwise the lines after them would slide up.
    EXPECT_GT(layout.lines()[i].height, 0);
  }
}

TEST_F(Layouts, OverlongWordBreaksBetweenClustersAndDoesNotFit) {
  const TextStyle style = Style();
  // The cast rounds down, so the box is at most as wide as six of the sixteen letters and at least
  // three lines are needed.
  const int box = static_cast<int>(Width(engine(), "abcdef", style));
  const TextLayout layout = engine().Layout("abcdefghijklmnop", style, {box, 0});
  EXPECT_GT(layout.lines().size(), 2u);
  for (const LineBox& line : layout.lines()) EXPECT_LE(line.width, box + 0.5f);
  // Each line is within the box, yet the layout does not fit, because a word had to be broken.
  // Best fit relies on this answer to choose a smaller size.
  EXPECT_FALSE(layout.fits());
  ExpectLinesCoverText(layout);
  // Even a forced break keeps the full stop with the letter before it.
  const int narrow = static_cast<int>(std::ceil(Width(engine(), "abc", style)));
  for (const std::string& line : LineTexts(engine().Layout("abc.defghi", style, {narrow, 0}))) {
    // rfind with position 0 looks only at the start of the line, so 0 means the line begins with
    // the full stop.
    EXPECT_NE(line.rfind('.', 0), 0u) << line;
  }
}

TEST_F(Layouts, CjkBreaksBetweenIdeographsButNotBeforeClosingPunctuation) {
  const TextStyle style = Style(3);
  // Room for two ideographs and not for a third.
  const int two = static_cast<int>(std::ceil(Width(engine(), "你好", style))) + 1;
  EXPECT_EQ(LineTexts(engine().Layout("你好世界你好", style, {two, 0})),
            (V{"你好", "世界", "你好"}));
  // "。" may not start a line, so the ideograph before it moves down with it.
  EXPECT_EQ(LineTexts(engine().Layout("你好。世界", style, {two, 0})), (V{"你", "好。", "世界"}));
  // Japanese small kana and the prolonged sound mark stay with what precedes them.
  const TextStyle ja = Style(1);
  // 129 pixels, four kana at the style's size of 32 with one to spare.
  const int four = 4 * 32 + 1;  // kana are one em wide; kerned pairs only get narrower
  // Four kana would fit, but the small っ may not start a line. So エ moves down with it, the first
  // line keeps three, and the second fills up to four again.
  EXPECT_EQ(LineTexts(engine().Layout("アイウエっかきく", ja, {four, 0})),
            (V{"アイウ", "エっかき", "く"}));
  EXPECT_EQ(LineTexts(engine().Layout("アイウエーかきく", ja, {four, 0})),
            (V{"アイウ", "エーかき", "く"}));
}

// Words of the spaced scripts break only at their spaces, however many syllables a word has
// (Vietnamese writes each apart); a run of katakana is one word too, and Thai breaks between
// dictionary words. At every width from the
// widest word up, each line starts at a word and the layout fits, so best fit shrinks a text
// rather than breaking a word.
TEST_F(Layouts, LinesBreakBetweenWordsNotInsideThem) {
  struct Case {
    int language;
    std::string text;
    V words;  // where a line may start, in order
  };
  const Case cases[] = {
      {11, "Đồng Cỏ Giai Điệu", {"Đồng ", "Cỏ ", "Giai ", "Điệu"}},
      {11, "Nhãn Dán Ngôi Sao", {"Nhãn ", "Dán ", "Ngôi ", "Sao"}},
      {1, "おえかきフレンズ", {"お", "え", "か", "き", "フレンズ"}},
      {1, "メロディーのはらっぱ", {"メロディー", "の", "は", "らっ", "ぱ"}},
      // Sentences of the tutorials and dialogs. Thai has no spaces between words: lines break
      // between the words its dictionary knows ("อวตาร", avatar, among them); a loanword it does
      // not know ("อวาตาร์", the same word spelt from English) stays whole, at times with the
      // word after it.
      {10,
       "ถ้าอยากใช้อวตารตอนนี้ในตกแต่งฉากหลัง ต้องบันทึกอวตารก่อน",
       {"ถ้า", "อยาก", "ใช้", "อวตาร", "ตอน", "นี้", "ใน", "ตกแต่ง", "ฉาก", "หลัง ", "ต้อง", "บันทึก",
        "อวตาร", "ก่อน"}},
      {10,
       "ถ้าอยากใช้อวาตาร์ตอนนี้ในตกแต่งฉากหลัง ต้องบันทึกอวาตาร์ก่อน",
       {"ถ้า", "อยาก", "ใช้", "อวาตาร์", "ตอน", "นี้", "ใน", "ตกแต่ง", "ฉาก", "หลัง ", "ต้อง", "บันทึก",
        "อวาตาร์ก่อน"}},
      {10,
       "บันทึกหรือลบอวาตาร์ตอนนี้ แล้วไปที่ตกแต่งฉากหลัง",
       {"บันทึก", "หรือ", "ลบ", "อวาตาร์ตอนนี้ ", "แล้ว", "ไป", "ที่", "ตกแต่ง", "ฉาก", "หลัง"}},
      {1,
       "今のアバターを保存しますか？",
       {"今", "の", "アバター", "を", "保", "存", "し", "ま", "す", "か？"}},
      {11,
       "Lưu một cảnh để bật các nút Tải, Ghi đè, Sao chép và Xóa.",
       {"Lưu ", "một ", "cảnh ", "để ", "bật ", "các ", "nút ", "Tải, ", "Ghi ", "đè, ", "Sao ",
        "chép ", "và ", "Xóa."}},
      // A folder path wraps after its slashes, so no folder name is cut; a fraction stays whole.
      {0,
       "/home/grandmother/.local/share/Pennywhim/Share",
       {"/home/", "grandmother/", ".local/", "share/", "Pennywhim/", "Share"}},
      {0,
       "Bake 1/2 cup at https://x.example/a",
       {"Bake ", "1/2 ", "cup ", "at ", "https://", "x.example/", "a"}},
      // French sets a space before "?" and inside guillemets; the marks stay with their words.
      {5,
       "Veux-tu sauvegarder la vidéo actuelle ?",
       {"Veux-", "tu ", "sauvegarder ", "la ", "vidéo ", "actuelle ?"}},
      {5,
       "Touche « Nouvelle sauvegarde » pour enregistrer",
       {"Touche ", "« Nouvelle ", "sauvegarde » ", "pour ", "enregistrer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextStyle style = Style(c.language);
    std::vector<size_t> starts;
    float widest = 0;
    size_t at = 0;
    for (const std::string& word : c.words) {
      starts.push_back(at);
      at += word.size();
      widest = std::max(widest, Width(engine(), word, style));
    }
    ASSERT_EQ(at, c.text.size());
    const int full = static_cast<int>(std::ceil(Width(engine(), c.text, style)));
    int broken = 0;
    // Lines are filled cluster by cluster, which can measure a little wider than the shaped word.
    for (int box = static_cast<int>(std::ceil(widest * 1.1f)); box <= full + 1; box += 3) {
      const TextLayout layout = engine().Layout(c.text, style, {box, 0});
      EXPECT_TRUE(layout.fits()) << box;
      for (const LineBox& line : layout.lines()) {
        EXPECT_NE(std::find(starts.begin(), starts.end(), line.begin), starts.end())
            << "a line starts inside a word at byte " << line.begin << " in a box of " << box;
      }
      broken += layout.lines().size() > 1 ? 1 : 0;
    }
    EXPECT_GT(broken, 0) << "narrow boxes wrap";
  }
}

// The desktop's share notice names the folder the files wait in. In the notice's box at its size
// a realistic path wraps between folder names and the notice keeps its size: a path taken as one
// overlong word would shrink the whole notice and still cut a name ("Penny" / "whim").
TEST_F(Layouts, AShareNoticeWithALongFolderKeepsItsSize) {
  TextStyle style = Style(0, 46);
  style.best_fit = true;
  style.min_size = 23;
  style.max_size = 46;
  style.horizontal = HorizontalAlign::kCenter;
  const std::string message = "Ready to share! The file is in this folder:\n\n";
  for (const std::string path : {"~/.local/share/Pennywhim/Pennywhim/Share",
                                 "/home/grandmother/.local/share/Pennywhim/Pennywhim/Share"}) {
    SCOPED_TRACE(path);
    const TextLayout layout = engine().Layout(message + path, style, {760, 440});
    EXPECT_EQ(layout.pixel_size(), 46);
    EXPECT_TRUE(layout.fits());
    const V lines = LineTexts(layout);
    const auto blank = std::find(lines.begin(), lines.end(), "");
    ASSERT_NE(blank, lines.end());
    std::string joined;
    for (auto line = blank + 1; line != lines.end(); ++line) {
      if (line + 1 != lines.end()) EXPECT_EQ(line->back(), '/') << *line;
      joined += *line;
    }
    EXPECT_EQ(joined, path);
  }
}

TEST_F(Layouts, ThaiWithoutSpacesBreaksKeepingSyllableVowels) {
  const std::string text = "สวัสดีครับเด็กๆชอบเล่นน้ำที่นี่มากเลยนะคะ";
  const TextStyle style = Style(10);
  const int box = static_cast<int>(std::ceil(Width(engine(), "สวัสดีค", style)));
  const TextLayout layout = engine().Layout(text, style, {box, 0});
  ASSERT_GT(layout.lines().size(), 2u);
  EXPECT_TRUE(layout.fits());  // broken at cluster boundaries, not as an overlong word
  ExpectLinesCoverText(layout);
  for (const LineBox& line : layout.lines()) {
    EXPECT_LE(line.width, box + 0.5f);
    EXPECT_TRUE(IsGraphemeBoundary(text, line.begin));
    const std::string s = text.substr(line.begin, line.end - line.begin);
    for (const char* following : {"ะ", "า", "ำ", "ๆ"}) EXPECT_NE(s.rfind(following, 0), 0u) << s;
    for (const char* leading : {"เ", "แ", "โ", "ใ", "ไ"}) {
      EXPECT_FALSE(s.size() >= 3 && s.compare(s.size() - 3, 3, leading) == 0) << s;
    }
  }
}

TEST_F(Layouts, AlignmentPlacesLinesInTheBox) {
  const float w = Width(engine(), "Hi", Style());
  struct Case {
    HorizontalAlign h;
    VerticalAlign v;
    // Share of the free space that lies before the text. In a box 400 wide, a text of width 40
    // would start at 0, 180 or 360.
    float x_factor, y_factor;
  };
  const Case cases[] = {{HorizontalAlign::kLeft, VerticalAlign::kTop, 0, 0},
                        {HorizontalAlign::kCenter, VerticalAlign::kMiddle, 0.5f, 0.5f},
                        {HorizontalAlign::kRight, VerticalAlign::kBottom, 1, 1}};
  for (const Case& c : cases) {
    TextStyle style = Style();
    style.horizontal = c.h;
    style.vertical = c.v;
    const TextLayout layout = engine().Layout("Hi", style, {400, 300});
    ASSERT_EQ(layout.lines().size(), 1u);
    // With a box given, the layout takes the size of the box and not of its content.
    EXPECT_EQ(layout.width(), 400);
    EXPECT_EQ(layout.height(), 300);
    EXPECT_NEAR(layout.lines()[0].x, (400 - w) * c.x_factor, 0.5f);
    EXPECT_NEAR(layout.lines()[0].top, (300 - layout.content_height()) * c.y_factor, 0.5f);
    EXPECT_NEAR(layout.CaretAt(0).x, layout.lines()[0].x, 0.01f);
    // Offset 2 is the end of "Hi", so the caret stands behind the last letter.
    EXPECT_NEAR(layout.CaretAt(2).x, layout.lines()[0].x + w, 0.5f);
  }
}

TEST_F(Layouts, EmptyTextStillHasACaretLine) {
  TextStyle style = Style();
  style.horizontal = HorizontalAlign::kCenter;
  // There is nothing to measure, so the centred caret stands at half the width, 150.
  const TextLayout layout = engine().Layout("", style, {300, 0});
  ASSERT_EQ(layout.lines().size(), 1u);
  const CaretInfo caret = layout.CaretAt(0);
  EXPECT_NEAR(caret.x, 150, 0.01f);
  EXPECT_GT(caret.bottom - caret.top, 20);  // the primary font's line, for an empty field
  // With no text, a click has only offset 0 to land on.
  EXPECT_EQ(layout.HitTest(10, 10), 0u);
}

TEST_F(Layouts, LineSpacingScalesLineHeights) {
  TextStyle style = Style();
  const TextLayout single = engine().Layout("a\nb\nc", style);
  style.line_spacing = 1.5f;
  const TextLayout spaced = engine().Layout("a\nb\nc", style);
  EXPECT_NEAR(spaced.content_height(), single.content_height() * 1.5f, 0.5f);
  // The distance between line tops grows by the same factor as the total, so the spacing is part
  // of every line's height.
  EXPECT_NEAR(spaced.lines()[2].top - spaced.lines()[1].top,
              (single.lines()[2].top - single.lines()[1].top) * 1.5f, 0.5f);
}

TEST_F(Layouts, BestFitPicksTheLargestSizeThatFits) {
  TextStyle fit = Style();
  fit.best_fit = true;
  fit.min_size = 8;
  fit.max_size = 80;
  const TextBox box{300, 90};
  // Lays the text out at one fixed size in the same box, as an independent check of the size that
  // best fit chose.
  const auto fits_at = [&](const std::string& text, int px) {
    return engine().Layout(text, Style(0, static_cast<float>(px)), box).fits();
  };
  for (const std::string text : {"Hello!", "A much longer speech bubble text that must shrink",
                                 "ยินดีต้อนรับ สร้างอวตารของคุณเอง"}) {
    const TextLayout layout = engine().Layout(text, fit, box);
    const int px = layout.pixel_size();
    EXPECT_TRUE(layout.fits()) << text;
    EXPECT_TRUE(fits_at(text, px)) << text;
    // The chosen size is the largest if one pixel more no longer fits. At 80 the search has
    // reached max_size, so a larger size may well fit and is not tried.
    if (px < 80) {
      EXPECT_FALSE(fits_at(text, px + 1)) << text << " at " << px + 1;
    }
  }
  EXPECT_GT(
      engine().Layout("Hello!", fit, box).pixel_size(),
      engine().Layout("A much longer speech bubble text that must shrink", fit, box).pixel_size());
  // This text is too long for the box even at 8, and the smallest size is still used.
  EXPECT_EQ(engine().Layout(std::string(400, 'w'), fit, box).pixel_size(), 8);  // never below min
}

TEST_F(Layouts, CaretAndHitTestRoundTripOverMixedText) {
  const std::string text =
      "Hi สวัสดี ที่นี่ 你好 😀\nẤn 👨‍👩‍👧 end";
  const TextLayout layout = engine().Layout(text, Style(), {260, 0});
  ASSERT_GT(layout.lines().size(), 2u);
  const std::vector<size_t> bounds = GraphemeBoundaries(layout.text());
  // No caret is on line -1, so the first one is not compared with anything.
  float last_x = -1;
  int last_line = -1;
  for (size_t offset : bounds) {
    const CaretInfo caret = layout.CaretAt(offset);
    if (caret.line == last_line) {
      // Within a line a later offset never lies further left; a new line starts the comparison
      // afresh.
      EXPECT_GE(caret.x, last_x) << offset;
    }
    last_x = caret.x;
    last_line = caret.line;
    const LineBox& line = layout.lines()[caret.line];
    // At a soft wrap one offset is both the end of a line and the start of the next, so a point at
    // the line's end need not lead back to it. After a hard break the next line begins behind the
    // break, so its end is still checked.
    const bool soft_end = offset == line.end && caret.line + 1 < (int)layout.lines().size() &&
                          layout.lines()[caret.line + 1].begin == offset;
    if (!soft_end) {
      // The small step to the right puts the point just inside the cluster after the caret, at
      // half the line's height.
      EXPECT_EQ(layout.HitTest(caret.x + 0.1f, (caret.top + caret.bottom) / 2), offset) << offset;
    }
  }
  // An offset inside a cluster shows the caret at the cluster's start.
  const size_t thai = text.find("ที่");
  // Three bytes on is behind the consonant and before its vowel, still inside the 9-byte cluster.
  EXPECT_EQ(layout.CaretAt(thai + 3).x, layout.CaretAt(thai).x);
  // Points beyond the text clamp to its first and last positions.
  EXPECT_EQ(layout.HitTest(-50, -50), 0u);
  EXPECT_EQ(layout.HitTest(5000, 5000), text.size());
}

TEST_F(Layouts, SelectionBoxesCoverEachSelectedLinePart) {
  const std::string text = "first line\nsecond\nthird";
  const TextLayout layout = engine().Layout(text, Style(), {1000, 0});
  // Runs from byte 6 in the first line to byte 20, behind "th" in the third, so all three lines
  // are touched.
  const size_t from = text.find("line"), to = text.find("ird");
  const std::vector<TextRect> boxes = layout.SelectionBoxes(to, from);  // either order
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NEAR(boxes[0].x, layout.CaretAt(from).x, 0.01f);
  // The box ends at the line's last letter; the selected break adds no width.
  EXPECT_NEAR(boxes[0].x + boxes[0].width, layout.CaretAt(text.find('\n')).x, 0.01f);
  EXPECT_NEAR(boxes[1].x, layout.lines()[1].x, 0.01f);
  EXPECT_NEAR(boxes[1].width, layout.lines()[1].width, 0.5f);
  EXPECT_NEAR(boxes[2].x + boxes[2].width, layout.CaretAt(to).x, 0.01f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(boxes[i].y, layout.lines()[i].top);
    EXPECT_EQ(boxes[i].height, layout.lines()[i].height);
  }
  // An empty selection gives no box, not one of zero width.
  EXPECT_TRUE(layout.SelectionBoxes(3, 3).empty());
}

TEST_F(Layouts, InvalidUtf8IsLaidOutReplaced) {
  const TextLayout layout = engine().Layout("ok\xFF\xC3", Style());
  // Each of the two bad bytes becomes its own U+FFFD of 3 bytes, so the text grows from 4 to 8
  // bytes. Offsets into a layout therefore refer to layout.text(), not to the string passed in.
  EXPECT_EQ(layout.text(), "ok\uFFFD\uFFFD");
  EXPECT_EQ(layout.missing_glyphs(), 0);
  EXPECT_GT(layout.content_width(), Width(engine(), "ok", Style()));
}

}  // namespace
}  // namespace pw::text
