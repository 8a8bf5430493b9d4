/*
 * Turns the stage into numbered records and back, one method per action of the window. A save goes
 * from the captured screen through the thumbnail square and the record builder to bytes in the
 * store, and the slot follows once the write has succeeded. A load goes the other way and keeps
 * each avatar's picture text for the next save to reuse. List and store share one numbering, so
 * BuildList has to run before an index means anything.
 */
#include "library/SceneSaveLoad.h"

#include <cstdlib>
#include <string_view>

#include "library/SceneThumbnail.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Texture.h"
#include "platform/storage/WriteFailure.h"
#include "platform/text/Grapheme.h"
#include "records/RecordCodec.h"
#include "records/StagePictures.h"
#include "scene/StageRebuild.h"

namespace pennywhim {

std::shared_ptr<const pw::Sprite> ThumbnailSprite(const pw::Bitmap& thumbnail) {
  if (thumbnail.empty()) return nullptr;
  pw::Bitmap rgba =
      thumbnail.Converted(pw::PixelFormat::Rgba8).WithRowOrder(pw::RowOrder::TopFirst);
  return std::make_shared<pw::Sprite>(std::make_shared<pw::Texture>(std::move(rgba)));
}

SceneSaveLoad::SceneSaveLoad(pw::Storage& storage, SceneStage& stage, SceneSlots& slots,
                             SceneLibraryMessages& messages, SceneSaveLoadHooks hooks,
                             int iSaveDataMax)
    : store_(storage, iSaveDataMax),
      stage_(stage),
      slots_(slots),
      messages_(messages),
      hooks_(std::move(hooks)),
      iSaveDataMax_(iSaveDataMax) {
  SSD_Data_.Init(stage.options().max_avatars, stage.options().max_items);
}

pw::Status SceneSaveLoad::BuildList() {
  auto listing = slots_.List(store_);
  if (!listing) return listing.error();
  return pw::Status::Ok();
}

void SceneSaveLoad::OnClickSceneAdd() {
  if (GetSceneCount() >= iSaveDataMax_) {
    messages_.SceneAddFull();
    return;
  }
  Click();
  SaveData(GetSceneCount(), 0);
}

// Builds a fresh map from the stage's present avatars, so texts of pictures that have left the
// stage are dropped. The record must be the one the stage was just saved to or rebuilt from.
void SceneSaveLoad::RememberPictures(const SSaveData& record, bool by_image_name) {
  std::unordered_map<std::uint64_t, KnownText> kept;
  const auto& avatars = stage_.Nodes(kKindAvatar);
  for (std::size_t k = 0; k < avatars.size(); ++k) {
    const pw::Node* node = avatars[k].get();
    const pw::Texture* picture = node ? AvatarTexture(*node) : nullptr;
    if (!picture) continue;
    std::size_t i = k;
    if (by_image_name) {
      // A rebuild names each picture after its entry in the record ("SceneImage" + i) and
      // leaves out the ones that do not decode.
      const std::string& name = node->GetComponent<pw::Image>()->sprite->name;
      constexpr std::string_view kPrefix = "SceneImage";
      if (!name.starts_with(kPrefix)) continue;
      // If entry 1 did not decode, the second node is named SceneImage2 while k is 1; reading the
      // 2 pairs it with its own text.
      i = std::strtoul(name.c_str() + kPrefix.size(), nullptr, 10);
    }
    if (i < record.SAvatarImage.size() && record.SAvatarImage[i]) {
      // The version is kept beside the id so that MakeRecord can turn down a text whose picture's
      // version has moved on.
      kept[picture->id()] = {picture->version(), *record.SAvatarImage[i]};
    }
  }
  picture_texts_ = std::move(kept);
}

// A failure at any step returns before picture_texts_ changes. The caller's bitmap and the
// record's text come from the same small picture, so the slot shows what a later listing will
// decode.
pw::Result<SSaveData> SceneSaveLoad::MakeRecord(pw::Bitmap* thumbnail) {
  if (!hooks_.capture) return pw::MakeError("no camera to take the thumbnail with");
  auto screen = hooks_.capture();
  if (!screen) return screen.error();
  const StageFraming framing = hooks_.framing
                                   ? hooks_.framing()
                                   : StageFraming{{0, 0, static_cast<float>(screen->width()),
                                                   static_cast<float>(screen->height())},
                                                  std::nullopt};
  const PictureBox square =
      ThumbnailSquare(screen->width(), screen->height(), framing.stage, framing.things);
  pw::Bitmap small = ResampleAndCrop(*screen, kSceneThumbnailSize, kSceneThumbnailSize, square);
  auto text = EncodeThumbnail(small);
  if (!text) return text.error();
  const SceneBackdrop backdrop = hooks_.backdrop ? hooks_.backdrop() : SceneBackdrop{};
  auto record = BuildSceneRecord(
      stage_, backdrop, std::move(*text), [this](const pw::Texture& picture) -> const std::string* {
        auto it = picture_texts_.find(picture.id());
        return it != picture_texts_.end() && it->second.version == picture.version()
                   ? &it->second.text
                   : nullptr;
      });
  // Only after the build: the lookup above hands out pointers into picture_texts_, which this call
  // replaces.
  if (record) RememberPictures(*record, false);
  if (record && thumbnail) *thumbnail = std::move(small);
  return record;
}

// True means the action must stop and the user has been told. An index outside the list only gets
// the message; a listed slot whose file has gone is also dropped, so later slots move down: losing
// 1 of 0 to 3 turns 2 and 3 into 1 and 2.
bool SceneSaveLoad::Missing(int n) {
  if (n >= 0 && n < GetSceneCount() && store_.Exists(n)) return false;
  messages_.SceneListError();
  if (n >= 0 && n < GetSceneCount()) (void)slots_.RemoveMissing(n);
  return true;
}

bool SceneSaveLoad::SaveData(int n, int iFlag) {
  if (iFlag == 0) {
    // The list and the store must agree on where the new record goes; never write over a file
    // the list does not know.
    auto on_disk = store_.Count();
    // With three slots, n must be 3, the store must count 3 and no file 3 may exist. A failed
    // count is treated like a disagreement.
    if (n != GetSceneCount() || !on_disk || *on_disk != n || store_.Exists(n)) {
      (void)BuildList();
      messages_.SceneListError();
      return false;
    }
    // Checked here too because SaveData can be called without OnClickSceneAdd.
    if (n >= iSaveDataMax_) {
      messages_.SceneAddFull();
      return false;
    }
  } else if (Missing(n)) {
    return false;
  }
  pw::Bitmap thumbnail;
  auto record = MakeRecord(&thumbnail);
  if (!record) {
    messages_.SceneCaptureError();
    return false;
  }
  if (iFlag == 1) {
    // The title the child typed stays with the scene.
    const std::string title = slots_.Title(n);
    // BuildSceneRecord sets no title, so without this an overwrite would lose it.
    if (!title.empty()) record->sSceneTitle = title;
  }
  const std::vector<std::uint8_t> bytes = EncodeRecord(*record);
  // Through the store, which never replaces a file with a new record and refuses every change
  // while a restore holds the stores.
  const pw::Status written = store_.WriteBytes(n, bytes);
  if (!written) {
    if (iFlag == 0 && store_.Exists(n)) {
      // Someone else took the name meanwhile: the list is rebuilt from the store.
      (void)BuildList();
      messages_.SceneListError();
    } else if (pw::WriteFailureOf(written.error()) == pw::WriteFailure::ReadOnly) {
      messages_.SceneReadOnly();
    } else {
      messages_.SceneAddFull();
    }
    return false;
  }
  auto sprite = ThumbnailSprite(thumbnail);
  pw::Status shown = iFlag == 1 ? slots_.RefreshRecord(n, std::move(sprite))
                                : slots_.AppendRecord(std::move(sprite));
  // The record is already written, so a slot that fails to update is answered with a new listing
  // and the save still returns true.
  if (!shown) (void)BuildList();
  if (hooks_.kept) hooks_.kept();
  return true;
}

bool SceneSaveLoad::Load(int n) {
  if (Missing(n)) return false;
  Click();
  // The whole record is read and checked before the stage is cleared.
  auto record = store_.Read(n);
  const StageOptions& o = stage_.options();
  if (!record || !IsShowable(*record) ||
      !CheckStagePictures(*record,
                          ReadableCount(*record, kKindAvatar, o.max_avatars, o.max_items))) {
    messages_.SceneListError();
    return false;
  }
  SSD_Data_ = std::move(*record);
  RebuildStage(stage_, SSD_Data_);
  // Has to follow RebuildStage, since it reads the names and ids of the pictures just placed.
  RememberPictures(SSD_Data_, true);
  if (hooks_.apply_backdrop) {
    hooks_.apply_backdrop({SSD_Data_.iPresetIndex, SSD_Data_.iBackgroundIndex});
  }
  if (hooks_.selected_item) hooks_.selected_item();
  if (hooks_.kept) hooks_.kept();
  if (hooks_.close) hooks_.close();
  return true;
}

void SceneSaveLoad::Overwrite(int n) {
  if (n < 0 || n >= GetSceneCount()) return;
  Click();
  messages_.SaveOverwrite(n);
}

void SceneSaveLoad::Copy(int n) {
  if (Missing(n)) return;
  if (GetSceneCount() >= iSaveDataMax_) {
    messages_.SceneCopy(false);
    return;
  }
  Click();
  messages_.SceneCopy(slots_.CopyRecord(n).ok());
}

void SceneSaveLoad::Delete(int n) {
  if (Missing(n)) return;
  Click();
  messages_.SceneDelete(n);
}

bool SceneSaveLoad::SceneDelete(int n) {
  // Asked again, since the file may have vanished between the question and the accept.
  if (Missing(n)) return false;
  if (!slots_.DeleteRecord(n)) {
    (void)BuildList();
    messages_.SceneListError();
    return false;
  }
  return true;
}

void SceneSaveLoad::EnterTitle(int n, const std::string& text) {
  if (n < 0 || n >= GetSceneCount()) return;
  const std::string old = slots_.Title(n);
  // An untouched field writes nothing, also when it holds a title longer than the cap.
  if (text == old) return;
  // With 20 letters stored, typing a 21st at the end gives the old title after the cut, so nothing
  // is written.
  const std::string title(pw::text::TruncateToGraphemes(text, kSceneTitleMaxLetters));
  if (title == old) {
    // Changed only past the cap: the field shows the stored title again.
    (void)slots_.SetTitle(n, old);
    return;
  }
  if (Missing(n)) return;
  // The store goes first; the slot takes the new title once it is written, and on failure is set
  // back to the old one.
  if (!store_.UpdateTitle(n, title)) {
    (void)slots_.SetTitle(n, old);
    messages_.SceneTitleError();
    return;
  }
  (void)slots_.SetTitle(n, title);
}

}  // namespace pennywhim
