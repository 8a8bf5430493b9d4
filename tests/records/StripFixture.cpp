/*
 * Builds a headless screen with one slot strip on a scroll view and drives it for the strip tests.
 * The constructor picks the strip's direction, its layout and the matching record store from the
 * kind, and hooks up handlers that append to `calls`. A test then writes records, lists them,
 * waits for the background reads to settle, and scrolls, taps or asks which slots show thumbnails.
 * Records have to be written before `List`, because that is where the strip is given the store to
 * read.
 */
#include "tests/records/StripFixture.h"

#include <gtest/gtest.h>

#include "platform/core/Image.h"
#include "platform/image/PngCodec.h"
#include "platform/input/InputEvent.h"
#include "platform/input/PointerDispatcher.h"
#include "records/Base64.h"
#include "tests/records/DollPicture.h"

namespace pennywhim::testing {

// The seed picks the red and green parts. Seed 3 gives red 20 + 111 % 200 = 131 and green 33.
// Green wraps at 256, so seed 24 gives 264 - 256 = 8, while its red is 20 + 888 % 200 = 108.
std::string PictureText(int width, int height, int seed, bool alpha) {
  pw::Bitmap b(width, height, alpha ? pw::PixelFormat::Rgba8 : pw::PixelFormat::Rgb8);
  b.Fill({static_cast<std::uint8_t>(20 + seed * 37 % 200), static_cast<std::uint8_t>(seed * 11),
          160, 255});
  auto png = pw::PngCodec::Encode(b);
  EXPECT_TRUE(png.ok());
  return Base64Encode(*png);
}

SSaveData SceneWithPicture(std::string picture, std::string title) {
  SSaveData s;
  s.Init(20, 100);
  s.SSceneImage = std::move(picture);
  s.sSceneTitle = std::move(title);
  return s;
}

// The handlers made here capture `this`, so the fixture has to stay at one address for as long as
// the strip lives. Members are destroyed in reverse order of declaration: the strip goes first,
// then the store, the storage and the harness it was built on, and the `calls` log goes last.
StripFixture::StripFixture(Kind kind, SlotStripOptions options) : kind_(kind) {
  auto h = pw::Harness::Start({.screen = "", .resource_root = PW_RESOURCE_DIR, .setup = {}});
  EXPECT_TRUE(h.ok()) << h.error().message;
  harness_ = std::move(h).value();
  storage_ = std::make_unique<pw::Storage>(harness_->data_dir());
  auto root = std::make_unique<pw::Node>("Canvas");
  root->set_size({1080, 1920});
  pw::Node* canvas = root.get();
  harness_->world().AddRoot(std::move(root));

  // Scene lists and frame lists run vertically; the two strips run horizontally.
  const bool vertical = kind != Kind::kAvatarStrip && kind != Kind::kSceneStrip;
  pw::Node* view = canvas->CreateChild("SR_Strip");
  view->set_size(vertical ? pw::Vec2{940, 1200} : pw::Vec2{700, 340});
  view->AddComponent<pw::Image>().color = {0.9f, 0.9f, 0.95f, 1};
  content_ = view->CreateChild("GO_Content");
  // Anchor and pivot sit together on the edge where the slots begin, the top here and the left
  // side below. A change of the content's length therefore leaves that edge in place. The length
  // along the axis starts at 0.
  if (vertical) {
    content_->SetAnchors({0.5f, 1}, {0.5f, 1});
    content_->set_pivot({0.5f, 1});
    content_->set_size({920, 0});
  } else {
    content_->SetAnchors({0, 0.5f}, {0, 0.5f});
    content_->set_pivot({0, 0.5f});
    content_->set_size({0, 330});
  }
  SlotLayout layout = kind == Kind::kSceneList     ? SceneListLayout()
                      : kind == Kind::kAvatarStrip ? AvatarStripLayout()
                      : kind == Kind::kSceneStrip  ? SceneStripLayout()
                                                   : FrameListLayout();
  // A layout with a fixed first child expects that child in the content already, so it is made
  // before `SlotStrip::Create` runs. In the vertical list its offset of 175 is half the 350
  // spacing, which centres it in the first slot's place.
  if (layout.fixed_first_child) {
    pw::Node* add = content_->CreateChild("GO_Add");
    if (vertical) {
      add->SetAnchors({0.5f, 1}, {0.5f, 1});
      add->set_position({0, -175, 0});
      add->set_size({920, 330});
    } else {
      add->SetAnchors({0, 0.5f}, {0, 0.5f});
      add->set_position({118.5f, 0, 0});
      add->set_size({224, 320});
    }
    add->AddComponent<pw::Image>();
  }
  scroll_ = &view->AddComponent<pw::ScrollView>();
  scroll_->content = content_;
  scroll_->horizontal = !vertical;
  scroll_->vertical = vertical;
  // Without inertia the content does not glide on after a drag, so a test's position stays
  // predictable.
  scroll_->inertia = false;

  // The same test on the kind decides the casts to `AvatarStore` or `SceneStore` in the write
  // methods, so the two choices must stay in agreement.
  if (kind == Kind::kAvatarStrip) {
    store_ = std::make_unique<AvatarStore>(*storage_);
  } else {
    store_ = std::make_unique<SceneStore>(*storage_);
  }
  SlotHandlers handlers;
  for (const SlotControl& control : layout.controls) {
    if (control.kind == ControlKind::kButton || control.kind == ControlKind::kHold) {
      // The name is copied into the lambda because `layout` is local to the constructor and the
      // handler runs long after it has returned.
      handlers.clicks[control.handler] = [this, name = control.handler](int i) {
        calls.push_back({name, i, ""});
      };
    }
    // A hold control logs twice: its plain handler name from the click handler above, and the same
    // name with " released" from this one.
    if (control.kind == ControlKind::kHold) {
      handlers.releases[control.handler] = [this, name = control.handler](int i) {
        calls.push_back({name + " released", i, ""});
      };
    }
  }
  handlers.end_edit = [this](int i, const std::string& text) {
    calls.push_back({"CallbackEnterTitle", i, text});
  };
  auto strip = SlotStrip::Create(harness_->engine().services(), *scroll_, layout,
                                 std::move(handlers), std::move(options));
  EXPECT_TRUE(strip.ok()) << strip.error().message;
  strip_ = std::move(strip).value();
  harness_->RunFrames(1);
}

// Record i goes to index i, and i is also the colour seed. Avatars get an alpha channel and scenes
// do not. A failed `ASSERT` returns from this helper and does not end the calling test.
void StripFixture::WriteRecords(int count) {
  for (int i = 0; i < count; ++i) {
    if (kind_ == Kind::kAvatarStrip) {
      ASaveData a;
      a.SAvatarImage = PictureText(60, 120, i, true);
      a.bAvatarNew = true;
      ASSERT_TRUE(static_cast<AvatarStore&>(*store_).Write(i, a).ok());
    } else {
      auto scene = SceneWithPicture(PictureText(296, 296, i), "Scene " + std::to_string(i));
      ASSERT_TRUE(static_cast<SceneStore&>(*store_).Write(i, scene).ok());
    }
  }
}

void StripFixture::WriteDrawnRecords(int count) {
  for (int i = 0; i < count; ++i) {
    const bool avatar = kind_ == Kind::kAvatarStrip;
    auto png =
        pw::PngCodec::Encode(avatar ? DrawDoll(600, 1200, i) : DrawSceneThumbnail(296, 296, i));
    ASSERT_TRUE(png.ok());
    if (avatar) {
      ASaveData a;
      a.SAvatarImage = Base64Encode(*png);
      a.bAvatarNew = true;
      ASSERT_TRUE(static_cast<AvatarStore&>(*store_).Write(i, a).ok());
    } else {
      // Titles count from one here, so record 0 is "Picnic 1", whereas `WriteRecords` calls it
      // "Scene 0".
      auto scene = SceneWithPicture(Base64Encode(*png), "Picnic " + std::to_string(i + 1));
      ASSERT_TRUE(static_cast<SceneStore&>(*store_).Write(i, scene).ok());
    }
  }
}

void StripFixture::List() {
  // The reader has to match the store's kind of record, since `List` receives both through general
  // types.
  SlotReader reader =
      kind_ == Kind::kAvatarStrip ? SlotReader(ReadAvatarSlot) : SlotReader(ReadSceneSlot);
  auto listing = strip_->List(*store_, reader);
  ASSERT_TRUE(listing.ok()) << listing.error().message;
}

void StripFixture::ListAndSettle() {
  List();
  ASSERT_TRUE(Settle());
}

bool StripFixture::Settle(int max_frames) {
  return harness_->RunUntil([&] { return strip_->Settled(); }, max_frames);
}

// The position is absolute, counted from the newest end, so repeating a call does not scroll
// further. With a spacing of 350, two steps and the default extra give 2 * 350 + 10 = 710.
void StripFixture::ScrollTo(int steps, float extra) {
  const float along = static_cast<float>(steps) * strip_->layout().spacing + extra;
  pw::Vec3 p = content_->position();
  if (strip_->layout().axis == StripAxis::kVertical) {
    p.y = along;
  } else {
    // A horizontal strip's content moves left to bring later slots into view, hence the minus
    // sign; a vertical one moves up, which is positive y.
    p.x = -along;
  }
  content_->set_position(p);
  harness_->RunFrames(1);
}

std::vector<int> StripFixture::Shown() const {
  std::vector<int> shown;
  for (int i = 0; i < strip_->Count(); ++i)
    if (strip_->ShowsThumbnail(i)) shown.push_back(i);
  return shown;
}

// The node's place is turned into output pixels first, so the tap goes through the normal pointer
// path and hits whatever lies in front there.
pw::Status StripFixture::Tap(const pw::Node& node) {
  pw::Engine& e = harness_->engine();
  pw::Vec2 at = pw::PointerDispatcher::WindowPositionOf(harness_->world(), node, e.output_width(),
                                                        e.output_height());
  return harness_->TapAt(at);
}

}  // namespace pennywhim::testing
