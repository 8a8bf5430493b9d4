/*
 * Keeps the constant table of stage kinds, answers lookups on it by number or tag, tells which
 * emoticons are shadows, and works out depth values. Nothing here changes at run time. DepthValue
 * reads a kind's band through KindInfo.
 */
#include "scene/StageKind.h"

#include <algorithm>
#include <array>

namespace pennywhim {

namespace {

// Rows must stand in order of kind number, because KindInfo indexes this table without searching;
// its at() throws for a number outside 0 to 5.
constexpr std::array<StageKind, kKindCount> kKinds{{
    {kKindAvatar, '\0', "Avatar", "Image_Avatar", "Prefab/Image_Avatar", 0},
    {kKindEmoticon, 'B', "Emoticon", "Image_Emoticon", "Prefab/Image_Emoticon", 4},
    {kKindEtc, 'C', "Etc", "Image_Etc", "Prefab/Image_Etc", 3},
    {kKindPet, 'D', "Pet", "Image_Pet", "Prefab/Image_Pet", 2},
    {kKindSpeechBubble, 'E', "SpeechBubble", "Image_SpeechBubble", "Prefab/Image_SpeechBubble", 1},
    {kKindFont, 'F', "Font", "Image_Font", "Prefab/Image_Font", 5},
}};

constexpr std::array<int, 7> kShadowPositions{0, 120, 121, 122, 127, 128, 129};
constexpr std::array<std::string_view, 7> kShadowImages{"B0000", "B1200", "B1210", "B1220",
                                                        "B1270", "B1280", "B1290"};

}  // namespace

const StageKind& KindInfo(int kind) { return kKinds.at(static_cast<std::size_t>(kind)); }

std::optional<int> KindOfTag(std::string_view tag) {
  for (const StageKind& k : kKinds)
    if (k.tag == tag) return k.kind;
  return std::nullopt;
}

bool IsShadowEmoticonPosition(int position) {
  return std::find(kShadowPositions.begin(), kShadowPositions.end(), position) !=
         kShadowPositions.end();
}

bool IsShadowEmoticonImage(std::string_view image_name) {
  return std::find(kShadowImages.begin(), kShadowImages.end(), image_name) != kShadowImages.end();
}

// With 10 avatars and 20 items at most, pet 3 (band 2) gets 10 + 2 * 20 + 3 = 53, and shadow
// emoticon 3 (band 4) gets -93, behind avatar 0.
int DepthValue(int kind, int i, int max_avatars, int max_items, bool shadow) {
  if (kind == kKindAvatar) return i;
  const int depth = max_avatars + KindInfo(kind).band * max_items + i;
  return shadow && kind == kKindEmoticon ? -depth : depth;
}

}  // namespace pennywhim
