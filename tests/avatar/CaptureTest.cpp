// The transparent capture: alpha recovery pixel by pixel, the crop, and the real rig captured by a
// camera that sees only the avatar layer.
#include <gtest/gtest.h>

#include <cmath>

#include "avatar/AvatarCapture.h"
#include "platform/core/Camera.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/harness/Harness.h"
#include "platform/image/PngCodec.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/render/DrawRecording.h"
#include "platform/resources/Resources.h"
#include "platform/screen/TemplateInstantiator.h"
#include "tests/avatar/RigFixture.h"

namespace pennywhim {
namespace {

pw::Bitmap Filled(int w, int h, pw::Rgba8 c) {
  pw::Bitmap b(w, h, pw::PixelFormat::Rgba8, pw::RowOrder::BottomFirst);
  b.Fill(c);
  return b;
}

// Pixel (x, y) with y counted from the bottom.
pw::Rgba8 At(const pw::Bitmap& b, int x, int y) { return b.Pixel(x, b.height() - 1 - y); }
void Set(pw::Bitmap& b, int x, int y, pw::Rgba8 c) { b.SetPixel(x, b.height() - 1 - y, c); }

struct PixelCase {
  const char* what;
  pw::Rgba8 black, white, expected;
};

TEST(AlphaRecoveryTest, PixelCases) {
  const PixelCase cases[] = {
      {"opaque red on both", {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}},
      {"background on both", {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}},
      {"half-transparent white", {128, 128, 128, 255}, {255, 255, 255, 255}, {255, 255, 255, 128}},
      {"all zero on black keeps the white render", {0, 0, 0, 0}, {9, 8, 7, 6}, {9, 8, 7, 6}},
      {"whiter on black than on white: alpha clamps to 1",
       {200, 40, 0, 255},
       {100, 40, 0, 255},
       {200, 40, 0, 255}},
      {"darker on white than the background allows: alpha 0",
       {0, 0, 0, 255},
       {255, 0, 0, 255},
       {0, 0, 0, 0}},
      {"colour beyond 1 after the division is held at 1",
       {64, 200, 10, 255},
       {191, 255, 200, 255},
       {128, 255, 20, 128}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.what);
    pw::Bitmap k = Filled(1, 1, c.black), w = Filled(1, 1, c.white);
    ASSERT_TRUE(CombineRenders(k, w).ok());
    const pw::Rgba8 got = At(w, 0, 0);
    EXPECT_EQ(got.a, c.expected.a);
    EXPECT_NEAR(got.r, c.expected.r, 1);
    EXPECT_NEAR(got.g, c.expected.g, 1);
    EXPECT_NEAR(got.b, c.expected.b, 1);
    // The per-pixel helpers agree with the image path (except where the white render is kept).
    if ((c.black.r | c.black.g | c.black.b | c.black.a) != 0) {
      const pw::Color f = GetColor(pw::Color::FromBytes(c.black.r, c.black.g, c.black.b),
                                   pw::Color::FromBytes(c.white.r, c.white.g, c.white.b));
      EXPECT_NEAR(f.a * 255, got.a, 0.6);
      EXPECT_NEAR(f.r * 255, got.r, 1.0);
      EXPECT_NEAR(f.g * 255, got.g, 1.0);
    }
  }
  EXPECT_FLOAT_EQ(GetAlpha(0.5f, 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(GetAlpha(1.0f, 0.2f), 1.0f);
  EXPECT_FLOAT_EQ(GetAlpha(0.0f, 1.0f), 0.0f);
  EXPECT_EQ(GetColor({0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}), (pw::Color{1, 1, 1, 0.5f}));
}

TEST(AlphaRecoveryTest, RendersOfDifferentSizesAreRefused) {
  pw::Bitmap k = Filled(2, 2, {0, 0, 0, 255}), w = Filled(3, 2, {255, 255, 255, 255});
  EXPECT_FALSE(CombineRenders(k, w).ok());
}

struct CropCase {
  const char* what;
  int width, height;
  std::vector<std::pair<int, int>> visible;  // (column, row from the bottom)
  pw::PixelViewport expected;                // where the crop sits in the source, and its size
};

// What the capture renders: the graphics' bounds rounded out, a pixel more each side, inside the
// render. A 100 x 100 render of a camera 50 units from centre to top: one unit is one pixel.
TEST(DrawnAreaTest, BoundsRoundedOutWithAPixelMoreOnEachSideWithinTheRender) {
  struct Case {
    const char* what;
    float x0, y0, w, h;  // the box in render pixels, top-left origin
    pw::PixelViewport expected;
  };
  const Case cases[] = {
      // Ends at x = 10.5: ceil gives 11, the margin 12.
      {"between pixels", 5.5f, 25.5f, 5, 4.5f, {4, 24, 8, 7}},
      {"on whole pixels", 10, 20, 30, 40, {9, 19, 32, 42}},
      {"over the render's edges", -3, 95, 10, 10, {0, 94, 8, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pw::World world;
    pw::Node* root = world.AddRoot(std::make_unique<pw::Node>("Root"));
    pw::Node* box = root->CreateChild("Box");
    box->set_pivot({0, 0});
    box->set_size({c.w, c.h});
    // World units: x from the centre rightwards, y from the centre upwards.
    box->set_position({c.x0 - 50, 50 - (c.y0 + c.h), 0});
    box->AddComponent<pw::Image>().color = {1, 1, 1, 1};
    pw::Camera& camera = root->CreateChild("Camera")->AddComponent<pw::Camera>();
    camera.ortho_size = 50;
    const pw::PixelViewport area = DrawnArea(world, camera, 100, 100);
    EXPECT_EQ(area.x, c.expected.x);
    EXPECT_EQ(area.y, c.expected.y);
    EXPECT_EQ(area.w, c.expected.w);
    EXPECT_EQ(area.h, c.expected.h);
  }
}

TEST(CropTest, MarginsOfTwoBelowAndLeftAndOneAboveAndRight) {
  const CropCase cases[] = {
      {"columns 100-299, rows 50-449",
       400,
       500,
       {{100, 50}, {299, 449}, {150, 300}},
       {98, 48, 203, 403}},
      {"one pixel", 10, 10, {{5, 6}}, {3, 4, 4, 4}},
      {"touching the bottom-left corner", 10, 10, {{0, 0}, {3, 2}}, {-2, -2, 7, 6}},
      {"touching the top-right corner", 10, 10, {{9, 9}}, {7, 7, 4, 4}},
      {"nothing visible", 10, 10, {}, {-3, -3, 4, 4}},
  };
  // A render read back comes top row first; the crop is the same from either order.
  for (const pw::RowOrder order : {pw::RowOrder::BottomFirst, pw::RowOrder::TopFirst})
    for (const CropCase& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(order == pw::RowOrder::TopFirst ? "top row first" : "bottom row first");
      pw::Bitmap source = Filled(c.width, c.height, {0, 0, 0, 0});
      // Invisible colour must not count, and must not leak into the crop's margin.
      for (int x = 0; x < c.width; ++x) Set(source, x, 1 % c.height, {255, 255, 255, 0});
      // Distinct colours, so rows taken in the wrong order show.
      for (auto [x, y] : c.visible) {
        Set(source, x, y, {10, static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x), 255});
      }
      pw::PixelViewport placed{};
      const pw::Bitmap crop = CropToVisible(source.WithRowOrder(order), &placed);
      ASSERT_EQ(crop.rows(), pw::RowOrder::BottomFirst);
      EXPECT_EQ(crop.width(), c.expected.w);
      EXPECT_EQ(crop.height(), c.expected.h);
      EXPECT_EQ(placed.x, c.expected.x);
      EXPECT_EQ(placed.y, c.expected.y);
      int visible = 0;
      for (int j = 0; j < crop.height(); ++j) {
        for (int i = 0; i < crop.width(); ++i) {
          const int sx = placed.x + i, sy = placed.y + j;
          const bool inside = sx >= 0 && sy >= 0 && sx < c.width && sy < c.height;
          const pw::Rgba8 want = inside ? At(source, sx, sy) : pw::Rgba8{0, 0, 0, 0};
          ASSERT_EQ(At(crop, i, j), want) << i << "," << j;
          visible += At(crop, i, j).a != 0;
        }
      }
      EXPECT_EQ(visible, static_cast<int>(c.visible.size()));
      if (c.visible.empty()) {
        for (std::uint8_t v : crop.data()) EXPECT_EQ(v, 0);
      }
    }
}

// The starting avatar from the real rig template, over a red backdrop and a control on the default
// layer, looked at by a camera of the avatar layer alone.
class RigCaptureTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 540, kHeight = 960;  // the canvas at half size

  void SetUp() override {
    RegisterAvatarLayer();
    auto h =
        pw::Harness::Start({.resource_root = PW_RESOURCE_DIR, .width = kWidth, .height = kHeight});
    ASSERT_TRUE(h.ok()) << h.error().message;
    h_ = std::move(h).value();
    pw::Engine& engine = h_->engine();
    root_ = engine.world().AddRoot(std::make_unique<pw::Node>("Root"));
    backdrop_ = root_->CreateChild("Backdrop");
    backdrop_->set_size({1080, 1920});
    backdrop_->AddComponent<pw::Image>().color = {1, 0, 0, 1};
    pw::Node* control = root_->CreateChild("Control");
    control->set_size({200, 200});
    control->AddComponent<pw::Image>().color = {0, 0, 1, 1};
    auto tpl = engine.resources().LoadTemplate("Prefab/GO_Avatar");
    ASSERT_TRUE(tpl.ok()) << tpl.error().message;
    auto rig = engine.templates().Build(**tpl, root_);
    ASSERT_TRUE(rig.ok()) << rig.error().message;
    rig_ = rig->get();
    ASSERT_TRUE(root_->AddChild(std::move(rig).value()).ok());
    PutOnAvatarLayer(*rig_);
    // Tinted as a skin palette would, so colour recovery is seen on more than grey.
    for (const char* name : {"SR_SkinFace", "SR_SkinBody"}) {
      rig_->FindInSubtree(name)->GetComponent<pw::SpriteRenderer>()->color = {0.96f, 0.8f, 0.68f,
                                                                              1};
    }
    pw::Node* eye = rig_->FindInSubtree("GO_EyeB");
    eye->GetComponent<pw::SpriteRenderer>()->color = {0.2f, 0.5f, 0.3f, 1};
    camera_node_ = root_->CreateChild("C_Avatar");
    camera_ = &camera_node_->AddComponent<pw::Camera>();
    camera_->layer_mask = 1u << kAvatarLayer;
    camera_->enabled = false;
    camera_->clear_color.reset();
  }

  std::unique_ptr<pw::Harness> h_;
  pw::Node* root_ = nullptr;
  pw::Node* backdrop_ = nullptr;
  pw::Node* rig_ = nullptr;
  pw::Node* camera_node_ = nullptr;
  pw::Camera* camera_ = nullptr;
};

TEST_F(RigCaptureTest, PictureIsTheAvatarAloneAndMatchesTheRigOverACheckerboard) {
  pw::DisplayRenderer& display = h_->engine().display();
  pw::PixelViewport placed{};
  auto picture = Capture(display, h_->world(), *camera_, kWidth, kHeight, &placed);
  ASSERT_TRUE(picture.ok()) << picture.error().message;
  EXPECT_FALSE(camera_->clear_color.has_value()) << "clear mode restored";
  EXPECT_GT(picture->width(), 100);
  EXPECT_GT(picture->height(), 300);
  EXPECT_LT(picture->width(), kWidth / 2) << "the control and backdrop are not in the picture";

  // The capture renders only the part the rig can cover: the same picture as two whole-screen
  // renders combined and cropped.
  {
    pw::Bitmap renders[2];
    int i = 0;
    for (pw::Color background : {pw::Color::Black(), pw::Color::White()}) {
      camera_->clear_color = background;
      auto full = display.Capture(h_->world(), camera_, kWidth, kHeight, pw::PixelFormat::Rgba8,
                                  pw::RowOrder::BottomFirst);
      ASSERT_TRUE(full.ok());
      renders[i++] = std::move(full).value();
    }
    camera_->clear_color.reset();
    ASSERT_TRUE(CombineRenders(renders[0], renders[1]).ok());
    pw::PixelViewport full_placed{};
    const pw::Bitmap whole = CropToVisible(renders[1], &full_placed);
    EXPECT_EQ(whole.data(), picture->data());
    EXPECT_EQ(full_placed.x, placed.x);
    EXPECT_EQ(full_placed.y, placed.y);
  }

  // Margins: the outer two columns on the left and rows at the bottom, one on the other sides,
  // hold nothing; the row and column next to them hold something.
  auto column_alpha = [&](int i) {
    int s = 0;
    for (int j = 0; j < picture->height(); ++j) s += At(*picture, i, j).a;
    return s;
  };
  auto row_alpha = [&](int j) {
    int s = 0;
    for (int i = 0; i < picture->width(); ++i) s += At(*picture, i, j).a;
    return s;
  };
  EXPECT_EQ(column_alpha(0) + column_alpha(1) + column_alpha(picture->width() - 1), 0);
  EXPECT_EQ(row_alpha(0) + row_alpha(1) + row_alpha(picture->height() - 1), 0);
  EXPECT_GT(column_alpha(2), 0);
  EXPECT_GT(column_alpha(picture->width() - 2), 0);
  EXPECT_GT(row_alpha(2), 0);
  EXPECT_GT(row_alpha(picture->height() - 2), 0);

  // The same rig drawn by the engine over a checkerboard, against the picture composed over it.
  auto checker = [](int x, int y) -> pw::Rgba8 {
    return ((x / 8 + y / 8) % 2) ? pw::Rgba8{230, 230, 230, 255} : pw::Rgba8{60, 60, 60, 255};
  };
  pw::Bitmap board(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) board.SetPixel(x, y, checker(x, kHeight - 1 - y));
  pw::Node* back = root_->CreateChild("Checker");
  back->set_size({1080, 1920});
  back->set_layer(kAvatarLayer);
  back->AddComponent<pw::Image>(
      std::make_shared<pw::Sprite>(std::make_shared<pw::Texture>(std::move(board))));
  ASSERT_TRUE(back->SetSiblingIndex(0).ok());
  camera_->clear_color = pw::Color::Black();
  auto reference = display.Capture(h_->world(), camera_, kWidth, kHeight, pw::PixelFormat::Rgba8,
                                   pw::RowOrder::BottomFirst);
  ASSERT_TRUE(reference.ok()) << reference.error().message;

  int worst = 0, differing = 0;
  pw::Bitmap composed(kWidth, kHeight, pw::PixelFormat::Rgba8, pw::RowOrder::BottomFirst);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const pw::Rgba8 under = checker(x, y);
      pw::Rgba8 over{0, 0, 0, 0};
      const int i = x - placed.x, j = y - placed.y;
      if (i >= 0 && j >= 0 && i < picture->width() && j < picture->height()) {
        over = At(*picture, i, j);
      }
      const float a = over.a / 255.f;
      const pw::Rgba8 want = At(*reference, x, y);
      const int dr =
          std::abs(static_cast<int>(std::lround(over.r * a + under.r * (1 - a))) - want.r);
      const int dg =
          std::abs(static_cast<int>(std::lround(over.g * a + under.g * (1 - a))) - want.g);
      const int db =
          std::abs(static_cast<int>(std::lround(over.b * a + under.b * (1 - a))) - want.b);
      const int d = std::max({dr, dg, db});
      Set(composed, x, y,
          {static_cast<std::uint8_t>(std::lround(over.r * a + under.r * (1 - a))),
           static_cast<std::uint8_t>(std::lround(over.g * a + under.g * (1 - a))),
           static_cast<std::uint8_t>(std::lround(over.b * a + under.b * (1 - a))), 255});
      worst = std::max(worst, d);
      differing += d > 3;
    }
  }
  // For looking at: the picture, and it and the reference over the checkerboard.
  (void)pw::PngCodec::EncodeFile(*picture, PW_TEST_OUTPUT_DIR "/avatar_capture.png");
  (void)pw::PngCodec::EncodeFile(composed, PW_TEST_OUTPUT_DIR "/avatar_capture_on_checker.png");
  (void)pw::PngCodec::EncodeFile(*reference, PW_TEST_OUTPUT_DIR "/avatar_rig_on_checker.png");
  // Rounding of 8-bit renders at low alpha leaves a few levels; fringes would show tens.
  RecordProperty("worst_level_difference", worst);
  EXPECT_LE(worst, 8);
  EXPECT_LT(differing, 50);
}

TEST_F(RigCaptureTest, HiddenRigGivesAFourByFourTransparentPictureAndTheCameraIsLeftAsItWas) {
  rig_->SetActive(false);
  camera_->clear_color = pw::Color{0.2f, 0.3f, 0.4f, 1};
  auto picture = Capture(h_->engine().display(), h_->world(), *camera_, kWidth, kHeight);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture->width(), 4);
  EXPECT_EQ(picture->height(), 4);
  for (std::uint8_t v : picture->data()) EXPECT_EQ(v, 0);
  EXPECT_EQ(camera_->clear_color, (pw::Color{0.2f, 0.3f, 0.4f, 1}));

  // Sizes no picture can have are refused, and leave the camera as it was.
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{20000, 4}}) {
    EXPECT_FALSE(Capture(h_->engine().display(), h_->world(), *camera_, w, h).ok()) << w;
    EXPECT_EQ(camera_->clear_color, (pw::Color{0.2f, 0.3f, 0.4f, 1}));
  }
}

// Rigs at the avatar screen's scale of one image pixel per canvas unit on the full canvas, where
// the capture replays its draws instead of rendering twice: the saved picture must be the bytes
// that two renders read back, combined and cropped, give.
class FullSizeCaptureTest : public testing::RigFixture {
 protected:
  static constexpr int kWidth = 1080, kHeight = 1920;
};

TEST_F(FullSizeCaptureTest, SavedPictureIsTheBytesOfTwoRendersCombinedAndCropped) {
  struct Worn {
    const char* node;
    const char* code;
    bool mirrored;
  };
  struct RigCase {
    const char* what;
    std::vector<Worn> worn;
  };
  const RigCase cases[] = {
      {"dressed",
       {{"GO_ShirtB", "K001D", false},
        {"GO_Pants", "M002", false},
        {"GO_Shoes", "O001", false},
        {"GO_Hat", "R002U", false}}},
      {"mirrored shirt and hat",
       {{"GO_ShirtB", "K001D", true}, {"GO_Pants", "M002", false}, {"GO_Hat", "R002U", true}}},
      {"accessories reaching out",
       {{"GO_Wing", "T001", false},
        {"GO_Tail", "U001", false},
        {"GO_Earring", "Q001", false},
        {"GO_Necklace", "P001", false},
        {"GO_Glass", "S001", false},
        {"GO_Hat", "R002U", false}}},
  };
  // The replay's own blend of tinted draws is the one it uses here (else SDL's, many times slower).
  EXPECT_TRUE(pw::ReplayBlendsTintsItself());
  RegisterAvatarLayer();
  pw::DisplayRenderer& display = h_->engine().display();
  for (const RigCase& c : cases) {
    SCOPED_TRACE(c.what);
    pw::Node* rig = BuildRig();
    ASSERT_NE(rig, nullptr);
    PutOnAvatarLayer(*rig);
    for (const char* name : {"SR_SkinFace", "SR_SkinBody"}) {
      rig->FindInSubtree(name)->GetComponent<pw::SpriteRenderer>()->color = {0.96f, 0.8f, 0.68f, 1};
    }
    for (const Worn& w : c.worn) {
      pw::Node* n = rig->FindInSubtree(w.node);
      ASSERT_NE(n, nullptr) << w.node;
      const std::string code = w.code;
      auto sprite =
          h_->engine().resources().LoadSprite("Images/Avatar/" + code.substr(0, 1) + "/" + code);
      ASSERT_TRUE(sprite.ok()) << code;
      n->GetComponent<pw::SpriteRenderer>()->sprite = *sprite;
      n->SetActive(true);
      if (w.mirrored) n->set_scale({-n->scale().x, n->scale().y, n->scale().z});
    }
    pw::Camera& camera = root_->CreateChild("C_Avatar")->AddComponent<pw::Camera>();
    camera.layer_mask = 1u << kAvatarLayer;
    camera.enabled = false;
    camera.clear_color.reset();

    pw::DrawRecording recording;
    display.RecordCameraPart(h_->world(), &camera, DrawnArea(h_->world(), camera, kWidth, kHeight),
                             kWidth, kHeight, recording);
    EXPECT_TRUE(recording.replayable) << "drawn by replay, not by two renders";

    pw::PixelViewport placed{};
    auto picture = Capture(display, h_->world(), camera, kWidth, kHeight, &placed);
    ASSERT_TRUE(picture.ok()) << picture.error().message;
    pw::Bitmap renders[2];
    int i = 0;
    for (pw::Color background : {pw::Color::Black(), pw::Color::White()}) {
      camera.clear_color = background;
      auto full = display.Capture(h_->world(), &camera, kWidth, kHeight, pw::PixelFormat::Rgba8,
                                  pw::RowOrder::BottomFirst);
      ASSERT_TRUE(full.ok());
      renders[i++] = std::move(full).value();
    }
    ASSERT_TRUE(CombineRenders(renders[0], renders[1]).ok());
    pw::PixelViewport want_placed{};
    const pw::Bitmap want = CropToVisible(renders[1], &want_placed);
    EXPECT_GT(want.width(), 200);
    // For looking at.
    (void)pw::PngCodec::EncodeFile(*picture, std::string(PW_TEST_OUTPUT_DIR "/full_size_") +
                                                 std::to_string(&c - cases) + ".png");
    ASSERT_EQ(picture->width(), want.width());
    ASSERT_EQ(picture->height(), want.height());
    EXPECT_TRUE(picture->data() == want.data());
    EXPECT_EQ(placed.x, want_placed.x);
    EXPECT_EQ(placed.y, want_placed.y);
    rig->SetActive(false);
    camera.node()->SetActive(false);
  }
}

}  // namespace
}  // namespace pennywhim
