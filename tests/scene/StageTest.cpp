// The stage: placing, naming, depth, limits, mirroring, clearing and the rebuild of saved scenes.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/AudioSourceComponent.h"
#include "app/SoundsController.h"
#include "catalog/HtmlColor.h"
#include "platform/collision/BoxCollider.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/storage/Storage.h"
#include "platform/text/Grapheme.h"
#include "platform/widgets/InputField.h"
#include "records/RecordStore.h"
#include "scene/PlacedItem.h"
#include "scene/StageRebuild.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

// A missing node, image or sprite gives an empty name, so a comparison fails without a crash.
std::string ImageName(pw::Node* n) {
  auto* image = n ? n->GetComponent<pw::Image>() : nullptr;
  return image && image->sprite ? image->sprite->name : "";
}

// Searches direct children only and returns the first field found, or nullptr.
pw::InputField* Field(pw::Node* bubble) {
  for (const auto& c : bubble->children())
    if (auto* f = c->GetComponent<pw::InputField>()) return f;
  return nullptr;
}

// The mirror and new-avatar flags are lists parallel to the nodes: entry i describes node i. Once
// the sizes differ, flags would be read for the wrong node, so this is checked after each case.
bool Aligned(SceneStage& s) {
  for (int k = 0; k < kKindCount; ++k)
    if (s.Mirrors(k).size() != s.Nodes(k).size()) return false;
  return s.AvatarNew().size() == s.Nodes(kKindAvatar).size();
}

// Counts starts and does not ask whether the source is playing, so a warning that has already
// ended still counts.
bool WarningPlayed(SceneController& sc) {
  auto* sounds = SoundsController::OfScreen(sc.node());
  return sounds && sounds->source(3) && sounds->source(3)->source().starts() > 0;
}

// A named scenario for the parameterised test. PrintTo lets GoogleTest print the name where it
// would otherwise dump the bytes of the struct.
struct StageCase {
  const char* name;
  std::function<void(StageTest&)> act_and_check;
  friend void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }
};

class StageCases : public StageTest, public ::testing::WithParamInterface<StageCase> {};

// Each case gets a freshly entered scene. An ASSERT inside a case returns from its lambda only, so
// the alignment check below runs even after a failed case.
TEST_P(StageCases, Holds) {
  Enter();
  GetParam().act_and_check(*this);
  EXPECT_TRUE(Aligned(stage()));
}

const StageCase kStageCases[] = {
    {"ShadowEmoticonHangsBehindMirroredWithNegativeDepth",
     [](StageTest& t) {
       // The mirror switch affects items picked after it and leaves placed ones alone. The second
       // click turns it off again, which is why the flags at the end read true, false.
       t.sc().OnClickMirror();
       pw::Node* shadow = t.Pick(kKindEmoticon, 120);
       ASSERT_TRUE(shadow);
       EXPECT_EQ(shadow->parent(), t.stage().layers().GO_Shadow.get());
       EXPECT_EQ(shadow->scale().x, -1);
       EXPECT_EQ(shadow->scale().y, 1);
       EXPECT_EQ(ImageName(shadow), "B1200");
       // Emoticon depth is 420 plus the place in the list, and a shadow gets the negative of it.
       // The shadow at place 0 has -420, the plain one at place 1 has 421.
       EXPECT_EQ(shadow->LocalPosition().z, -420);
       t.sc().OnClickMirror();
       pw::Node* plain = t.Pick(kKindEmoticon, 119);
       ASSERT_TRUE(plain);
       EXPECT_EQ(plain->parent(), t.stage().layers().GO_Emoticon.get());
       EXPECT_EQ(plain->scale().x, 1);
       EXPECT_EQ(plain->LocalPosition().z, 421);
       EXPECT_EQ(t.stage().Mirrors(kKindEmoticon), (std::vector<bool>{true, false}));
     }},
    {"HundredFirstPetRefusedWhileHundredthEmoticonTaken",
     [](StageTest& t) {
       // Rows repeat after fifty, which shows that copies of one item count separately towards the
       // limit. The emoticons stop at 99 to leave exactly one place free.
       for (int i = 0; i < 100; ++i) ASSERT_TRUE(t.Pick(kKindPet, i % 50)) << i;
       for (int i = 0; i < 99; ++i) ASSERT_TRUE(t.Pick(kKindEmoticon, 1 + i % 50)) << i;
       EXPECT_FALSE(t.Pick(kKindPet, 3));
       EXPECT_EQ(t.stage().Count(kKindPet), 100);
       // The screen's message dialog tells the limit.
       pw::Node* notice = t.run().Node("Info/GO_Window");
       ASSERT_TRUE(notice);
       EXPECT_TRUE(notice->active_self());
       EXPECT_EQ(notice->FindChild<pw::Text>("Txt_Info")->text, "Item max limit reached. : 100");
       EXPECT_TRUE(WarningPlayed(t.sc()));
       // The refused pet must not use up anything of the other kinds: the hundredth emoticon still
       // goes in, and only the next one is refused.
       EXPECT_TRUE(t.Pick(kKindEmoticon, 7));
       EXPECT_EQ(t.stage().Count(kKindEmoticon), 100);
       EXPECT_FALSE(t.Pick(kKindEmoticon, 8));
     }},
    {"MirroredBubbleReadsNormallyInItsTextColour",
     [](StageTest& t) {
       t.sc().OnClickMirror();
       pw::Node* bubble = t.Pick(kKindSpeechBubble, 3);
       ASSERT_TRUE(bubble);
       EXPECT_EQ(bubble->scale().x, -1);
       pw::InputField* field = Field(bubble);
       ASSERT_TRUE(field);
       // The bubble itself has scale x of -1, so a positive world scale means that the field is
       // flipped back and its letters read the right way round.
       EXPECT_GT(field->node()->WorldTransform().scale.x, 0);
       // The bubble table holds two rows for each bubble, first the picture and then the text.
       // Bubble 3 therefore uses rows 6 and 7; the text row gives the field's width and, in sCode,
       // the text colour.
       const SceneData::Contents& text_row = t.stage().Table(kKindSpeechBubble).Llist[7];
       EXPECT_EQ(field->node()->size().x, text_row.iWidth);
       const pw::Text* shown = field->node()->FindChild<pw::Text>("Text");
       const Rgba8 want = ParseHtmlColor(text_row.sCode);
       // The catalogue colour has 0 to 255 per channel and the text 0 to 1, so the comparison
       // divides by 255 and allows a small rounding error.
       EXPECT_NEAR(shown->color.r, want.r / 255.0f, 1e-3);
       EXPECT_NEAR(shown->color.g, want.g / 255.0f, 1e-3);
       EXPECT_NEAR(shown->color.b, want.b / 255.0f, 1e-3);
       // The code read back from the bubble is that of its picture row, 6, and not the colour in
       // row 7.
       EXPECT_EQ(SceneStage::CodeOf(*bubble), t.stage().Table(kKindSpeechBubble).Llist[6].sCode);
     }},
    {"NamesAndDepthsAfterMixedAdds",
     [](StageTest& t) {
       pw::Node* e0 = t.Pick(kKindEtc, 4);
       pw::Node* e1 = t.Pick(kKindEtc, 9);
       pw::Node* f0 = t.Pick(kKindFont, 2);
       ASSERT_TRUE(e0 && e1 && f0);
       // Names and depths count within a kind: the font item is placed third but is still number 0
       // of its own list, with its own base depth of 520.
       EXPECT_EQ(e0->name(), "Image_Etc0");
       EXPECT_EQ(e1->name(), "Image_Etc1");
       EXPECT_EQ(f0->name(), "Image_Font0");
       EXPECT_EQ(e0->LocalPosition().z, 320);
       EXPECT_EQ(e1->LocalPosition().z, 321);
       EXPECT_EQ(f0->LocalPosition().z, 520);
     }},
    {"DeleteAllTakesOnlyTheCurrentKind",
     [](StageTest& t) {
       // Two of each kind make it visible if clearing one kind touches another. Pick also switches
       // the category, so after this loop the current one is kKindFont and has to be changed
       // before each clearing.
       for (int kind = kKindEmoticon; kind <= kKindFont; ++kind) {
         ASSERT_TRUE(t.Pick(kind, 1));
         ASSERT_TRUE(t.Pick(kind, 2));
       }
       t.sc().OnClickCategory(kKindPet);
       t.sc().DeleteAllItems();
       // Removed nodes leave the tree at the end of the frame, so the layer's child count is right
       // only after one has run.
       t.h().RunFrames(1);
       EXPECT_EQ(t.stage().Count(kKindPet), 0);
       EXPECT_EQ(t.stage().layers().GO_Pet->child_count(), 0u);
       t.sc().OnClickCategory(kKindSpeechBubble);
       t.sc().DeleteAllItems();
       t.h().RunFrames(1);
       EXPECT_EQ(t.stage().Count(kKindSpeechBubble), 0);
       for (int kind : {kKindEmoticon, kKindEtc, kKindFont}) EXPECT_EQ(t.stage().Count(kind), 2);
     }},
    {"PickedRowsOutsideTheCatalogueAreRefused",
     [](StageTest& t) {
       // With two rows per bubble, half the row count is the first index past the end. Using the
       // full count as the bound would let picks run beyond the table.
       const int bubbles = static_cast<int>(t.stage().Table(kKindSpeechBubble).Llist.size()) / 2;
       EXPECT_FALSE(t.Pick(kKindSpeechBubble, bubbles));
       EXPECT_FALSE(t.Pick(kKindEtc, -1));
       EXPECT_FALSE(t.Pick(kKindEtc, 100000));
       EXPECT_EQ(t.stage().Count(kKindEtc), 0);
     }},
    {"AnimatedItemSavesItsCatalogueCodeWhateverFrameShows",
     [](StageTest& t) {
       const SceneData& table = t.stage().Table(kKindEmoticon);
       // Takes the first animated row, whichever it is, so the case does not depend on the order
       // of the catalogue. It stays -1 if there is none, and the ASSERT below stops the case.
       int row = -1;
       for (int i = 0; i < static_cast<int>(table.Llist.size()) && row < 0; ++i)
         if (SceneCodeIsAnimated(table.Llist[i].sCode)) row = i;
       ASSERT_GE(row, 0);
       pw::Node* n = t.Pick(kKindEmoticon, row);
       ASSERT_TRUE(n);
       // Gives the animation time to show one of its frames. The image name then differs from the
       // catalogue code, so a save that took the name of the visible picture would store the wrong
       // thing.
       t.h().RunFrames(20);
       EXPECT_NE(ImageName(n), table.Llist[row].sCode);  // a frame of the animation
       EXPECT_EQ(SceneStage::CodeOf(*n), table.Llist[row].sCode);
     }},
};

// GoogleTest builds the test names from these, so each has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stage, StageCases, ::testing::ValuesIn(kStageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Records as another device, an older version or a damaged file may hold them.
struct RebuildCase {
  const char* name;
  std::function<void(SSaveData&)> make;
  // Expected number of built nodes, indexed by kind: {2, 0, 1, 0, 0, 0} means two avatars and one
  // kKindEtc item.
  std::array<int, kKindCount> built;
  friend void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }
};

class RebuildCases : public StageTest, public ::testing::WithParamInterface<RebuildCase> {};

// Loads a damaged or unusual record over a stage that already holds a pet. The report and the
// stage must agree on the counts, and the pet must not be added to them.
TEST_P(RebuildCases, BuildsWhatCanBeBuiltAndKeepsTheListsAligned) {
  Enter();
  ASSERT_TRUE(Pick(kKindPet, 1));  // cleared by the rebuild
  SSaveData record = RecordWithAvatars(0);
  GetParam().make(record);
  const RebuildReport report = sc().LoadScene(record);
  h().RunFrames(1);
  EXPECT_EQ(report.built, GetParam().built);
  for (int k = 0; k < kKindCount; ++k) {
    EXPECT_EQ(stage().Count(k), GetParam().built[k]) << KindInfo(k).tag;
    for (int i = 0; i < stage().Count(k); ++i) {
      pw::Node* n = stage().Nodes(k)[i].get();
      ASSERT_TRUE(n);
      // Names follow the place on the stage and not the place in the record, so entries left out
      // leave no gaps in the numbering.
      EXPECT_EQ(n->name(), std::string(KindInfo(k).node_name) + std::to_string(i));
      EXPECT_EQ(
          n->LocalPosition().z,
          DepthValue(k, i, 20, 100, k == kKindEmoticon && IsShadowEmoticonImage(ImageName(n))));
    }
  }
  EXPECT_TRUE(Aligned(stage()));
}

const RebuildCase kRebuildCases[] = {
    {"ThreeAvatarsNamedByTheirPlace",
     [](SSaveData& r) { r = RecordWithAvatars(3); },
     {3, 0, 0, 0, 0, 0}},
    {"CountsBeyondTheArraysAreClamped",
     [](SSaveData& r) {
       r = RecordWithAvatars(2);
       // Seven avatars are claimed but only two have pictures, so two are built.
       r.iCountAvatar = 7;
       r.sEtc = {std::string("C0010"), std::string("C0020")};
       r.iEtcX = {1, 2};
       // The shortest array decides: two codes and two x values, but a single y, give one item
       // although the count says 50.
       r.iEtcY = {1};
       r.iCountEtc = 50;
     },
     {2, 0, 1, 0, 0, 0}},
    {"NegativeAndHugeCounts",
     [](SSaveData& r) {
       r.iCountPet = -5;
       // A negative count builds nothing, and a huge one stops at the 100 entries that the record
       // has.
       r.iCountFont = 1 << 30;
       for (int i = 0; i < 100; ++i) r.sFont[i] = "F0010";
     },
     {0, 0, 0, 0, 0, 100}},
    {"MissingCodesAndTextsBuildRowZero",
     [](SSaveData& r) {
       // Unlike an avatar without a picture, an item with a missing or unsuitable code is still
       // built, so both emoticons and the bubble count.
       r.iCountEmoticon = 2;  // codes stay null
       r.iCountSpeechBubble = 1;
       r.sSpeechBubble[0] = "#2e2a3a";  // a text row's colour, not a bubble
     },
     {0, 2, 0, 0, 1, 0}},
    {"UndecodableAndOversizedAvatarsAreLeftOut",
     [](SSaveData& r) {
       r = RecordWithAvatars(4);
       r.SAvatarImage[1] = "not base64!";
       // At 5000 x 2 this is only 10,000 pixels, so its width rules it out and not its area.
       r.SAvatarImage[2] = AvatarPictureText(5000, 2, {1, 2, 3, 255});
       r.SAvatarImage[3].reset();
     },
     {1, 0, 0, 0, 0, 0}},
    // Each within the largest capture, together past what one stage may decode: none placed.
    {"AvatarsPastTheStagesPictureBudgetAreAllLeftOut",
     [](SSaveData& r) {
       r = RecordWithAvatars(20);
       // One picture is 2.25 million pixels and twenty are 45 million. The total is what refuses
       // them, and it refuses the whole set without keeping the first few that would fit.
       const std::string big = AvatarPictureText(1500, 1500, {1, 2, 3, 255});
       for (auto& picture : r.SAvatarImage) picture = big;
     },
     {0, 0, 0, 0, 0, 0}},
    {"MoreAvatarsThanTheStageHolds",
     [](SSaveData& r) {
       // Makes room for 25 avatars in the record itself, so that the stage's own limit of 20 is
       // what cuts the list.
       r.Init(30, 100);
       r.iCountAvatar = 25;
       for (int i = 0; i < 25; ++i) r.SAvatarImage[i] = AvatarPictureText(8, 8, {9, 9, 9, 255});
     },
     {20, 0, 0, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Stage, RebuildCases, ::testing::ValuesIn(kRebuildCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows three avatars with different flags through a rebuild: 0 is plain, 1 is marked new and 2
// is mirrored. Then it adds a fourth through the single-avatar calls.
TEST_F(StageTest, RebuiltAvatarsKeepTheirFlagsSizesAndPlaces) {
  Enter();
  SSaveData r = RecordWithAvatars(3, 300, 400);
  r.SAvatarImage[0] = AvatarPictureText(60, 90, {1, 2, 3, 255});  // smaller than the box margins
  sc().LoadScene(r);
  h().RunFrames(1);
  ASSERT_EQ(stage().Count(kKindAvatar), 3);
  EXPECT_EQ(stage().AvatarNew(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(stage().Mirrors(kKindAvatar), (std::vector<bool>{false, false, true}));
  pw::Node* small = stage().Nodes(kKindAvatar)[0].get();
  pw::Node* scaled = stage().Nodes(kKindAvatar)[1].get();
  pw::Node* mirrored = stage().Nodes(kKindAvatar)[2].get();
  // Smaller than the box margins: half of each side, still over the middle of the picture.
  EXPECT_EQ(small->GetComponent<pw::BoxCollider>()->size, (pw::Vec2{30, 45}));
  // The offset may be at most a quarter of the box height, 11.25 units, so the picture's middle
  // stays inside the box.
  EXPECT_LE(std::fabs(small->GetComponent<pw::BoxCollider>()->offset.y), 45.0f / 4);
  const pw::Vec2 k = sc().proportion();
  // Only the avatar marked new is scaled by the screen's proportion, with each side cut to a whole
  // number. The mirrored one is not new and keeps its 300 x 400.
  EXPECT_EQ(scaled->size(), (pw::Vec2{std::trunc(k.x * 300), std::trunc(k.y * 400)}));
  EXPECT_EQ(scaled->GetComponent<pw::BoxCollider>()->size,
            (pw::Vec2{std::trunc(k.x * 300) - 100, std::trunc(k.y * 400) - 200}));
  EXPECT_EQ(mirrored->size(), (pw::Vec2{300, 400}));
  EXPECT_EQ(mirrored->scale().x, -1);
  // x is -300 + 200 * 2 = 100, and the depth of an avatar is simply its place, here 2.
  EXPECT_EQ(mirrored->LocalPosition(), (pw::Vec3{100, 0, 2}));
  EXPECT_EQ(ImageName(mirrored), "SceneImage2");

  // One more by hand, as the save/load window's loader calls it: flags first, then the avatar.
  sc().AddListMAvatar(true);
  sc().AddListAvatarNew(false);
  // Places the record's avatar 1 a second time, now at place 3. That avatar is marked new in the
  // record, yet the flags checked below are those just added by hand: mirrored and not new.
  ASSERT_TRUE(sc().LoadAvatar(r, 1).ok());
  sc().AddListMAvatar(false);
  sc().AddListAvatarNew(true);
  EXPECT_FALSE(sc().LoadAvatar(r, 25).ok());  // no such avatar: its flags are taken back
  ASSERT_EQ(stage().Count(kKindAvatar), 4);
  EXPECT_TRUE(sc().GetListMAvatar(3));
  EXPECT_FALSE(sc().GetListAvatarNew(3));
  EXPECT_EQ(stage().Nodes(kKindAvatar)[3]->name(), "Image_Avatar3");
  // Three flags from the rebuild and one from the added avatar. A fifth would mean that the failed
  // load had left its pair behind, shifting the flags of every later avatar.
  EXPECT_EQ(stage().Mirrors(kKindAvatar).size(), 4u);
  EXPECT_EQ(stage().AvatarNew().size(), 4u);
}

TEST_F(StageTest, BubbleTextOfAnyLengthIsReadWholeButTypingStopsAtTheCap) {
  Enter();
  // Longer than typing would allow. A saved text must come back whole, since cutting it on load
  // would lose part of it at the next save.
  const std::string long_text(300, 'a');
  SSaveData r = RecordWithAvatars(0);
  r.iCountSpeechBubble = 1;
  r.sSpeechBubble[0] = "E0000";
  r.sSpeechBubbleText[0] = long_text;
  sc().LoadScene(r);
  pw::Node* bubble = stage().Nodes(kKindSpeechBubble)[0].get();
  ASSERT_TRUE(bubble);
  EXPECT_EQ(SceneStage::BubbleText(*bubble), long_text);

  pw::Node* fresh = Pick(kKindSpeechBubble, 0);
  ASSERT_TRUE(fresh);
  pw::InputField* field = Field(fresh);
  // Row 1 is the text row of bubble 0, and its width and height are the size of the writing box.
  const SceneData::Contents& t = stage().Table(kKindSpeechBubble).Llist[1];
  const int cap = BubbleTextLimit(static_cast<float>(t.iWidth), static_cast<float>(t.iHeight),
                                  field->node()->FindChild<pw::Text>("Text")->font_size);
  EXPECT_EQ(field->character_limit, cap);
  EXPECT_GE(cap, 8);
  EXPECT_TRUE(field->limit_to_box);
  field->SetInteractable(true);
  field->Activate();
  // Types ten letters more than the cap. Either the character limit or the edge of the box can
  // stop it first, so the length is checked as a range from 8 to the cap and not as one value.
  field->Type(std::string(cap + 10, 'x'));
  EXPECT_GE(field->text().size(), 8u);
  EXPECT_LE(field->text().size(), static_cast<size_t>(cap));
  EXPECT_EQ(field->text(), std::string(field->text().size(), 'x'));
}

// What a bubble takes is what its box shows at the text's size, in each script's own widths: a
// Thai line the bubble has room for is taken whole (a count of full-width letters took 12 of its
// 13 clusters), and a text too long for the box stops at a cluster boundary, inside the box.
TEST_F(StageTest, BubbleTypingStopsWhereItsBoxIsFullInEveryScript) {
  Enter();
  pw::Node* bubble = Pick(kKindSpeechBubble, 0);
  ASSERT_TRUE(bubble);
  pw::InputField* field = Field(bubble);
  ASSERT_TRUE(field);
  pw::Text* text = field->node()->FindChild<pw::Text>("Text");
  ASSERT_TRUE(text);
  pw::TextRasterizer& raster = h().engine().text_rasterizer();
  // Asks the rasterizer directly whether a text fits, using the field's own font size and its box
  // rounded to whole units. A failed measurement counts as not fitting.
  const auto inside = [&](const std::string& shown) {
    pw::TextRequest request;
    request.utf8 = shown;
    request.font_size = text->font_size;
    request.box_width = static_cast<int>(std::lround(text->node()->LocalRect().w));
    request.box_height = static_cast<int>(std::lround(text->node()->LocalRect().h));
    const auto fit = raster.Fit(request);
    return fit && fit->inside;
  };
  const std::string thai = "ที่ชายหาดสวัสดีจ้า";
  struct Case {
    std::string typed;
    bool whole;
  };
  // The first two texts must be taken whole. The other two are too long, one of them Thai and one
  // Japanese, whose letters are much wider than Latin ones.
  for (const Case& c :
       {Case{thai, true}, Case{"Hi! Let's play!", true}, Case{thai + thai + thai + thai, false},
        Case{"今日はいい天気ですね。海に行きましょう。一緒に遊ぼうよ。", false}}) {
    SCOPED_TRACE(c.typed);
    // Clears what the previous case typed, which would otherwise take up room in the box.
    field->SetText("");
    field->SetInteractable(true);
    field->Activate();
    field->Type(c.typed);
    const std::string got = field->text();
    if (c.whole) {
      EXPECT_EQ(got, c.typed);
      continue;
    }
    // For a cut text, four things hold together: it is a true prefix, it ends between clusters, it
    // fits, and one more cluster would not fit. The last one catches a limit that stops too early.
    ASSERT_LT(got.size(), c.typed.size());
    EXPECT_EQ(c.typed.compare(0, got.size(), got), 0);
    EXPECT_TRUE(pw::text::IsGraphemeBoundary(c.typed, got.size())) << got;
    EXPECT_TRUE(inside(got)) << got;
    EXPECT_FALSE(inside(c.typed.substr(0, pw::text::NextGraphemeBoundary(c.typed, got.size()))));
    field->Deactivate();
  }
}

TEST(BubbleTextLimitTest, NarrowLettersOnTheLinesTheBoxHolds) {
  // The expected values are letters per line times lines. The letters match a width of a quarter
  // of the font size: 363 / 14 is 25.9, so 25, and 600 / 12.5 is 48.
  EXPECT_EQ(BubbleTextLimit(363, 200, 56), 25 * 2);
  EXPECT_EQ(BubbleTextLimit(600, 400, 50), 48 * 6);
  // The box is too small for even one letter, but the limit never drops to 0 here, so something
  // can still be typed.
  EXPECT_EQ(BubbleTextLimit(10, 10, 56), 1);
}

// A busy stage as a child leaves it, drawn: shadow stickers lie behind the avatars, everything
// else in front, bubble text inside its bubble. The picture is kept for a look.
TEST_F(StageTest, BusyStageDrawsTheLayersInOrder) {
  // Builds the scene from a record, reads the drawn frame back and checks pixels where two layers
  // overlap. Only the picture itself can show the draw order.
  Enter();
  SSaveData r = RecordWithAvatars(0);
  r.iCountAvatar = 2;
  r.SAvatarImage[0] = AvatarPictureText(300, 600, {230, 20, 20, 255});
  r.SAvatarImage[1] = AvatarPictureText(300, 600, {20, 20, 230, 255});
  r.iAvatarX[0] = -200;
  r.iAvatarX[1] = 250;
  r.iAvatarY[1] = -100;
  const SceneData& b = stage().Table(kKindEmoticon);
  r.iCountEmoticon = 3;
  r.sEmoticon[0] = b.Llist[0].sCode;  // a shadow, under the red avatar's feet
  r.iEmoticonX[0] = -200;
  r.iEmoticonY[0] = -280;
  r.sEmoticon[1] = b.Llist[5].sCode;
  r.iEmoticonX[1] = -200;
  r.iEmoticonY[1] = 100;
  r.sEmoticon[2] = b.Llist[120].sCode;  // another shadow
  r.iEmoticonX[2] = 250;
  r.iEmoticonY[2] = -380;
  r.iCountPet = 1;
  r.sPet[0] = stage().Table(kKindPet).Llist[3].sCode;
  r.iPetX[0] = 100;
  r.iPetY[0] = -500;
  r.iCountSpeechBubble = 1;
  r.sSpeechBubble[0] = stage().Table(kKindSpeechBubble).Llist[4].sCode;
  r.sSpeechBubbleText[0] = "Hi! สวัสดี";
  r.iSpeechBubbleX[0] = 100;
  r.iSpeechBubbleY[0] = 550;
  r.bMSpeechBubble[0] = true;
  r.iCountFont = 2;
  r.sFont[0] = stage().Table(kKindFont).Llist[1].sCode;
  r.iFontX[0] = -350;
  r.iFontY[0] = 650;
  r.sFont[1] = stage().Table(kKindFont).Llist[2].sCode;
  r.iFontX[1] = -150;
  r.iFontY[1] = 650;
  r.iCountEtc = 1;
  r.sEtc[0] = stage().Table(kKindEtc).Llist[7].sCode;
  r.iEtcX[0] = 250;
  r.iEtcY[0] = 150;
  // Two avatars, three emoticons, one pet, one bubble, two font items and one kKindEtc item make
  // ten. A smaller total means that a code was refused and the pixel checks would prove nothing.
  ASSERT_EQ(sc().LoadScene(r).total_built(), 10);
  h().RunFrames(3);
  auto shot = h().ReadPixels(pw::PixelFormat::Rgba8, pw::RowOrder::TopFirst);
  ASSERT_TRUE(shot.ok());
  (void)h().SaveScreenshot(std::filesystem::path(PW_TEST_OUTPUT_DIR) / "scene_busy_stage.png");
  // Canvas (x, y) to the 540 x 960 window's pixel.
  auto at = [&](float x, float y) {
    // The canvas is twice the window's size with y up, while the rows were read top first. Canvas
    // (-200, -260) is therefore pixel (170, 610).
    return shot->Pixel(static_cast<int>(270 + x / 2), static_cast<int>(480 - y / 2));
  };
  // The point lies 20 units above the shadow's middle and within the lower end of the 600-high
  // avatar. Red here means that the avatar covers the shadow.
  const pw::Rgba8 red = at(-200, -260);  // the shadow's middle, under the red avatar
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 60);
  // The blue avatar is centred at y = -100 and reaches down to -400, so this point is on it and
  // also close to the second shadow at -380.
  const pw::Rgba8 blue = at(250, -360);
  EXPECT_GT(blue.b, 200);
  EXPECT_LT(blue.r, 60);
  const pw::Rgba8 sticker = at(-200, 100);  // the emoticon in front of the red avatar
  // Any colour but the avatar's red will do, so the check does not depend on the sticker's own
  // colours.
  EXPECT_FALSE(sticker.r > 200 && sticker.g < 60 && sticker.b < 60);
}

TEST_F(StageTest, ShelfPlacesSavedAvatarsUpToTheLimit) {
  // The avatar is stored before the scene opens, so the shelf already finds it in slot 0.
  Enter([](const std::filesystem::path& data) {
    pw::Storage storage(data);
    AvatarStore store(storage);
    ASaveData avatar;
    avatar.SAvatarImage = AvatarPictureText(120, 240, {200, 100, 50, 255});
    avatar.bAvatarNew = true;
    ASSERT_TRUE(store.Write(0, avatar).ok());
  });
  pw::Node* slot = run().Node("GO_Category_Items/GO_Category0/SR_Avatar/GO_AvatarShelf/Button_0");
  // The strip fills its slots over several frames. The wait is bounded, so a strip that never
  // settles fails the test and does not hang it.
  for (int i = 0; i < 200 && !sc().Strip()->slots().Settled(); ++i) h().RunFrames(1);
  ASSERT_TRUE(slot);
  sc().OnClickMirror();
  // The same saved avatar can be placed repeatedly; each tap adds another node until all 20 places
  // are taken.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(run().Tap(slot)) << i;
  h().RunFrames(1);
  ASSERT_EQ(stage().Count(kKindAvatar), 20);
  pw::Node* first = stage().Nodes(kKindAvatar)[0].get();
  EXPECT_EQ(first->name(), "Image_Avatar0");
  // An avatar from the shelf names its picture AvatarImage with a number, while one rebuilt from a
  // scene record uses SceneImage.
  EXPECT_EQ(ImageName(first), "AvatarImage0");
  EXPECT_EQ(first->scale().x, -1);
  const pw::Vec2 k = sc().proportion();
  // The stored avatar is marked new, so its 120 x 240 is scaled and truncated as in a rebuilt
  // scene.
  EXPECT_EQ(first->size(), (pw::Vec2{std::trunc(k.x * 120), std::trunc(k.y * 240)}));
  EXPECT_EQ(stage().Nodes(kKindAvatar)[19]->LocalPosition().z, 19);
  // The tap itself must succeed, since the button still works at the limit. It is the count and
  // the message that show the refusal.
  ASSERT_TRUE(run().Tap(slot));
  EXPECT_EQ(stage().Count(kKindAvatar), 20);
  EXPECT_EQ(run().Node("Info/GO_Window/Txt_Info")->GetComponent<pw::Text>()->text,
            "Avatar max limit reached. : 20");
  EXPECT_TRUE(Aligned(stage()));
}

}  // namespace
}  // namespace pennywhim::testing

namespace pennywhim::testing {
namespace {

// Returns an owning pointer, so a caller that keeps the result also keeps the texture alive. That
// matters for the release check at the end of the test below.
std::shared_ptr<pw::Texture> TextureOf(const pw::NodeRef& node) {
  auto* image = node ? node->GetComponent<pw::Image>() : nullptr;
  return image && image->sprite ? image->sprite->texture : nullptr;
}

TEST_F(StageTest, StillThingsShareCutsOfTheirPicturesAndTheAtlasPagesKeepNoPixels) {
  Enter();
  SSaveData r = RecordWithAvatars(0);
  const auto& emoticons = stage().Table(kKindEmoticon).Llist;
  const auto& bubbles = stage().Table(kKindSpeechBubble).Llist;
  r.iCountEmoticon = 3;
  // Two copies of one emoticon, one of them mirrored, and a different one. The first two must
  // share a texture and the third must not.
  r.sEmoticon[0] = r.sEmoticon[1] = emoticons[1].sCode;
  r.sEmoticon[2] = emoticons[2].sCode;
  r.bMEmoticon[1] = true;
  r.iCountSpeechBubble = 2;
  r.sSpeechBubble[0] = r.sSpeechBubble[1] = bubbles[0].sCode;
  sc().LoadScene(r);
  h().RunFrames(1);

  const auto& e = stage().Nodes(kKindEmoticon);
  ASSERT_EQ(e.size(), 3u);
  auto shared = TextureOf(e[0]);
  ASSERT_TRUE(shared);
  EXPECT_EQ(TextureOf(e[1]), shared);  // mirrored or not, one picture
  EXPECT_NE(TextureOf(e[2]), shared);
  auto atlas = stage().Atlas('B');
  ASSERT_TRUE(atlas.ok());
  const pw::Sprite* on_page = (*atlas)->Find(emoticons[1].sCode);
  ASSERT_TRUE(on_page);
  // The cut is exactly as large as the sprite's rectangle on the page, so a placed item does not
  // hold on to the whole atlas page.
  EXPECT_EQ(shared->width(), on_page->rect.w);
  EXPECT_EQ(shared->height(), on_page->rect.h);
  for (const auto& page : (*atlas)->pages()) EXPECT_FALSE(page->holds_pixels());
  // Its pixels are the page's, also when made again.
  auto cut = shared->CopyPixels();
  // The page keeps no pixels in memory, yet it can still deliver them on request, which gives the
  // reference for the comparison.
  auto page = on_page->texture->CopyPixels();
  ASSERT_TRUE(cut.ok() && page.ok());
  // Compares every seventh pixel in both directions, which is enough to notice a shifted or
  // flipped cut. Page coordinates start at the sprite's rectangle, so its corner is added.
  for (int y = 0; y < cut->height(); y += 7)
    for (int x = 0; x < cut->width(); x += 7)
      ASSERT_EQ(cut->Pixel(x, y), page->Pixel(on_page->rect.x + x, on_page->rect.y + y));

  const auto& b = stage().Nodes(kKindSpeechBubble);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(TextureOf(b[0]), TextureOf(b[1]));
  EXPECT_LE(TextureOf(b[0])->width(), bubbles[0].iWidth);

  // The same scene again shows the same cuts; a cleared stage lets them go.
  const std::uint64_t id = shared->id();
  shared.reset();
  sc().LoadScene(r);
  h().RunFrames(1);
  EXPECT_EQ(TextureOf(stage().Nodes(kKindEmoticon)[0])->id(), id);
  // A weak pointer watches the texture without owning it, so it expires as soon as the last real
  // owner lets go.
  std::weak_ptr<pw::Texture> gone = TextureOf(stage().Nodes(kKindEmoticon)[0]);
  pw::NodeRef old = stage().Nodes(kKindEmoticon)[0];
  stage().InitMultiItems();
  // Gone from view and its picture let go at once, though the node itself goes at the frame end.
  ASSERT_TRUE(old);
  EXPECT_FALSE(old->active_in_hierarchy());
  EXPECT_FALSE(old->GetComponent<pw::Image>()->sprite);
  h().RunFrames(1);
  EXPECT_TRUE(gone.expired());
}

}  // namespace
}  // namespace pennywhim::testing
