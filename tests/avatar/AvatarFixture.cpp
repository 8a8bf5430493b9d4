/*
 * Starts the app on its avatar screen and gives tests short ways to read and drive it. Every
 * lookup begins at the current root's controller and goes on to the rig from there, so no pointer
 * is kept between calls and the avatar screen must be current. The readers return state as it
 * stands, while the actions call the controller's and dialog's handlers directly and run frames
 * where the screen needs time to follow.
 */
#include "tests/avatar/AvatarFixture.h"

#include "app/AudioSourceComponent.h"
#include "app/SoundsController.h"
#include "avatar/AInfoController.h"
#include "avatar/AvatarScreen.h"
#include "catalog/HtmlColor.h"
#include "catalog/ScrollerController.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/SpriteRenderer.h"

namespace pennywhim::testing {

std::unique_ptr<AppRun> StartAvatarScreen(const std::string& locale, bool first_visit) {
  pw::Device::Facts facts;
  facts.locale = locale;
  auto app = StartApp("05.Avatar", facts);  // every work screen, as the binary has them
  // A failed start is handed back as null, so callers check the result before using any other
  // helper.
  if (!app) return app;
  // The screen is built but not yet entered.
  if (!first_visit) app->state().SetATutorial(false);
  // Entering happens in these frames, so the tutorial flag has to be settled before them.
  app->h().RunFrames(2);
  return app;
}

AvatarController& Avatar(AppRun& app) {
  return *app.h().engine().screens().current_root()->GetComponent<AvatarController>();
}

pw::Node* Rig(AppRun& app, const char* name) { return Avatar(app).RigNode(name); }

std::string SpriteName(AppRun& app, const char* name) {
  return AvatarRig::SpriteName(Rig(app, name));
}

int Order(AppRun& app, const char* name) { return AvatarRig::Order(Rig(app, name)); }

bool Shown(AppRun& app, const char* name) { return AvatarRig::Shown(Rig(app, name)); }

pw::Color Tint(AppRun& app, const char* name) {
  return Rig(app, name)->GetComponent<pw::SpriteRenderer>()->color;
}

// A null node, a node without an image and an image without a sprite all give an empty string.
std::string ImageSprite(pw::Node* node) {
  auto* image = node ? node->GetComponent<pw::Image>() : nullptr;
  if (!image || !image->sprite) return {};
  return image->sprite->name;
}

pw::Color PaletteEntry(AppRun& app, int palette, int entry) {
  const auto& list = Avatar(app).catalogues().palettes[static_cast<std::size_t>(palette)].Llist;
  const Rgba8 c = ParseHtmlColor(list.at(static_cast<std::size_t>(entry)).sCode);
  return pw::Color::FromBytes(c.r, c.g, c.b, c.a);
}

// Compares start counts around the action, so an effect still playing from earlier is not mistaken
// for a new one. The source index doubles as the enum value: if only source 2 goes from 3 starts
// to 4, the result is kDelete. If several start, the lowest index wins.
Sound SoundOf(AppRun& app, const std::function<void()>& action) {
  auto* sounds = app.Node("Sounds")->GetComponent<SoundsController>();
  int before[5];
  for (int i = 0; i < 5; ++i) before[i] = sounds->source(i)->source().starts();
  action();
  for (int i = 0; i < 5; ++i) {
    if (sounds->source(i)->source().starts() > before[i]) return static_cast<Sound>(i);
  }
  return Sound::kNone;
}

// A failed assertion leaves only this helper, and the calling test runs on.
void AcceptWarning(AppRun& app) {
  pw::Node* window = Avatar(app).GO_WindowInfo.get();
  auto* dialog = window ? window->GetComponent<AInfoController>() : nullptr;
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->shown());
  dialog->OnClickWarning();
  app.h().RunFrames(40);  // shrunk away
}

void Pick(AppRun& app, int category, int index) {
  AvatarController& a = Avatar(app);
  if (a.iCurrentCategory != category) {
    a.OnClickCategory(category);
    app.h().RunFrames(2);  // a list shown for the first time builds itself
  }
  // The list moves its mark itself when it has been built (shown at least once).
  if (ScrollerController* list = a.CategoryList(category); list && list->GetInit()) {
    (void)list->list().Press(index);
  }
  // Runs whether or not the list was built, since the press above only happens on a built one.
  a.OnClickItem(index);
}

}  // namespace pennywhim::testing
