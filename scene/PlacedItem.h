#pragma once
// What a placed thing is, kept on its node: its kind, the catalogue row it was built from and
// that row's item code. A saved scene stores this code, whatever picture an animation shows at
// that moment. Avatars keep the name of their picture instead.

#include <string>

#include "platform/core/Component.h"

namespace pennywhim {

class PlacedItem : public pw::Component {
 public:
  PlacedItem(int kind, int row, std::string code) : kind(kind), row(row), code(std::move(code)) {}

  int kind;
  int row;           // catalogue row (speech bubbles: the bubble's row, 2k)
  std::string code;  // the row's item code; for avatars the picture's name
};

}  // namespace pennywhim
