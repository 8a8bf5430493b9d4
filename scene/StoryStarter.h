#pragma once
// A little scene to start a story from: a place (a preset theme or a picture background), two or
// three of the saved avatars standing side by side on its ground (none saved: stickers only), a
// few stickers that belong in that place, and a speech bubble with an opening line. The plan is
// chosen here; the screen puts it on its stage as one step.

#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scene/SceneStage.h"

namespace pennywhim {

struct StorySetting {
  std::string_view place;
  int iBackgroundIndex;                    // the picture background of the place
  int iPresetIndex;                        // the preset theme drawn on it; -1 when there is none
  std::vector<std::string_view> stickers;  // etc items and pets that belong there
};

// Every place a story can start in.
std::span<const StorySetting> StorySettings();

inline constexpr int kStoryOpenerCount = 8;
// The text key of opening line i ("story_opener_" + i).
std::string StoryOpenerKey(int i);

struct StoryThing {
  int kind = 0;
  int row = 0;  // catalogue row
  float x = 0, y = 0;
  bool mirrored = false;
};

struct StoryPlan {
  int iPresetIndex = -1;
  int iBackgroundIndex = 0;
  std::vector<int> avatars;               // avatar record numbers, left to right
  std::vector<StoryThing> avatar_places;  // row unused
  std::vector<StoryThing> stickers;
  StoryThing bubble;
  std::string opener_key;
};

// `saved_avatars`: how many avatar records there are; `presets`, `backgrounds`: how many the
// backdrop offers (a place it does not offer is not chosen).
StoryPlan PlanStory(const SceneStage::Catalogues& catalogues, int saved_avatars, int presets,
                    int backgrounds, std::mt19937& rng);

}  // namespace pennywhim
