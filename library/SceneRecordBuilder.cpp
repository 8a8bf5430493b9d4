#include "library/SceneRecordBuilder.h"

#include <cmath>

#include "platform/core/Image.h"
#include "platform/core/Texture.h"
#include "platform/image/PngCodec.h"
#include "records/Base64.h"

namespace pennywhim {

namespace {

struct KindArrays {
  StringArray* codes;
  IntArray* xs;
  IntArray* ys;
  BoolArray* mirrors;
  std::int32_t* count;
};

KindArrays ArraysOf(SSaveData& r, int kind) {
  switch (kind) {
    case kKindEmoticon:
      return {&r.sEmoticon, &r.iEmoticonX, &r.iEmoticonY, &r.bMEmoticon, &r.iCountEmoticon};
    case kKindEtc:
      return {&r.sEtc, &r.iEtcX, &r.iEtcY, &r.bMEtc, &r.iCountEtc};
    case kKindPet:
      return {&r.sPet, &r.iPetX, &r.iPetY, &r.bMPet, &r.iCountPet};
    case kKindSpeechBubble:
      return {&r.sSpeechBubble, &r.iSpeechBubbleX, &r.iSpeechBubbleY, &r.bMSpeechBubble,
              &r.iCountSpeechBubble};
    default:
      return {&r.sFont, &r.iFontX, &r.iFontY, &r.bMFont, &r.iCountFont};
  }
}

// Positions are stored as whole canvas units, cut toward zero.
std::int32_t Truncated(float v) { return static_cast<std::int32_t>(std::trunc(v)); }

pw::Result<std::string> PictureText(const pw::Node& node) {
  const auto* image = node.GetComponent<pw::Image>();
  if (!image || !image->sprite || !image->sprite->texture) {
    return pw::MakeError("an avatar shows no picture");
  }
  auto png = pw::PngCodec::Encode(image->sprite->texture->pixels());
  if (!png) return png.error();
  return Base64Encode(*png);
}

}  // namespace

pw::Result<SSaveData> BuildSceneRecord(const SceneStage& stage, const SceneBackdrop& backdrop,
                                       std::string thumbnail_base64) {
  SSaveData r;
  const int max_avatars = stage.options().max_avatars;
  const int max_items = stage.options().max_items;
  r.Init(max_avatars, max_items);
  r.SSceneImage = std::move(thumbnail_base64);

  const auto& avatars = stage.Nodes(kKindAvatar);
  int n = 0;
  for (std::size_t i = 0; i < avatars.size() && n < max_avatars; ++i) {
    const pw::Node* node = avatars[i].get();
    if (!node) continue;
    auto text = PictureText(*node);
    if (!text) return text.error();
    r.SAvatarImage[n] = std::move(*text);
    r.iAvatarX[n] = Truncated(node->LocalPosition().x);
    r.iAvatarY[n] = Truncated(node->LocalPosition().y);
    r.bAvatarNew[n] = stage.AvatarNewAt(static_cast<int>(i));
    r.bMAvatar[n] = stage.MirrorAt(kKindAvatar, static_cast<int>(i));
    ++n;
  }
  r.iCountAvatar = n;

  for (int kind = kKindEmoticon; kind <= kKindFont; ++kind) {
    KindArrays a = ArraysOf(r, kind);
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
