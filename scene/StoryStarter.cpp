#include "scene/StoryStarter.h"

#include <algorithm>
#include <array>

#include "catalog/ItemCodes.h"
#include "scene/StageKind.h"

namespace pennywhim {
namespace {

// Where things stand, in stage units from the stage's centre (y up). An avatar picture is more
// than half the stage tall, so the avatars stand close together with their feet just above the
// picker bar; the stickers sit on the ground in front of them, where the side buttons and the
// picker panel leave the stage free; the bubble speaks from above their heads.
constexpr std::array<std::array<float, 2>, 1> kOneAvatar = {{{-50, -80}}};
constexpr std::array<std::array<float, 2>, 2> kTwoAvatars = {{{-190, -70}, {160, -95}}};
constexpr std::array<std::array<float, 2>, 3> kThreeAvatars = {
    {{-245, -60}, {-25, -110}, {195, -75}}};
constexpr std::array<std::array<float, 2>, 3> kStickerSpots = {
    {{-275, -650}, {185, -660}, {-50, -700}}};
// Without avatars the stickers take the middle of the stage as well.
constexpr std::array<std::array<float, 2>, 3> kMiddleSpots = {
    {{-200, -200}, {130, -260}, {-60, 140}}};
constexpr std::array<float, 2> kBubbleSpot = {-60, 640};

int Uniform(std::mt19937& rng, int n) {
  return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng);
}
bool Chance(std::mt19937& rng, double p) { return std::bernoulli_distribution(p)(rng); }

int KindOfCode(std::string_view code) {
  for (int kind = kKindEmoticon; kind <= kKindFont; ++kind) {
    if (!code.empty() && code[0] == KindInfo(kind).letter) return kind;
  }
  return -1;
}

// Bubbles whose text box holds an opening line in any language, with dark writing.
std::vector<int> RoomyBubbles(const SceneData& bubbles) {
  std::vector<int> rows;
  const auto& l = bubbles.Llist;
  for (std::size_t r = 0; r + 1 < l.size(); r += 2) {
    if (l[r + 1].iWidth >= 360 && l[r + 1].iHeight >= 200 && l[r + 1].sCode != "#ffffff") {
      rows.push_back(static_cast<int>(r));
    }
  }
  return rows;
}

}  // namespace

std::span<const StorySetting> StorySettings() {
  // The places of the backgrounds table, with the stickers a child would expect there.
  static const std::vector<StorySetting> kSettings = {
      {"park", 0, 0, {"C0010", "C0020", "C0060", "D0010", "D0940", "C0980"}},
      {"beach", 16, 2, {"D0920", "C1800", "C1260", "D0870", "C0730", "C1090"}},
      {"bedroom", 17, 3, {"C0000", "C1300", "D0060", "C0930", "C0880", "C0890"}},
      {"classroom", 18, 4, {"C1290", "C1300", "C1320", "C1430", "C1330", "C1420"}},
      {"forest", 19, 5, {"D0130", "D0250", "D0660", "C1100", "D0090", "D0360"}},
      {"snow", 20, 6, {"D0620", "C1760", "C0150", "D0170", "D0850"}},
      {"space", 21, 7, {"C1250", "C1280", "C1450", "C1770"}},
      {"city", 22, 8, {"C1160", "C1150", "D0010", "C0260", "C0250"}},
      {"underwater", 23, 9, {"D0860", "D0900", "D0920", "D0910", "D0840", "D0740"}},
      {"castle", 24, 10, {"C1540", "D0340", "D0790", "C0200", "C1680"}},
      {"shop", 25, 11, {"C1500", "C0000", "C0720", "C0910"}},
      {"kitchen", 26, -1, {"C0470", "C0640", "C0780", "C0630", "D0060"}},
      {"playground", 27, -1, {"C0060", "C0250", "C0010", "C0120", "D0010"}},
      {"farm", 28, 14, {"D0400", "D0420", "D0560", "C1210", "D0330", "D0430"}},
      {"desert", 29, -1, {"D0470", "C0970", "D0750", "D0760"}},
      {"mountains", 30, -1, {"D0700", "D0450", "C1750", "D0160"}},
      {"nighttown", 31, -1, {"D0070", "D0980", "C1560", "D0660"}},
      {"garden", 32, -1, {"C0980", "C0990", "D0940", "D0950", "D0930", "D0960"}},
      {"candyland", 33, -1, {"C0700", "C0690", "C0660", "C0620", "D0340"}},
      {"party", 34, 12, {"C0640", "C1480", "C1500", "C0010", "C1490"}},
      {"camping", 35, 13, {"C1750", "D0660", "D0130", "C1580", "C1080"}},
      {"theatre", 36, 16, {"C1650", "C1580", "C1610", "C1590", "C1620"}},
      {"library", 37, -1, {"C1300", "C1310", "D0660", "C1460", "C0890"}},
      {"sky", 15, 1, {"C0020", "C1230", "D0630", "C0010", "D0340"}},
  };
  return kSettings;
}

std::string StoryOpenerKey(int i) { return "story_opener_" + std::to_string(i); }

StoryPlan PlanStory(const SceneStage::Catalogues& catalogues, int saved_avatars, int presets,
                    int backgrounds, std::mt19937& rng) {
  StoryPlan plan;
  std::vector<const StorySetting*> offered;
  for (const StorySetting& s : StorySettings()) {
    if (s.iBackgroundIndex < backgrounds) offered.push_back(&s);
  }
  if (offered.empty()) offered.push_back(&StorySettings().front());
  const StorySetting& place =
      *offered[static_cast<std::size_t>(Uniform(rng, static_cast<int>(offered.size())))];
  // The preset theme brings its own decoration, so it takes fewer stickers.
  const bool preset = place.iPresetIndex >= 0 && place.iPresetIndex < presets && Chance(rng, 0.5);
  plan.iPresetIndex = preset ? place.iPresetIndex : -1;
  plan.iBackgroundIndex = place.iBackgroundIndex < backgrounds ? place.iBackgroundIndex : 0;

  // Two or three different saved avatars (the one there is, if only one), in a random order.
  const int wanted = std::min(saved_avatars, Chance(rng, 0.3) ? 3 : 2);
  std::vector<int> all(static_cast<std::size_t>(std::max(saved_avatars, 0)));
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  std::shuffle(all.begin(), all.end(), rng);
  if (wanted >= 1) {
    plan.avatars.assign(all.begin(), all.begin() + wanted);
    const auto spots = wanted == 1   ? std::span<const std::array<float, 2>>(kOneAvatar)
                       : wanted == 2 ? std::span<const std::array<float, 2>>(kTwoAvatars)
                                     : std::span<const std::array<float, 2>>(kThreeAvatars);
    for (std::size_t i = 0; i < plan.avatars.size(); ++i) {
      // Now and then the one on the right turns towards the others.
      const bool mirrored = i > 0 && i + 1 == plan.avatars.size() && Chance(rng, 0.5);
      plan.avatar_places.push_back({kKindAvatar, 0, spots[i][0], spots[i][1], mirrored});
    }
  }

  // The stickers: a few of the place's own, each once, on free spots.
  std::vector<std::string_view> stickers(place.stickers.begin(), place.stickers.end());
  std::shuffle(stickers.begin(), stickers.end(), rng);
  std::vector<std::array<float, 2>> spots;
  if (plan.avatars.empty()) spots.assign(kMiddleSpots.begin(), kMiddleSpots.end());
  std::vector<std::array<float, 2>> around(kStickerSpots.begin(), kStickerSpots.end());
  std::shuffle(around.begin(), around.end(), rng);
  spots.insert(spots.end(), around.begin(), around.end());
  int count = (preset ? 1 : 2) + Uniform(rng, 2) + (plan.avatars.empty() ? 1 : 0);
  count = std::min({count, static_cast<int>(stickers.size()), static_cast<int>(spots.size())});
  for (int i = 0; i < count; ++i) {
    const std::string_view code = stickers[static_cast<std::size_t>(i)];
    const int kind = KindOfCode(code);
    if (kind < 0) continue;
    const SceneData& table = catalogues[static_cast<std::size_t>(kind - 1)];
    const int row = FindCodePosition(table, code);
    if (table.Llist.empty() || table.Llist[static_cast<std::size_t>(row)].sCode != code) continue;
    const auto& at = spots[static_cast<std::size_t>(i)];
    plan.stickers.push_back({kind, row, at[0], at[1], Chance(rng, 0.3)});
  }

  const std::vector<int> bubbles =
      RoomyBubbles(catalogues[static_cast<std::size_t>(kKindSpeechBubble - 1)]);
  plan.bubble = {
      kKindSpeechBubble,
      bubbles.empty()
          ? 0
          : bubbles[static_cast<std::size_t>(Uniform(rng, static_cast<int>(bubbles.size())))],
      kBubbleSpot[0], kBubbleSpot[1], false};
  plan.opener_key = StoryOpenerKey(Uniform(rng, kStoryOpenerCount));
  return plan;
}

}  // namespace pennywhim
