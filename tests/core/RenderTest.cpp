#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Camera.h"
#include "platform/core/Image.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/core/Text.h"
#include "platform/core/World.h"
#include "platform/render/BasicTextRasterizer.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/resources/SpriteCut.h"

namespace pw {
namespace {

// 540 x 960 pixels: the reference canvas at half size, canvas (0,0) at pixel (270, 480).
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto r = Renderer::CreateHeadless(540, 960);
    ASSERT_TRUE(r.ok()) << r.error().message;
    renderer_ = std::move(r).value();
    display_ = std::make_unique<DisplayRenderer>(*renderer_, nullptr);
    root_ = world_.AddRoot(std::make_unique<Node>("Root"));
  }

  static std::shared_ptr<const Sprite> Solid(Rgba8 c, int w = 4, int h = 4) {
    Bitmap b(w, h);
    b.Fill(c);
    return std::make_shared<Sprite>(std::make_shared<Texture>(std::move(b)));
  }
  // Left half `left`, right half `right`.
  static std::shared_ptr<const Sprite> Halves(Rgba8 left, Rgba8 right, int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetPixel(x, y, x < w / 2 ? left : right);
    return std::make_shared<Sprite>(std::make_shared<Texture>(std::move(b)));
  }

  Node* AddImage(Node* parent, const char* name, std::shared_ptr<const Sprite> sprite, Vec2 pos,
                 Vec2 size) {
    Node* n = parent->CreateChild(name);
    n->set_position({pos.x, pos.y, 0});
    n->set_size(size);
    n->AddComponent<Image>(std::move(sprite));
    return n;
  }

  Rgba8 At(float canvas_x, float canvas_y) {
    display_->RenderFrame(world_);
    auto px = renderer_->ReadPixels(PixelFormat::Rgba8, RowOrder::TopFirst);
    EXPECT_TRUE(px.ok());
    return px->Pixel(static_cast<int>(270 + canvas_x / 2), static_cast<int>(480 - canvas_y / 2));
  }

  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<DisplayRenderer> display_;
  World world_;
  Node* root_ = nullptr;
};

constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255};

TEST_F(RenderTest, UiDrawsInHierarchyOrderAndSpritesByDrawOrder) {
  AddImage(root_, "Under", Solid(kRed), {0, 0}, {200, 200});
  Node* over = AddImage(root_, "Over", Solid(kBlue), {0, 0}, {200, 200});
  EXPECT_EQ(At(0, 0), kBlue);
  ASSERT_TRUE(over->SetSiblingIndex(0).ok());
  EXPECT_EQ(At(0, 0), kRed);

  // Sprite renderers at (0, 500): higher order wins over later hierarchy; ties keep hierarchy.
  auto add_sprite = [&](const char* name, Rgba8 c, int order, float x) {
    Node* n = root_->CreateChild(name);
    n->set_position({x, 500, 0});
    n->set_scale({100, 100, 1});  // one sprite pixel per canvas unit
    n->AddComponent<SpriteRenderer>(Solid(c, 100, 100)).order = order;
  };
  add_sprite("High", kGreen, 5, 0);
  add_sprite("Low", kYellow, 0, 0);
  EXPECT_EQ(At(0, 500), kGreen);
  add_sprite("TieFirst", kRed, 1, -300);
  add_sprite("TieSecond", kBlue, 1, -300);
  EXPECT_EQ(At(-300, 500), kBlue);
}

TEST_F(RenderTest, TintMultipliesAndOpacityCarriesDownTheTree) {
  struct Case {
    Color tint;
    float parent_opacity;
    Rgba8 expected;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, 1, {200, 100, 50, 255}},   {{0.5f, 1, 0.2f, 1}, 1, {100, 100, 10, 255}},
      {{1, 1, 1, 0.5f}, 1, {100, 50, 25, 255}},  // over black
      {{1, 1, 1, 1}, 0.5f, {100, 50, 25, 255}}, {{0, 0, 0, 1}, 1, {0, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    Node* group = root_->CreateChild("Group");
    group->set_opacity(c.parent_opacity);
    Node* n = AddImage(group, "Tinted", Solid({200, 100, 50, 255}), {0, 0}, {200, 200});
    n->GetComponent<Image>()->color = c.tint;
    Rgba8 got = At(0, 0);
    EXPECT_NEAR(got.r, c.expected.r, 2);
    EXPECT_NEAR(got.g, c.expected.g, 2);
    EXPECT_NEAR(got.b, c.expected.b, 2);
    group->Destroy();
    world_.FlushDestroys();
  }
}

TEST_F(RenderTest, NegativeXScaleAndFlipMirror) {
  struct Case {
    float scale_x;
    bool flip_x;
    Rgba8 left;
  };
  const Case cases[] = {{1, false, kRed}, {-1, false, kBlue}, {1, true, kBlue}, {-1, true, kRed}};
  for (const auto& c : cases) {
    Node* image = AddImage(root_, "Image", Halves(kRed, kBlue, 8, 4), {0, 300}, {400, 200});
    image->set_scale({c.scale_x, 1, 1});
    Node* sprite = root_->CreateChild("Sprite");
    sprite->set_position({0, -300, 0});
    sprite->set_scale({c.scale_x * 100, 100, 1});
    sprite->AddComponent<SpriteRenderer>(Halves(kRed, kBlue, 400, 200)).flip_x = c.flip_x;
    EXPECT_EQ(At(-150, -300), c.left) << c.scale_x << " " << c.flip_x;
    EXPECT_EQ(At(150, -300), c.left == kRed ? kBlue : kRed);
    if (!c.flip_x) {
      EXPECT_EQ(At(-150, 300), c.left);  // images mirror by scale only
    }
    image->Destroy();
    sprite->Destroy();
    world_.FlushDestroys();
  }
}

TEST_F(RenderTest, TiledRepeatsAtNativeSizeAndCutsTheLastTile) {
  // Tiles of 200 x 200 units from the left edge at -250: [-250,-50], [-50,150], [150,250] (cut).
  Node* n = AddImage(root_, "Tiled", Halves(kRed, kBlue, 200, 200), {0, 0}, {500, 200});
  n->GetComponent<Image>()->mode = ImageMode::Tiled;
  EXPECT_EQ(At(-200, 0), kRed);
  EXPECT_EQ(At(-100, 0), kBlue);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(100, 0), kBlue);
  EXPECT_EQ(At(230, 0), kRed);  // the cut tile shows the sprite's left part, not a squeezed whole
}

TEST_F(RenderTest, FilledShowsThePartGivenByTheAmountFromItsOrigin) {
  struct Case {
    FillMethod method;
    int origin;
    Vec2 inside, outside;  // canvas points in a 400 x 400 image at the centre, 30% filled
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, {-150, 0}, {0, 0}},
      {FillMethod::Horizontal, 1, {150, 0}, {0, 0}},
      {FillMethod::Vertical, 0, {-100, -150}, {-100, 0}},
      {FillMethod::Vertical, 1, {-100, 150}, {-100, 0}},
  };
  for (const auto& c : cases) {
    Node* n = AddImage(root_, "Filled", Halves(kRed, kBlue, 8, 8), {0, 0}, {400, 400});
    Image* image = n->GetComponent<Image>();
    image->mode = ImageMode::Filled;
    image->fill_method = c.method;
    image->fill_origin = c.origin;
    image->fill_amount = 0.3f;
    Rgba8 expected = c.inside.x > 0 ? kBlue : kRed;  // the part keeps its place in the sprite
    EXPECT_EQ(At(c.inside.x, c.inside.y), expected) << static_cast<int>(c.method) << c.origin;
    EXPECT_EQ(At(c.outside.x, c.outside.y), kBlack) << static_cast<int>(c.method) << c.origin;
    n->Destroy();
    world_.FlushDestroys();
  }
}

TEST_F(RenderTest, SlicedKeepsCornersAtNativeSize) {
  // 60 x 60 sprite, border 20: red corners, green edges, blue middle.
  Bitmap b(60, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      bool ex = x < 20 || x >= 40, ey = y < 20 || y >= 40;
      b.SetPixel(x, y, ex && ey ? kRed : (ex || ey) ? kGreen : kBlue);
    }
  auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(std::move(b)));
  sprite->border = {20, 20, 20, 20};
  Node* n = AddImage(root_, "Sliced", sprite, {0, 0}, {600, 400});
  n->GetComponent<Image>()->mode = ImageMode::Sliced;
  // Rectangle [-300, 300] x [-200, 200]; corners are 20 units.
  EXPECT_EQ(At(-292, 192), kRed);
  EXPECT_EQ(At(292, -192), kRed);
  EXPECT_EQ(At(-292, 0), kGreen);
  EXPECT_EQ(At(0, 192), kGreen);
  EXPECT_EQ(At(-270, 170), kBlue);  // just past the corner: a stretched corner would still be red
  EXPECT_EQ(At(0, 0), kBlue);
}

TEST_F(RenderTest, SlicedPiecesMeetWithoutSeamsAtFractionalPixels) {
  // One colour in every piece: any gap between pieces shows the black clear colour.
  auto sprite = Solid({255, 255, 255, 255}, 64, 64);
  std::const_pointer_cast<Sprite>(sprite)->border = {21, 21, 21, 21};
  Node* n = AddImage(root_, "Sliced", sprite, {0.7f, -0.3f}, {601.3f, 401.7f});
  n->GetComponent<Image>()->mode = ImageMode::Sliced;
  display_->RenderFrame(world_);
  auto px = renderer_->ReadPixels(PixelFormat::Rgba8, RowOrder::TopFirst);
  ASSERT_TRUE(px.ok());
  // The rectangle spans pixels about 120..420 by 380..580; look inside with a pixel to spare.
  int dark = 0;
  for (int y = 382; y < 578; ++y)
    for (int x = 122; x < 418; ++x) dark += px->Pixel(x, y).r < 250 ? 1 : 0;
  EXPECT_EQ(dark, 0);
}

TEST_F(RenderTest, ReadBackGivesTheChosenRowOrderAndFormat) {
  AddImage(root_, "Top", Solid(kRed), {0, 480}, {1080, 960});
  AddImage(root_, "Bottom", Solid(kBlue), {0, -480}, {1080, 960});
  display_->RenderFrame(world_);
  struct Case {
    PixelFormat format;
    RowOrder rows;
    Rgba8 first_stored;
    int channels;
  };
  const Case cases[] = {{PixelFormat::Rgba8, RowOrder::TopFirst, kRed, 4},
                        {PixelFormat::Rgba8, RowOrder::BottomFirst, kBlue, 4},
                        {PixelFormat::Rgb8, RowOrder::TopFirst, kRed, 3},
                        {PixelFormat::Rgb8, RowOrder::BottomFirst, kBlue, 3}};
  for (const auto& c : cases) {
    auto px = renderer_->ReadPixels(c.format, c.rows);
    ASSERT_TRUE(px.ok());
    ASSERT_EQ(px->data().size(), static_cast<std::size_t>(540 * 960 * c.channels));
    const auto* first = px->data().data();
    EXPECT_EQ((Rgba8{first[0], first[1], first[2], 255}), c.first_stored);
    EXPECT_EQ(px->Pixel(0, 0), kRed);  // Pixel counts from the top whatever the storage
  }
}

TEST_F(RenderTest, CameraCapturesItsLayersIntoATargetWithItsClearColour) {
  Node* hidden = AddImage(root_, "OtherLayer", Solid(kRed), {0, 0}, {1080, 1920});
  hidden->set_layer(0);
  Node* rig = AddImage(root_, "Rig", Solid(kGreen), {-100, 0}, {200, 200});
  rig->set_layer(8);
  Node* cam_node = root_->CreateChild("Camera");
  cam_node->set_position({-100, 0, 0});
  Camera& cam = cam_node->AddComponent<Camera>();
  cam.layer_mask = 1u << 8;
  cam.clear_color = Color::Clear();
  cam.ortho_size = 200;  // 400 units tall into 100 pixels: 4 units per pixel
  cam.target = std::make_shared<RenderTexture>(100, 100);  // drawn each frame, not on the window
  auto px = display_->Capture(world_, &cam, 100, 100, PixelFormat::Rgba8, RowOrder::TopFirst);
  ASSERT_TRUE(px.ok()) << px.error().message;
  EXPECT_EQ(px->Pixel(50, 50), kGreen);             // the camera looks at the rig's centre
  EXPECT_EQ(px->Pixel(5, 5), (Rgba8{0, 0, 0, 0}));  // cleared transparent, red layer unseen
  // The only camera draws into its target, so the window keeps the default view of every layer.
  EXPECT_EQ(At(400, 800), kRed);
}

TEST_F(RenderTest, ATextureThatCanRemakeItsPixelsKeepsOnlyTheRenderersCopy) {
  int remade = 0;
  auto red = [] {
    Bitmap b(4, 4);
    b.Fill(kRed);
    return b;
  };
  auto remakable = std::make_shared<Texture>(red(), [&]() -> Result<Bitmap> {
    ++remade;
    return red();
  });
  auto kept = std::make_shared<Texture>(red());
  Node* a = AddImage(root_, "A", std::make_shared<Sprite>(remakable), {-100, 0}, {40, 40});
  AddImage(root_, "B", std::make_shared<Sprite>(kept), {100, 0}, {40, 40});

  EXPECT_EQ(At(-100, 0), kRed);
  EXPECT_EQ(At(100, 0), kRed);
  EXPECT_FALSE(remakable->holds_pixels());
  EXPECT_TRUE(kept->holds_pixels());
  EXPECT_EQ(remade, 0);
  EXPECT_EQ(remakable->width(), 4);

  // A new device has none of the old textures: the pixels are made again for it.
  ASSERT_TRUE(renderer_->ResizeHeadless(270, 480).ok());
  ASSERT_TRUE(renderer_->ResizeHeadless(540, 960).ok());
  EXPECT_EQ(At(-100, 0), kRed);
  EXPECT_EQ(At(100, 0), kRed);
  EXPECT_EQ(remade, 1);
  EXPECT_FALSE(remakable->holds_pixels());

  // A picture kept in reserve gives up its device copy and is made again when drawn next; one
  // that nothing could make again keeps its copy.
  renderer_->Evict(*remakable);
  renderer_->Evict(*kept);
  EXPECT_EQ(At(-100, 0), kRed);
  EXPECT_EQ(At(100, 0), kRed);
  EXPECT_EQ(remade, 2);

  // New pixels replace the source: they stay on the CPU, as nothing could make them again.
  Bitmap green(4, 4);
  green.Fill(kGreen);
  remakable->Replace(std::move(green));
  EXPECT_EQ(At(-100, 0), kGreen);
  EXPECT_TRUE(remakable->holds_pixels());

  // A source that fails draws nothing there and breaks nothing else.
  auto failing = std::make_shared<Texture>(red(), [&]() -> Result<Bitmap> {
    ++remade;
    return MakeError("file gone");
  });
  a->GetComponent<Image>()->sprite = std::make_shared<Sprite>(failing);
  EXPECT_EQ(At(-100, 0), kRed);
  ASSERT_TRUE(renderer_->ResizeHeadless(270, 480).ok());
  ASSERT_TRUE(renderer_->ResizeHeadless(540, 960).ok());
  EXPECT_EQ(At(-100, 0), kBlack);
  EXPECT_EQ(At(100, 0), kRed);
}

// Counts its rasterizations (the basic rasteriser's pixels).
class CountingText final : public BasicTextRasterizer {
 public:
  Result<Bitmap> Rasterize(const TextRequest& request) override {
    ++calls;
    return BasicTextRasterizer::Rasterize(request);
  }
  int calls = 0;
};

TEST_F(RenderTest, ATextIsRasterizedOnceAndAgainAfterFontsArrive) {
  CountingText text;
  display_->set_text_rasterizer(&text);
  Node* n = root_->CreateChild("Label");
  n->set_size({400, 120});
  n->AddComponent<Text>("Hi!").font_size = 60;
  display_->RenderFrame(world_);
  display_->RenderFrame(world_);
  EXPECT_EQ(text.calls, 1) << "the same text is drawn from its cache";
  // Drawn before with glyphs missing, it is drawn again with the faces that arrived.
  display_->FontsArrived();
  display_->RenderFrame(world_);
  display_->RenderFrame(world_);
  EXPECT_EQ(text.calls, 2);
}

TEST_F(RenderTest, ATextKeepsOnlyItsInkAndDrawsItWhereTheWholeBoxWould) {
  BasicTextRasterizer text;
  display_->set_text_rasterizer(&text);
  // The same box drawn twice: as a text, and as an image of the whole rasterized box; plain
  // and mirrored, at a fractional place.
  for (float mirror : {1.0f, -1.0f}) {
    SCOPED_TRACE(mirror);
    World with_text, with_image;
    auto place = [&](World& w) {
      Node* n = w.AddRoot(std::make_unique<Node>("Box"));
      n->set_position({31.5f, -17.25f, 0});
      n->set_scale({mirror, 1, 1});
      n->set_size({400, 120});
      return n;
    };
    Text& t = place(with_text)->AddComponent<Text>("Hi!");
    t.font_size = 60;
    t.color = {0.2f, 0.4f, 0.9f, 0.8f};
    TextRequest r;  // what the draw asks for at half size
    r.utf8 = "Hi!";
    r.font_size = 30;
    r.color = {0.2f, 0.4f, 0.9f, 1};
    r.box_width = 200;
    r.box_height = 60;
    r.best_fit = t.best_fit;
    r.min_font_size = t.FloorSize() / 2;
    auto whole = text.Rasterize(r);
    ASSERT_TRUE(whole.ok()) << whole.error().message;
    place(with_image)
        ->AddComponent<Image>(
            std::make_shared<Sprite>(std::make_shared<Texture>(std::move(whole).value())))
        .color = {1, 1, 1, 0.8f};

    display_->RenderFrame(with_image);
    auto want = renderer_->ReadPixels(PixelFormat::Rgba8, RowOrder::TopFirst);
    display_->RenderFrame(with_text);
    auto got = renderer_->ReadPixels(PixelFormat::Rgba8, RowOrder::TopFirst);
    ASSERT_TRUE(want.ok() && got.ok());
    EXPECT_EQ(got->data(), want->data());
    const auto& kept = t.cache().texture;
    ASSERT_TRUE(kept);
    EXPECT_LT(kept->width() * kept->height(), 200 * 60 / 4);
    // Made again after the renderer took the pixels: the same ink.
    auto again = kept->CopyPixels();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->width(), kept->width());
    EXPECT_EQ(again->height(), kept->height());
  }
}

TEST_F(RenderTest, ASpriteCutFromItsPageDrawsWhatThePageShows) {
  // A page of distinct pixels and a trimmed sprite in its middle.
  Bitmap page(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      page.SetPixel(x, y,
                    {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5),
                     static_cast<std::uint8_t>((x * y) % 256), static_cast<std::uint8_t>(255 - x)});
  Sprite on_page(std::make_shared<Texture>(page, [page]() -> Result<Bitmap> { return page; }));
  on_page.rect = {10, 7, 21, 30};
  on_page.full_size = {25, 33};
  on_page.offset = {3, 2};
  auto shared = std::make_shared<const Sprite>(on_page);
  auto cut = CutSprite(on_page, page);
  EXPECT_EQ(cut->texture->width(), 21);
  EXPECT_EQ(cut->texture->height(), 30);
  struct Case {
    Vec2 pos, size;
    float mirror;
  } cases[] = {{{0, 0}, {50, 66}, 1},  // one texture pixel per screen pixel
               {{10.3f, -7.7f}, {50, 66}, 1},
               {{10.3f, -7.7f}, {50, 66}, -1},
               {{3.6f, 1.2f}, {53.4f, 61.9f}, 1},
               {{3.6f, 1.2f}, {131, 97}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos.x << " " << c.size.x << " " << c.mirror);
    auto draw = [&](std::shared_ptr<const Sprite> sprite) {
      World w;
      Node* n = w.AddRoot(std::make_unique<Node>("Thing"));
      n->set_position({c.pos.x, c.pos.y, 0});
      n->set_scale({c.mirror, 1, 1});
      n->set_size(c.size);
      n->AddComponent<Image>(std::move(sprite));
      display_->RenderFrame(w);
      return renderer_->ReadPixels(PixelFormat::Rgba8, RowOrder::TopFirst).value().data();
    };
    // The colours shown; a mirrored draw leaves the target's alpha as SDL's path for it does.
    const auto a = draw(cut), b = draw(shared);
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
      differ += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    EXPECT_EQ(differ, 0);
  }
  // Made again from the page once the renderer took the pixels.
  auto again = cut->texture->CopyPixels();
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->Pixel(0, 0), page.Pixel(10, 7));
  EXPECT_EQ(again->Pixel(20, 29), page.Pixel(30, 36));
}

// Software drawing leaves out a picture's fully transparent squares; the frame must be the one
// every pixel drawn gives, whatever the part, place, tint and clip.
TEST(SkipTransparentTest, DrawsTheSameFrameAsEveryPixelDrawn) {
  // Mostly clear, with opaque and half-clear islands whose edges fall across the squares.
  Bitmap holes(203, 149);
  for (int y = 0; y < holes.height(); ++y) {
    for (int x = 0; x < holes.width(); ++x) {
      const bool island = ((x / 23 + y / 19) % 3 == 0) || (x > 150 && y > 120);
      const auto a = static_cast<std::uint8_t>(island ? (x * 7 + y) % 2 ? 255 : 90 + x % 100 : 0);
      holes.SetPixel(x, y,
                     {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 3),
                      static_cast<std::uint8_t>(x + y), a});
    }
  }
  auto texture = std::make_shared<Texture>(std::move(holes));
  Bitmap ground(540, 960);
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 540; ++x)
      ground.SetPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 77, 255});
  auto backdrop = std::make_shared<Texture>(std::move(ground));

  struct Draw {
    PixelRect src;
    PixelRectF dst;
    Color tint;
    bool clipped;
  };
  const Draw draws[] = {
      {{0, 0, 203, 149}, {13, 7, 203, 149}, Color::White(), false},
      {{21, 5, 117, 130}, {300.4f, 200.6f, 117, 130}, Color::White(), false},
      {{0, 0, 203, 149}, {100, 400, 203, 149}, {0.8f, 0.5f, 0.3f, 0.7f}, false},
      {{40, 33, 150, 100}, {-20, 890, 150, 100}, {1, 1, 1, 0.5f}, false},
      {{0, 0, 203, 149}, {250, 600, 203, 149}, Color::White(), true},
      {{0, 0, 203, 149}, {10, 700, 406, 298}, Color::White(), false},  // scaled: drawn whole
  };
  auto frame = [&](bool skip) {
    auto made = Renderer::CreateHeadless(540, 960);
    EXPECT_TRUE(made.ok());
    Renderer& r = **made;
    r.SetSkipTransparent(skip);
    r.Draw(backdrop, {0, 0, 540, 960}, {0, 0, 540, 960}, Color::White(), false, false);
    for (const Draw& d : draws) {
      const PixelViewport clip{280, 630, 97, 61};
      r.SetClip(d.clipped ? &clip : nullptr);
      r.Draw(texture, d.src, d.dst, d.tint, false, false);
    }
    r.SetClip(nullptr);
    auto pixels = r.ReadPixels(PixelFormat::Rgba8, RowOrder::TopFirst);
    EXPECT_TRUE(pixels.ok());
    return pixels ? pixels->data() : std::vector<std::uint8_t>();
  };
  const std::vector<std::uint8_t> every_pixel = frame(false);
  const std::vector<std::uint8_t> skipping = frame(true);
  ASSERT_EQ(skipping.size(), every_pixel.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < skipping.size(); ++i) differing += skipping[i] != every_pixel[i];
  EXPECT_EQ(differing, 0u);
}

TEST(TextRasterizerTest, PlacesInkByAlignment) {
  BasicTextRasterizer text;
  auto ink_columns = [&](HAlign align) {
    TextRequest r;
    r.utf8 = "Hello";
    r.font_size = 32;
    r.box_width = 300;
    r.box_height = 60;
    r.h_align = align;
    auto bitmap = text.Rasterize(r);
    EXPECT_TRUE(bitmap.ok()) << bitmap.error().message;
    int min_x = 1000, max_x = -1;
    for (int y = 0; y < bitmap->height(); ++y)
      for (int x = 0; x < bitmap->width(); ++x)
        if (bitmap->Pixel(x, y).a > 128) {
          min_x = std::min(min_x, x);
          max_x = std::max(max_x, x);
        }
    return std::pair{min_x, max_x};
  };
  auto [left_min, left_max] = ink_columns(HAlign::Left);
  auto [right_min, right_max] = ink_columns(HAlign::Right);
  auto [mid_min, mid_max] = ink_columns(HAlign::Center);
  ASSERT_LT(left_min, left_max);  // some ink
  EXPECT_LT(left_min, 10);
  EXPECT_GT(right_max, 290);
  EXPECT_NEAR((mid_min + mid_max) / 2.0, 150, 10);
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

TEST(CanvasTest, FitsTheReferenceCanvasWithBars) {
  struct Case {
    int w, h;
    float scale;
    PixelViewport viewport;
  };
  const Case cases[] = {
      {540, 960, 0.5f, {0, 0, 540, 960}},
      {1080, 1920, 1, {0, 0, 1080, 1920}},
      {600, 960, 0.5f, {30, 0, 540, 960}},    // wider: bars left and right
      {540, 1200, 0.5f, {0, 120, 540, 960}},  // taller: bars above and below
  };
  for (const auto& c : cases) {
    CanvasScaler s(c.w, c.h);
    EXPECT_FLOAT_EQ(s.scale(), c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(s.proportion(), 1 / c.scale);
    EXPECT_EQ(s.viewport().x, c.viewport.x);
    EXPECT_EQ(s.viewport().y, c.viewport.y);
    EXPECT_EQ(s.viewport().w, c.viewport.w);
    EXPECT_EQ(s.viewport().h, c.viewport.h);
  }
  // Drawn: a stretched full-canvas image stops at the bars.
  auto r = Renderer::CreateHeadless(600, 960);
  ASSERT_TRUE(r.ok());
  DisplayRenderer display(**r, nullptr);
  World world;
  Node* bg = world.AddRoot(std::make_unique<Node>("Background"));
  bg->SetAnchors({0, 0}, {1, 1});
  bg->set_size({0, 0});
  Bitmap white(2, 2);
  white.Fill({255, 255, 255, 255});
  bg->AddComponent<Image>(std::make_shared<Sprite>(std::make_shared<Texture>(std::move(white))));
  display.RenderFrame(world);
  auto px = (*r)->ReadPixels(PixelFormat::Rgba8, RowOrder::TopFirst);
  ASSERT_TRUE(px.ok());
  EXPECT_EQ(px->Pixel(40, 480), (Rgba8{255, 255, 255, 255}));
  // The bars beside it carry the screen's edge out, dimmed; bars above and below stay black.
  EXPECT_NE(px->Pixel(10, 480), (Rgba8{0, 0, 0, 255}));
  auto tall = Renderer::CreateHeadless(540, 1200);
  ASSERT_TRUE(tall.ok());
  DisplayRenderer tall_display(**tall, nullptr);
  tall_display.RenderFrame(world);
  auto tall_px = (*tall)->ReadPixels(PixelFormat::Rgba8, RowOrder::TopFirst);
  ASSERT_TRUE(tall_px.ok());
  EXPECT_EQ(tall_px->Pixel(270, 60), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(tall_px->Pixel(270, 600), (Rgba8{255, 255, 255, 255}));
}

// A landscape window shows the portrait screen with its background carried out to both sides, as
// a tablet held sideways would, never between black bars: each row of a side continues that row
// of the screen's edge (the sky beside the sky, the sand beside the sand), a little dimmed and
// darker towards the window's edge, so the screen itself stands out.
TEST(CanvasTest, ALandscapeWindowCarriesTheScreensEdgesOutToItsSides) {
  auto r = Renderer::CreateHeadless(1280, 720);
  ASSERT_TRUE(r.ok());
  DisplayRenderer display(**r, nullptr);
  World world;
  Node* bg = world.AddRoot(std::make_unique<Node>("Background"));
  bg->SetAnchors({0, 0}, {1, 1});
  bg->set_size({0, 0});
  // Sky above, sand below; the left edge bluer, the right edge redder.
  constexpr Rgba8 kSkyLeft{60, 140, 230, 255}, kSkyRight{120, 140, 230, 255};
  constexpr Rgba8 kSandLeft{230, 200, 60, 255}, kSandRight{230, 160, 60, 255};
  Bitmap picture(54, 96);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 54; ++x)
      picture.SetPixel(
          x, y, y < 48 ? (x < 27 ? kSkyLeft : kSkyRight) : (x < 27 ? kSandLeft : kSandRight));
  bg->AddComponent<Image>(std::make_shared<Sprite>(std::make_shared<Texture>(std::move(picture))));
  display.RenderFrame(world);
  auto px = (*r)->ReadPixels(PixelFormat::Rgba8, RowOrder::TopFirst);
  ASSERT_TRUE(px.ok());
  const PixelViewport v = CanvasScaler(1280, 720).viewport();
  ASSERT_GT(v.x, 400);
  // Like the edge's colour in hue, no brighter, at least half as bright.
  auto near_colour = [](Rgba8 got, Rgba8 edge) {
    const float k = static_cast<float>(got.r + got.g + got.b) / (edge.r + edge.g + edge.b);
    if (k > 1.0f || k < 0.5f) return false;
    return std::abs(got.r - edge.r * k) < 12 && std::abs(got.g - edge.g * k) < 12 &&
           std::abs(got.b - edge.b * k) < 12;
  };
  struct Probe {
    int x, y;
    Rgba8 edge;
  };
  const int right = v.x + v.w;
  for (Probe p :
       {Probe{v.x - 5, 100, kSkyLeft}, Probe{10, 100, kSkyLeft}, Probe{v.x - 5, 620, kSandLeft},
        Probe{10, 620, kSandLeft}, Probe{right + 5, 100, kSkyRight}, Probe{1270, 100, kSkyRight},
        Probe{right + 5, 620, kSandRight}, Probe{1270, 620, kSandRight}}) {
    const Rgba8 got = px->Pixel(p.x, p.y);
    EXPECT_TRUE(near_colour(got, p.edge)) << "at " << p.x << ", " << p.y << ": " << int(got.r)
                                          << " " << int(got.g) << " " << int(got.b);
  }
  // Darker away from the screen, on both sides.
  auto sum = [&](int x, int y) {
    const Rgba8 c = px->Pixel(x, y);
    return c.r + c.g + c.b;
  };
  EXPECT_GT(sum(v.x - 5, 100), sum(10, 100) + 40);
  EXPECT_GT(sum(right + 5, 620), sum(1270, 620) + 40);
  // The screen itself is drawn as ever.
  EXPECT_EQ(px->Pixel(v.x + 40, 100), kSkyLeft);
}

}  // namespace
}  // namespace pw
