#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/SdlEventAdapter.h"

namespace pw {
namespace {

// Keys keep their own code and say whether Shift is held, each in its own field.
TEST(SdlEventAdapterTest, KeysKeepTheirCodeAndTheirShift) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    Key key;
    bool shift;
  };
  for (const Case& c :
       {Case{SDLK_a, KMOD_NONE, Key::Other, false}, Case{SDLK_LEFT, KMOD_LSHIFT, Key::Left, true},
        Case{SDLK_ESCAPE, KMOD_NONE, Key::Back, false}}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.sym;
    e.key.keysym.mod = c.mod;
    auto event = SdlEventAdapter::Translate(e, 1, 1, 100, 100);
    ASSERT_TRUE(event.has_value());
    const auto* key = std::get_if<KeyEvent>(&*event);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->down);
    EXPECT_EQ(key->key, c.key) << c.sym;
    EXPECT_EQ(key->shift, c.shift) << c.sym;
    EXPECT_EQ(key->code, static_cast<int>(c.sym));
  }
}

}  // namespace
}  // namespace pw
