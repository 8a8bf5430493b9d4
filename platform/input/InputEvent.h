#pragma once
// Input as the engine sees it, whatever produced it (SDL, a test harness). Pointer positions are
// window pixels, top-left origin. Pointer 0 is the mouse; touches are 1, 2, ...

#include <string>
#include <variant>

#include "platform/core/Geometry.h"

namespace pw {

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  int pointer_id = 0;
  Vec2 position;  // window pixels
};

enum class Key {
  Back,  // Escape on desktop, the back key on Android
  Enter,
  Backspace,
  Delete,
  Tab,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  Space,
  Other,
};

struct KeyEvent {
  bool down = true;
  Key key = Key::Other;
  bool repeat = false;
  bool shift = false;  // extends a text selection with the arrows
  int code = 0;        // platform key code, for Key::Other
};

struct TextInputEvent {
  std::string utf8;
};

// The text an input method is composing (shown in the field until committed as TextInputEvent).
struct TextEditingEvent {
  std::string utf8;
  int cursor = 0;  // in code points of utf8
};

// Wheel or two-finger scroll; positive y scrolls up (content moves down), at the mouse pointer.
struct WheelEvent {
  Vec2 delta;
};

struct QuitEvent {};
struct ResizeEvent {
  int width = 0, height = 0;
};

using InputEvent = std::variant<PointerEvent, KeyEvent, TextInputEvent, QuitEvent, ResizeEvent,
                                TextEditingEvent, WheelEvent>;

}  // namespace pw
