#pragma once
// The avatar screen on the cooked resources, its controller at hand, and a probe for the sound
// effect a button played.

#include <memory>
#include <string>

#include "avatar/AvatarController.h"
#include "platform/core/Color.h"
#include "tests/app/AppFixture.h"

namespace pennywhim::testing {

// The avatar screen as entered again: its tutorial was seen before (`first_visit` false), so the
// tutorial window does not cover it.
std::unique_ptr<AppRun> StartAvatarScreen(const std::string& locale = "en_US",
                                          bool first_visit = false);

AvatarController& Avatar(AppRun& app);
pw::Node* Rig(AppRun& app, const char* name);
std::string SpriteName(AppRun& app, const char* name);
int Order(AppRun& app, const char* name);
bool Shown(AppRun& app, const char* name);
pw::Color Tint(AppRun& app, const char* name);
// The sprite (path, or atlas sprite name) an interface image shows.
std::string ImageSprite(pw::Node* node);
// The colour of palette entry `entry`, as the catalogue gives it.
pw::Color PaletteEntry(AppRun& app, int palette, int entry);

enum class Sound { kNone = -1, kClick = 0, kPlay = 1, kDelete = 2, kWarning = 3, kCamera = 4 };
// Silences the effects, runs `action`, and tells which effect it started.
Sound SoundOf(AppRun& app, const std::function<void()>& action);

// Accepts the warning the screen's message dialog shows and lets it close, which carries out the
// reset or the exit.
void AcceptWarning(AppRun& app);

// Puts item `index` of `category` on as a pick from that category's list would.
void Pick(AppRun& app, int category, int index);

}  // namespace pennywhim::testing
