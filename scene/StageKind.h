#pragma once
// The six kinds of things a stage holds. A kind's number is its scene category (0 avatars,
// 1 emoticons, 2 etc items, 3 pets, 4 speech bubbles, 5 fonts); each has a placing template, a
// kind tag that its nodes carry, a node name prefix and a band of depth values. The bands rank
// the kinds from back to front: shadow emoticons, avatars, speech bubbles, pets, etc items,
// emoticons, fonts; the point query takes the hit with the greatest depth.

#include <optional>
#include <string_view>

namespace pennywhim {

inline constexpr int kKindAvatar = 0;
inline constexpr int kKindEmoticon = 1;
inline constexpr int kKindEtc = 2;
inline constexpr int kKindPet = 3;
inline constexpr int kKindSpeechBubble = 4;
inline constexpr int kKindFont = 5;
inline constexpr int kKindCount = 6;

struct StageKind {
  int kind;
  char letter;                 // catalogue letter; '\0' for avatars, which have no catalogue
  std::string_view tag;        // "Emoticon"
  std::string_view node_name;  // "Image_Emoticon", followed by the list position
  std::string_view template_path;
  int band;  // depth = A + band * M + i (avatars: i)
};

const StageKind& KindInfo(int kind);
// The kind whose tag a node carries; nothing for any other tag.
std::optional<int> KindOfTag(std::string_view tag);

// Template of an avatar rebuilt from a saved scene (the strip places "Prefab/Image_Avatar").
inline constexpr std::string_view kLoadAvatarTemplate = "Prefab/Image_LoadAvatar";

// Emoticons at these catalogue positions are shadows: they hang behind the avatars.
bool IsShadowEmoticonPosition(int position);
// The still image names of the shadow emoticons ("B0000", "B1200", ...).
bool IsShadowEmoticonImage(std::string_view image_name);

// The depth value (local z) of item `i` of a kind, with A avatars and M items per kind at most.
int DepthValue(int kind, int i, int max_avatars, int max_items, bool shadow);

}  // namespace pennywhim
