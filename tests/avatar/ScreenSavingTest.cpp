// Saving on the real avatar screen and opening the saved avatar again for editing: the rig comes
// back node for node; the edit index chooses the file; a damaged record opens the starting avatar.
#include <gtest/gtest.h>

#include <sstream>

#include "app/StoresListener.h"
#include "avatar/AInfoController.h"
#include "avatar/AvatarSaver.h"
#include "platform/core/Node.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/image/PngCodec.h"
#include "platform/storage/Storage.h"
#include "records/Base64.h"
#include "records/RecordCodec.h"
#include "records/RecordStore.h"
#include "tests/avatar/AvatarFixture.h"

namespace pennywhim::testing {
namespace {

// Everything the rig shows, node by node: what a child would see of the avatar.
std::string RigSnapshot(AppRun& app) {
  std::ostringstream out;
  std::function<void(const pw::Node&, int)> walk = [&](const pw::Node& n, int depth) {
    out << std::string(depth, ' ') << n.name() << (n.active_self() ? " on" : " off");
    if (auto* s = n.GetComponent<pw::SpriteRenderer>()) {
      out << " " << (s->sprite ? s->sprite->name : "-") << " order " << s->order << " tint "
          << s->color.r << "," << s->color.g << "," << s->color.b << "," << s->color.a;
    }
    out << " at " << n.LocalPosition().x << "," << n.LocalPosition().y << " scale " << n.scale().x
        << "\n";
    for (const auto& child : n.children()) walk(*child, depth + 1);
  };
  walk(*Avatar(app).GO_Avatar(), 0);
  return out.str();
}

AInfoController& Dialog(AppRun& app) {
  return *Avatar(app).GO_WindowInfo->GetComponent<AInfoController>();
}

// The way back to the scene screen with "save", stopping once the confirmation shows.
void SaveThroughTheDialog(AppRun& app) {
  Avatar(app).OnClickScene();
  app.h().RunFrames(30);
  Dialog(app).OnClickSaveAvatar(1);
  app.h().RunFrames(1);
}

std::unique_ptr<AppRun> Reenter(std::unique_ptr<AppRun> app, int edit_index) {
  app->state().SetAvatarEdit(edit_index);
  app->state().SetLoadState(2);
  EXPECT_TRUE(app->h().engine().screens().LoadNow("05.Avatar").ok());
  app->h().RunFrames(2);
  return app;
}

void Dress(AppRun& app) {
  AvatarController& a = Avatar(app);
  a.OnClickMirror();
  Pick(app, 10, 2);  // a kind-K shirt, mirrored
  Pick(app, 19, 1);  // wings, mirrored
  a.OnClickMirror();
  Pick(app, 17, 3);
  Pick(app, 6, 2);
  Pick(app, 12, 1);  // kind-M pants
  Pick(app, 2, 0);
  a.OnClickDelete();  // mouth off
  for (int c : {12, 19, 18}) {
    a.OnClickCategory(c);
    a.OnClickLayer();
  }
  a.OnClickColor();
  for (auto [tab, index] : {std::pair{0, 3}, {1, 2}, {2, 1}, {3, -1}, {4, 1}, {5, 2}}) {
    a.OnClickColorTab(tab);
    a.OnClickColorItem(index);
  }
  a.OnClickColor();
}

TEST(ScreenSavingTest, SavedAvatarOpensAgainAsItWasAndSavingAgainRewritesItsFile) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  Dress(*app);
  const std::string dressed = RigSnapshot(*app);
  SaveThroughTheDialog(*app);
  pw::Storage& storage = app->shell->storage();
  ASSERT_TRUE(storage.FileExists("Avatar/0"));
  auto record = DecodeAvatar(*storage.ReadFile("Avatar/0"));
  ASSERT_TRUE(record.ok());
  EXPECT_EQ(record->sShirt.substr(0, 1), "K");
  EXPECT_TRUE(record->bMShirt);
  EXPECT_TRUE(record->bMWing);
  EXPECT_EQ(record->sMouth, "none");
  EXPECT_FALSE(record->bMMouth);
  EXPECT_EQ(record->sPants.substr(0, 1), "M");
  EXPECT_EQ(record->iColorSkinIndex, 3);
  EXPECT_EQ(record->iColorEyeMIndex, -1);
  EXPECT_EQ(record->iLayerPants, 1);
  EXPECT_TRUE(record->bAvatarNew);
  // The picture, taken while the dialog covered the screen, holds the avatar alone: narrower
  // than the dialog, transparent at its corners.
  auto png = Base64Decode(record->SAvatarImage);
  ASSERT_TRUE(png.ok());
  auto picture = pw::PngCodec::Decode(*png);
  ASSERT_TRUE(picture.ok());
  EXPECT_GT(picture->width(), 100);
  EXPECT_LT(picture->width(), 420) << "the dialog is 450 pixels wide here";
  for (auto [x, y] : {std::pair{0, 0},
                      {picture->width() - 1, 0},
                      {0, picture->height() - 1},
                      {picture->width() - 1, picture->height() - 1}}) {
    EXPECT_EQ(picture->Pixel(x, y).a, 0);
  }

  app = Reenter(std::move(app), 0);
  EXPECT_EQ(RigSnapshot(*app), dressed) << "every node as it was saved";
  EXPECT_EQ(Avatar(*app).iEditIndex(), 0);
  EXPECT_TRUE(Avatar(*app).look().bMirror[10]);
  EXPECT_FALSE(Avatar(*app).look().bMirror[8]);

  Pick(*app, 17, 1);
  SaveThroughTheDialog(*app);
  EXPECT_EQ(*storage.ListFiles("Avatar"), std::vector<std::string>{"0"}) << "file 0 rewritten";
  auto again = DecodeAvatar(*storage.ReadFile("Avatar/0"));
  ASSERT_TRUE(again.ok());
  EXPECT_NE(again->sHat, record->sHat);
  EXPECT_EQ(again->sShirt, record->sShirt);

  // A new avatar: the edit index is the record count.
  app = Reenter(std::move(app), 1);
  EXPECT_EQ(Avatar(*app).iEditIndex(), 1);
  SaveThroughTheDialog(*app);
  EXPECT_EQ(storage.ListFiles("Avatar")->size(), 2u);
}

TEST(ScreenSavingTest, DamagedRecordOpensTheStartingAvatarAndSavingRepairsItsSlot) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  const std::string starting = RigSnapshot(*app);
  pw::Storage& storage = app->shell->storage();
  ASaveData other;
  other.sFace = "D001";
  other.SAvatarImage = "AAAA";
  ASSERT_TRUE(storage.CreateDirectory("Avatar"));
  ASSERT_TRUE(storage.WriteFile("Avatar/0", EncodeRecord(other)));
  ASSERT_TRUE(storage.WriteFile("Avatar/1", std::string_view("\x00\x01garbage", 9)));

  app = Reenter(std::move(app), 1);
  EXPECT_EQ(RigSnapshot(*app), starting);
  EXPECT_EQ(Avatar(*app).iEditIndex(), 1);
  EXPECT_TRUE(Avatar(*app).saver()->Open(1).unreadable);
  SaveThroughTheDialog(*app);
  EXPECT_EQ(Dialog(*app).bGoScene(), true);
  EXPECT_EQ(storage.ListFiles("Avatar")->size(), 2u);
  EXPECT_TRUE(DecodeAvatar(*storage.ReadFile("Avatar/1")).ok()) << "slot 1 repaired";
  EXPECT_EQ(DecodeAvatar(*storage.ReadFile("Avatar/0"))->sFace, "D001");

  // A record that reads but holds what no save writes (foreign codes, "none" where an item must
  // be worn, colours and layers out of range) opens without harm.
  ASaveData odd;
  odd.sEyebrow = "none";
  odd.sShirt = "";
  odd.sHat = "R9";
  odd.iColorSkinIndex = 999;
  odd.iColorEyeMIndex = -7;
  odd.iLayerWing = 5;
  odd.SAvatarImage = "AAAA";
  ASSERT_TRUE(storage.WriteFile("Avatar/0", EncodeRecord(odd)));
  app = Reenter(std::move(app), 0);
  EXPECT_EQ(Avatar(*app).look().iColorSkinIndex, 0);
  EXPECT_EQ(Avatar(*app).look().iLayerWing, 0);
  EXPECT_TRUE(Shown(*app, "GO_Eyebrow"));
  EXPECT_TRUE(Shown(*app, "GO_Hat"));
}

// A restore from the avatar screen's settings adds avatars while a new one is being made: its
// save goes after them, never over the first restored avatar; an avatar opened for editing keeps
// its own file.
TEST(ScreenSavingTest, ARestoreMeanwhileMovesANewAvatarsSaveAfterTheRestoredOnes) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  pw::Storage& storage = app->shell->storage();
  ASaveData kept;
  kept.sFace = "D001";
  kept.SAvatarImage = "AAAA";
  ASSERT_TRUE(AvatarStore(storage).Write(0, kept));
  app = Reenter(std::move(app), -1);
  ASSERT_EQ(Avatar(*app).iEditIndex(), 1);

  ASaveData restored = kept;
  restored.sFace = "D002";
  ASSERT_TRUE(AvatarStore(storage).Write(1, restored));
  ASSERT_TRUE(AvatarStore(storage).Write(2, restored));
  TellStoresRestored(*app->h().engine().screens().current_root());
  EXPECT_EQ(Avatar(*app).iEditIndex(), 3);
  SaveThroughTheDialog(*app);
  EXPECT_EQ(Dialog(*app).bGoScene(), true);
  EXPECT_EQ(storage.ListFiles("Avatar")->size(), 4u);
  EXPECT_EQ(DecodeAvatar(*storage.ReadFile("Avatar/1"))->sFace, "D002");
  EXPECT_EQ(DecodeAvatar(*storage.ReadFile("Avatar/2"))->sFace, "D002");

  // Opened for editing: the save still rewrites that avatar after a restore.
  app = Reenter(std::move(app), 0);
  ASSERT_TRUE(AvatarStore(storage).Write(4, restored));
  TellStoresRestored(*app->h().engine().screens().current_root());
  EXPECT_EQ(Avatar(*app).iEditIndex(), 0);
}

}  // namespace
}  // namespace pennywhim::testing
