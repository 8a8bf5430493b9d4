// SDL's key events as the engine reads them: the key, whether shift is held (it makes the arrows
// select in a text field) and the platform code of keys the engine has no name for.
#include <SDL.h>
#include <gtest/gtest.h>

#include <variant>

#include "platform/input/SdlEventAdapter.h"

namespace pw {
namespace {

KeyEvent Translated(SDL_Keycode sym, Uint16 mod, bool down = true) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  auto event = SdlEventAdapter::Translate(e, 1, 1, 100, 100);
  EXPECT_TRUE(event && std::holds_alternative<KeyEvent>(*event));
  return event && std::holds_alternative<KeyEvent>(*event) ? std::get<KeyEvent>(*event)
                                                           : KeyEvent{};
}

TEST(SdlEventAdapterTest, KeysCarryShiftAndTheirCode) {
  struct Case {
    const char* what;
    SDL_Keycode sym;
    Uint16 mod;
    Key key;
    bool shift;
  };
  const Case cases[] = {
      {"left arrow alone", SDLK_LEFT, KMOD_NONE, Key::Left, false},
      {"left arrow with shift", SDLK_LEFT, KMOD_LSHIFT, Key::Left, true},
      {"right shift and caps lock", SDLK_RIGHT, KMOD_RSHIFT | KMOD_CAPS, Key::Right, true},
      {"caps lock is no shift", SDLK_HOME, KMOD_CAPS, Key::Home, false},
      {"a key without a name", SDLK_F5, KMOD_NONE, Key::Other, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const KeyEvent k = Translated(c.sym, c.mod);
    EXPECT_TRUE(k.down);
    EXPECT_EQ(k.key, c.key);
    EXPECT_EQ(k.shift, c.shift);
    EXPECT_EQ(k.code, static_cast<int>(c.sym));
  }
  EXPECT_FALSE(Translated(SDLK_ESCAPE, KMOD_NONE, false).down);
}

}  // namespace
}  // namespace pw
