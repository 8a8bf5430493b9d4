#pragma once
// Marks a UI subtree and gives it a place among the sprite renderers of its camera: UI graphics
// below it draw at `order`, in hierarchy order.

#include "platform/core/Component.h"

namespace pw {

class Canvas : public Component {
 public:
  int order = 0;
};

}  // namespace pw
