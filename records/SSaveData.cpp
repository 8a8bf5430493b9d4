/*
 * Sizes a scene's parallel arrays and answers a bounds-checked query on one of them.
 */
#include "records/SSaveData.h"

#include <algorithm>

namespace pennywhim {

void SSaveData::Init(std::int32_t iParam1, std::int32_t iParam2) {
  // Clamping comes before the cast, since -1 as std::size_t would ask for an enormous array.
  const std::size_t avatars = static_cast<std::size_t>(std::max(iParam1, 0));
  const std::size_t items = static_cast<std::size_t>(std::max(iParam2, 0));
  iCountAvatar = iCountEmoticon = iCountEtc = iCountPet = iCountSpeechBubble = iCountFont = 0;
  iPresetIndex = iBackgroundIndex = 0;
  SAvatarImage.assign(avatars, std::nullopt);
  iAvatarX.assign(avatars, 0);
  iAvatarY.assign(avatars, 0);
  bAvatarNew.assign(avatars, false);
  bMAvatar.assign(avatars, false);
  for (StringArray* a : {&sEmoticon, &sEtc, &sPet, &sSpeechBubble, &sSpeechBubbleText, &sFont}) {
    a->assign(items, std::nullopt);
  }
  for (IntArray* a : {&iEmoticonX, &iEtcX, &iPetX, &iSpeechBubbleX, &iFontX, &iEmoticonY, &iEtcY,
                      &iPetY, &iSpeechBubbleY, &iFontY}) {
    a->assign(items, 0);
  }
  for (BoolArray* a : {&bMEmoticon, &bMEtc, &bMPet, &bMSpeechBubble, &bMFont}) {
    a->assign(items, false);
  }
}

bool SSaveData::AvatarNewAt(std::int32_t i) const {
  // The sign test comes first because the cast would wrap a negative i; with two flags stored, i =
  // 2 yields false instead of reading past the end.
  return i >= 0 && static_cast<std::size_t>(i) < bAvatarNew.size() && bAvatarNew[i];
}

}  // namespace pennywhim
