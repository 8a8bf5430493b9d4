#pragma once
// One saved scene (also one movie frame): counts of the placed things, background choice, and
// parallel arrays per kind of placed thing. Entry i of every array of one kind describes the same
// placed thing; entries from the kind's count on are unused. Readers go by the counts.

#include <cstdint>
#include <optional>
#include <string>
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

}  // namespace pennywhim
