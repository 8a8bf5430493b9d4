#include "library/SceneRecordBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Image.h"
#include "platform/base/UsableCores.h"
#include "platform/core/Texture.h"
#include "platform/image/PngCodec.h"
#include "platform/tasks/ParallelFor.h"
#include "records/Base64.h"
#include "scene/AvatarPicture.h"

namespace pennywhim {

namespace {

// Positions are stored as whole canvas units, cut toward zero.
std::int32_t Truncated(float v) { return static_cast<std::int32_t>(std::trunc(v)); }

pw::Result<std::string> EncodePicture(const pw::Texture& picture) {
  // A quick zlib level: a full capture encodes in about a seventh of the default's time, for a
  // file about a quarter larger that reads back the same.
  pw::PngCodec::EncodeOptions fast;
  fast.compression_level = 1;
  // The renderer may hold the only copy of the pixels; a texture that can remake them does so.
  auto pixels = picture.CopyPixels();
  if (!pixels) return pixels.error();
  auto png = pw::PngCodec::Encode(*pixels, fast);
  if (!png) return png.error();
  return Base64Encode(*png);
}

// Encodes the pictures on up to eight workers, each taking the next one left.
std::vector<pw::Result<std::string>> EncodeAll(const std::vector<const pw::Texture*>& pictures) {
  std::vector<pw::Result<std::string>> out(pictures.size(), pw::MakeError("not encoded"));
  const std::size_t cores = static_cast<std::size_t>(pw::UsableCores());
  const std::size_t workers = std::min<std::size_t>({pictures.size(), cores, 8});
  pw::ParallelFor(pictures.size(), static_cast<int>(workers) - 1,
                  [&](std::size_t i, int) { out[i] = EncodePicture(*pictures[i]); });
  return out;
}

}  // namespace

// The pointer is borrowed from the node's sprite and is not to be kept beyond it.
const pw::Texture* AvatarTexture(const pw::Node& node) {
  const auto* image = node.GetComponent<pw::Image>();
  if (!image || !image->sprite || !image->sprite->texture) return nullptr;
  return image->sprite->texture.get();
}

pw::Result<SSaveData> BuildSceneRecord(const SceneStage& stage, const SceneBackdrop& backdrop,
                                       std::string thumbnail_base64,
                                       const KnownPictureText& known) {
  SSaveData r;
  const int max_avatars = stage.options().max_avatars;
  const int max_items = stage.options().max_items;
  r.Init(max_avatars, max_items);
  r.SSceneImage = std::move(thumbnail_base64);

  const auto& avatars = stage.Nodes(kKindAvatar);
  std::vector<const pw::Texture*> to_encode;
  std::vector<int> slots;
  int n = 0;
  for (std::size_t i = 0; i < avatars.size() && n < max_avatars; ++i) {
    const pw::Node* node = avatars[i].get();
    if (!node) continue;
    const pw::Texture* picture = AvatarTexture(*node);
    if (!picture) return pw::MakeError("an avatar shows no picture");
    // A picture decoded from PNG text (an avatar record, a scene) is written as that text: the
    // same pixels, without encoding them again.
    const std::string* text = known ? known(*picture) : nullptr;
    if (!text) text = AvatarPictureSourceText(*picture);
    if (text) {
      r.SAvatarImage[n] = *text;
    } else {
      to_encode.push_back(picture);
      slots.push_back(n);
    }
    r.iAvatarX[n] = Truncated(node->LocalPosition().x);
    r.iAvatarY[n] = Truncated(node->LocalPosition().y);
    r.bAvatarNew[n] = stage.AvatarNewAt(static_cast<int>(i));
    r.bMAvatar[n] = stage.MirrorAt(kKindAvatar, static_cast<int>(i));
    ++n;
  }
  r.iCountAvatar = n;
  std::vector<pw::Result<std::string>> texts = EncodeAll(to_encode);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!texts[k]) return texts[k].error();
    r.SAvatarImage[slots[k]] = std::move(*texts[k]);
  }

  for (int kind = kKindEmoticon; kind <= kKindFont; ++kind) {
    const auto a = KindArraysOf(r, kind);
    const auto& nodes = stage.Nodes(kind);
    int k = 0;
    for (std::size_t i = 0; i < nodes.size() && k < max_items; ++i) {
      const pw::Node* node = nodes[i].get();
      if (!node) continue;
      (*a.codes)[k] = SceneStage::CodeOf(*node);
      (*a.xs)[k] = Truncated(node->LocalPosition().x);
      (*a.ys)[k] = Truncated(node->LocalPosition().y);
      (*a.mirrors)[k] = stage.MirrorAt(kind, static_cast<int>(i));
      if (kind == kKindSpeechBubble) r.sSpeechBubbleText[k] = SceneStage::BubbleText(*node);
      ++k;
    }
    *a.count = k;
  }
  r.iPresetIndex = backdrop.iPresetIndex;
  r.iBackgroundIndex = backdrop.iBackgroundIndex;
  return r;
}

}  // namespace pennywhim
