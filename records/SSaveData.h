#pragma once
// One saved scene (also one movie frame): counts of the placed things, background choice, and
// parallel arrays per kind of placed thing. Entry i of every array of one kind describes the same
// placed thing; entries from the kind's count on are unused. Readers go by the counts.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace pennywhim {

using StringArray = std::vector<std::optional<std::string>>;
using IntArray = std::vector<std::int32_t>;
using BoolArray = std::vector<bool>;

struct SSaveData {
  // Base64 text of a PNG thumbnail without alpha.
  std::string SSceneImage;
  // Null until the user types a title, and again after an overwrite.
  std::optional<std::string> sSceneTitle;
  std::int32_t iCountAvatar = 0;
  std::int32_t iCountEmoticon = 0;
  std::int32_t iCountEtc = 0;
  std::int32_t iCountPet = 0;
  std::int32_t iCountSpeechBubble = 0;
  std::int32_t iCountFont = 0;
  std::int32_t iPresetIndex = 0;
  std::int32_t iBackgroundIndex = 0;

  StringArray SAvatarImage;
  IntArray iAvatarX;
  IntArray iAvatarY;
  BoolArray bAvatarNew;
  StringArray sEmoticon;
  StringArray sEtc;
  StringArray sPet;
  StringArray sSpeechBubble;
  StringArray sSpeechBubbleText;
  StringArray sFont;
  IntArray iEmoticonX;
  IntArray iEtcX;
  IntArray iPetX;
  IntArray iSpeechBubbleX;
  IntArray iFontX;
  IntArray iEmoticonY;
  IntArray iEtcY;
  IntArray iPetY;
  IntArray iSpeechBubbleY;
  IntArray iFontY;
  BoolArray bMAvatar;
  BoolArray bMEmoticon;
  BoolArray bMEtc;
  BoolArray bMPet;
  BoolArray bMSpeechBubble;
  BoolArray bMFont;

  // An empty record: the five avatar arrays get `iParam1` entries, the other arrays `iParam2`,
  // all null, 0 or false; counts and indexes become 0. Negative sizes count as 0.
  void Init(std::int32_t iParam1, std::int32_t iParam2);

  // The flag of avatar i; false where the array is missing or shorter than the avatar count.
  bool AvatarNewAt(std::int32_t i) const;

  bool operator==(const SSaveData&) const = default;
};

// The arrays of one kind of placed thing and its count, by the scene category number that the
// stage's kinds use too: 0 avatars (codes are their Base64 pictures), 1 emoticons, 2 etc items,
// 3 pets, 4 speech bubbles, 5 fonts; any other number gives the fonts'. Const for a const record.
template <typename Record>
struct SSaveKindArrays {
  template <typename T>
  using Field = std::conditional_t<std::is_const_v<Record>, const T, T>;
  Field<StringArray>* codes;
  Field<IntArray>* xs;
  Field<IntArray>* ys;
  Field<BoolArray>* mirrors;
  Field<std::int32_t>* count;
};

template <typename Record>
requires std::is_same_v<std::remove_const_t<Record>, SSaveData> SSaveKindArrays<Record>
KindArraysOf(Record& r, int kind) {
  switch (kind) {
    case 0:
      return {&r.SAvatarImage, &r.iAvatarX, &r.iAvatarY, &r.bMAvatar, &r.iCountAvatar};
    case 1:
      return {&r.sEmoticon, &r.iEmoticonX, &r.iEmoticonY, &r.bMEmoticon, &r.iCountEmoticon};
    case 2:
      return {&r.sEtc, &r.iEtcX, &r.iEtcY, &r.bMEtc, &r.iCountEtc};
    case 3:
      return {&r.sPet, &r.iPetX, &r.iPetY, &r.bMPet, &r.iCountPet};
    case 4:
      return {&r.sSpeechBubble, &r.iSpeechBubbleX, &r.iSpeechBubbleY, &r.bMSpeechBubble,
              &r.iCountSpeechBubble};
    default:
      return {&r.sFont, &r.iFontX, &r.iFontY, &r.bMFont, &r.iCountFont};
  }
}

}  // namespace pennywhim
