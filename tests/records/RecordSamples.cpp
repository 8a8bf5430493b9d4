/*
 * Builds the avatar and scene records that tests write, read back and compare. The avatar is
 * filled by walking a field table, so its values follow the table's order, while the scene is
 * filled by hand over arrays that Init prepares. Equal input gives equal records, so a test can
 * call the same function again for the expected value.
 */
#include "tests/records/RecordSamples.h"

#include <string>

#include "records/Base64.h"
#include "records/RecordFields.h"

namespace pennywhim::testing {

ASaveData SampleAvatar() {
  ASaveData a;
  int n = 0;
  // Distinct values everywhere, so a member read into the wrong place shows.
  for (const auto& f : fields::kAvatar) {
    ++n;
    switch (f.kind) {
      case fields::Kind::String:
        a.*f.text = "X" + std::to_string(1000 + n) + (n % 3 ? "" : "é");
        break;
      case fields::Kind::Int:
        // Starts below zero so that both signs can occur: entry 1 would give -193 and entry 29
        // would give 3.
        a.*f.number = n * 7 - 200;
        break;
      case fields::Kind::Bool:
        a.*f.flag = n % 3 == 0;
        break;
      default:
        break;
    }
  }
  a.SAvatarImage = Base64Encode(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3});
  a.bAvatarNew = true;
  return a;
}

SSaveData SampleScene(int seed) {
  SSaveData s;
  // Init has to come first, because the lines below index into the arrays it prepares.
  s.Init(20, 100);
  s.SSceneImage =
      Base64Encode(std::vector<std::uint8_t>(50 + seed, static_cast<std::uint8_t>(seed)));
  s.sSceneTitle =
      seed % 2 ? std::optional<std::string>("Сад 庭 🌸 " + std::to_string(seed)) : std::nullopt;
  s.iCountAvatar = 2;
  s.iCountEmoticon = 3;
  s.iCountEtc = 1;
  s.iCountPet = 1;
  s.iCountSpeechBubble = 2;
  s.iCountFont = 1;
  s.iPresetIndex = -1;
  s.iBackgroundIndex = seed;
  for (int i = 0; i < 2; ++i) {
    s.SAvatarImage[i] = Base64Encode(std::vector<std::uint8_t>(10 + i, 0xA0));
    s.iAvatarX[i] = -1000 * i + seed;
    s.iAvatarY[i] = 2147483647 - i;
    s.bAvatarNew[i] = i == 0;
    s.bMAvatar[i] = i == 1;
  }
  for (int i = 0; i < 3; ++i) {
    s.sEmoticon[i] = "B000" + std::to_string(i + 1);
    s.iEmoticonX[i] = i * 11;
    s.iEmoticonY[i] = -i * 13;
    s.bMEmoticon[i] = i == 2;
  }
  s.sEtc[0] = "C0004";
  // The lowest int, written as a difference because 2147483648 does not fit an int.
  s.iEtcX[0] = -2147483647 - 1;
  s.sPet[0] = "D0002";
  s.iPetY[0] = 5;
  s.bMPet[0] = true;
  s.sSpeechBubble[0] = "E0001";
  s.sSpeechBubble[1] = "E0003";
  s.sSpeechBubbleText[0] = "やあ!";
  s.sSpeechBubbleText[1] = "";
  s.iSpeechBubbleX[1] = 40;
  s.iSpeechBubbleY[0] = 41;
  s.bMSpeechBubble[0] = true;
  s.sFont[0] = "F0002";
  s.iFontX[0] = 3;
  s.iFontY[0] = 4;
  s.bMFont[0] = true;
  return s;
}

}  // namespace pennywhim::testing
