/*
 * Turns one SDL event into at most one engine event, keeping no state between calls. Mouse, touch
 * and wheel input, keys, text, resizing and quitting have counterparts; for the rest the result is
 * empty. Mouse and finger positions both come out in renderer pixels, though SDL reports them in
 * different units, so later code need not ask which device sent them.
 */
#include "platform/input/SdlEventAdapter.h"

#include <SDL.h>

namespace pw {
namespace {

Key MapKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_SPACE:
      return Key::Space;
    default:
      return Key::Other;
  }
}

}  // namespace

std::optional<InputEvent> SdlEventAdapter::Translate(const SDL_Event& e, float sx, float sy,
                                                     int output_width, int output_height) {
  switch (e.type) {
    case SDL_QUIT:
      return QuitEvent{};
    case SDL_WINDOWEVENT:
      // SIZE_CHANGED also comes when the program itself changes the size, which
      // SDL_WINDOWEVENT_RESIZED does not.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        return ResizeEvent{e.window.data1, e.window.data2};
      }
      return std::nullopt;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
        return std::nullopt;
      }
      // Window coordinates become pixels: with sx = 2, a press at x = 100 lands on pixel 200.
      return PointerEvent{e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                          0,
                          {e.button.x * sx, e.button.y * sy}};
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return PointerEvent{PointerPhase::Move, 0, {e.motion.x * sx, e.motion.y * sy}};
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                           : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                    : PointerPhase::Move;
      // The offset of 1 keeps id 0 free for the mouse: finger 0 becomes 1, finger 7 becomes 8.
      int id = static_cast<int>(e.tfinger.fingerId % 1000) + 1;
      return PointerEvent{phase, id, {e.tfinger.x * output_width, e.tfinger.y * output_height}};
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The raw key code goes along, so keys that map to Key::Other can still be told apart.
      return KeyEvent{e.type == SDL_KEYDOWN, MapKey(e.key.keysym.sym), e.key.repeat != 0,
                      (e.key.keysym.mod & KMOD_SHIFT) != 0, static_cast<int>(e.key.keysym.sym)};
    case SDL_TEXTINPUT:
      return TextInputEvent{e.text.text};
    case SDL_TEXTEDITING:
      return TextEditingEvent{e.edit.text, e.edit.start};
    case SDL_MOUSEWHEEL: {
      float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
      // A flipped wheel reports both axes reversed; negating them gives one sign convention on
      // each system.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
      }
      return WheelEvent{{dx, dy}};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace pw
