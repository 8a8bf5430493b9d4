/*
 * Checks which font face each part of a text is drawn with. The first tests lay text out through
 * the shared engine and compare the face id stored in a run with the id the font library gives for
 * a role. The later tests copy the engine's own font files into a temporary directory and build
 * separate libraries over it, to see how bundled, late, broken and absent fonts are handled.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include "tests/text/EngineFixture.h"
#include "tests/text/LanguageSamples.h"

namespace pw::text {
namespace {

using FontChoice = EngineTest;

// The face and script of the run that holds byte `offset`.
const GlyphRun* RunAt(const TextLayout& layout, size_t offset) {
  // Ranges are half-open, so the byte at run.end belongs to the next run. The pointer refers into
  // the layout, which must outlive it.
  for (const GlyphRun& run : layout.runs()) {
    if (offset >= run.begin && offset < run.end) return &run;
  }
  return nullptr;
}

TEST_F(FontChoice, EveryLanguageSampleHasAllItsGlyphs) {
  for (int language = 0; language < 14; ++language) {
    const TextLayout layout =
        engine().Layout(samples::kLanguageSamples[language], Style(language), {800, 0});
    EXPECT_EQ(layout.missing_glyphs(), 0) << samples::kLanguageNames[language];
  }
  // One line mixes scripts and joined emoji, so the fallback between faces has to work within a
  // single layout.
  EXPECT_EQ(engine().Layout(samples::kMixedLine, Style()).missing_glyphs(), 0);
}

TEST_F(FontChoice, RunsSplitByCoverageWithTheirScript) {
  const std::string text = "Hi สวัสดี 你好 😀 Ấn";
  const TextLayout layout = engine().Layout(text, Style());
  struct Expect {
    const char* piece;
    FontRole role;
    Script script;
  };
  const Expect expects[] = {
      {"Hi", FontRole::kDisplay, Script::kLatin},  {"สวัสดี", FontRole::kThai, Script::kThai},
      {"你好", FontRole::kJapanese, Script::kHan}, {"😀", FontRole::kEmoji, Script::kCommon},
      {"Ấn", FontRole::kDisplay, Script::kLatin},
  };
  for (const Expect& e : expects) {
    // Offsets are UTF-8 bytes: "Hi " takes 3 and the Thai piece 18, so the Thai run must cover
    // byte 3 and end at byte 21 or later.
    const GlyphRun* run = RunAt(layout, text.find(e.piece));
    ASSERT_NE(run, nullptr) << e.piece;
    EXPECT_EQ(run->face, fonts().RoleFace(e.role)) << e.piece;
    EXPECT_EQ(run->script, e.script) << e.piece;
    // A run never ends inside the piece: the whole piece is drawn with one face.
    EXPECT_GE(run->end, text.find(e.piece) + std::string(e.piece).size()) << e.piece;
  }
  // The space after the emoji is not drawn emoji-wide.
  EXPECT_NE(RunAt(layout, text.find("😀") + 4)->face, fonts().RoleFace(FontRole::kEmoji));
}

TEST_F(FontChoice, CjkFaceFollowsTheLanguage) {
  // Chinese and Japanese share this code point, so the text alone cannot decide the face; only the
  // style's language can.
  const std::string han = "直";
  const std::pair<int, FontRole> cases[] = {
      {1, FontRole::kJapanese},          {2, FontRole::kKorean},
      {3, FontRole::kSimplifiedChinese}, {4, FontRole::kTraditionalChinese},
      {0, FontRole::kJapanese},          {10, FontRole::kJapanese},
      {99, FontRole::kJapanese},  // unknown index shows English
  };
  for (const auto& [language, role] : cases) {
    const TextLayout layout = engine().Layout(han, Style(language));
    // Stops the test before runs()[0] is read from an empty list.
    ASSERT_EQ(layout.runs().size(), 1u);
    EXPECT_EQ(layout.runs()[0].face, fonts().RoleFace(role)) << "language " << language;
  }
  // The four CJK faces are distinct faces of the collection.
  std::set<int> faces;
  // The set drops duplicates, so two roles that resolve to one id, or two absent ones that both
  // give -1, would leave fewer than four entries.
  for (FontRole r : {FontRole::kJapanese, FontRole::kKorean, FontRole::kSimplifiedChinese,
                     FontRole::kTraditionalChinese}) {
    faces.insert(fonts().RoleFace(r));
  }
  EXPECT_EQ(faces.size(), 4u);
  EXPECT_EQ(fonts().Face(fonts().RoleFace(FontRole::kKorean)).index, 1);
}

TEST_F(FontChoice, ThaiLanguagePutsThaiFirstAndLatinStillShows) {
  const std::vector<int>& chain = fonts().Chain(10);
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain[0], fonts().RoleFace(FontRole::kThai));
  // The Thai face has no Latin: Latin in Thai text comes from the next faces.
  const TextLayout layout = engine().Layout("ราคา 100 บาท OK", Style(10));
  EXPECT_EQ(layout.missing_glyphs(), 0);
  EXPECT_NE(RunAt(layout, layout.text().find("OK"))->face, fonts().RoleFace(FontRole::kThai));
}

TEST_F(FontChoice, ScriptsOutsideTheChainComeFromFontconfig) {
  const TextLayout layout = engine().Layout("مرحبا नमस्ते Γειά", Style());
  EXPECT_EQ(layout.missing_glyphs(), 0);
}

class BundledFonts : public EngineTest {
 protected:
  void SetUp() override {
    // The test name keeps the tests of this class in separate directories. A path can repeat
    // between runs, so leftovers are removed before the directory is made.
    dir_ = std::filesystem::temp_directory_path() /
           ("pw_text_fonts_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Takes the file behind the engine's face for the role, so the tests carry no fonts of their
  // own. copy_file throws if the name is already there.
  void Bundle(FontRole role, const std::string& name) {
    std::filesystem::copy_file(fonts().Face(fonts().RoleFace(role)).path, dir_ / name);
  }
  std::filesystem::path dir_;
};

TEST_F(BundledFonts, BundledFontTakesPrecedence) {
  Bundle(FontRole::kDisplay, "Andika-Regular.ttf");
  // The second setting admits system fonts; with false, a role without a bundled file gives -1.
  FontLibrary library({dir_.string(), true});
  const int display = library.RoleFace(FontRole::kDisplay);
  ASSERT_GE(display, 0);
  EXPECT_TRUE(library.Face(display).bundled);
  EXPECT_EQ(std::filesystem::path(library.Face(display).path).parent_path(), dir_);
  // Roles without a bundled file still come from the system.
  EXPECT_FALSE(library.Face(library.RoleFace(FontRole::kThai)).bundled);
}

TEST_F(BundledFonts, AFontThatArrivesLaterJoinsTheChainsAndKeepsTheOthersIds) {
  Bundle(FontRole::kDisplay, "Andika-Regular.ttf");
  FontLibrary library({dir_.string(), false});
  ASSERT_EQ(library.RoleFace(FontRole::kThai), -1);
  const int display = library.RoleFace(FontRole::kDisplay);
  // A baseline: the true result further down can then only come from the Thai file added in
  // between.
  EXPECT_FALSE(library.FindArrivedFonts()) << "nothing new yet";
  // Built before the Thai font arrives and used again afterwards, so it has to pick up the
  // library's change.
  LayoutEngine layouts(library);
  EXPECT_GT(layouts.Layout("Hi สวัสดี", Style(10), {}).missing_glyphs(), 0);

  Bundle(FontRole::kThai, "NotoSansThai-Regular.ttf");
  EXPECT_TRUE(library.FindArrivedFonts());
  const int thai = library.RoleFace(FontRole::kThai);
  ASSERT_GE(thai, 0);
  EXPECT_TRUE(library.Face(thai).bundled);
  // Runs refer to faces by id, so a new font must not renumber those already handed out.
  EXPECT_EQ(library.RoleFace(FontRole::kDisplay), display);
  EXPECT_EQ(library.Chain(10).front(), thai) << "Thai text tries its own face first";
  EXPECT_EQ(layouts.Layout("Hi สวัสดี", Style(10), {}).missing_glyphs(), 0);
  EXPECT_FALSE(library.FindArrivedFonts()) << "found once";
}

TEST_F(BundledFonts, BrokenOrMissingFontsFallBackSilently) {
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // library looks at it.
  std::ofstream(dir_ / "NotoSansThai-Regular.ttf") << "not a font at all";
  {
    FontLibrary library({dir_.string(), true});
    const int thai = library.RoleFace(FontRole::kThai);
    ASSERT_GE(thai, 0);
    EXPECT_FALSE(library.Face(thai).bundled);  // the broken file was passed over
  }
  // Only a Latin face and no system fonts: Thai shows as missing glyphs, nothing fails.
  Bundle(FontRole::kDisplay, "Andika-Regular.ttf");
  FontLibrary latin_only({dir_.string(), false});
  // The broken Thai file is still in the directory, so this also shows that it is not taken when
  // no system font can replace it.
  EXPECT_EQ(latin_only.RoleFace(FontRole::kThai), -1);
  EXPECT_EQ(latin_only.Chain(10).size(), 1u);
  LayoutEngine layouts(latin_only);
  const TextLayout layout = layouts.Layout("Hi สวัสดี", Style(10), {});
  EXPECT_GT(layout.missing_glyphs(), 0);
  EXPECT_EQ(layout.lines().size(), 1u);
  EXPECT_GT(layout.content_width(), 0);
}

}  // namespace
}  // namespace pw::text
