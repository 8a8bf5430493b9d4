#pragma once
// Base of the components that draw: a colour multiplied into the picture, and whether the graphic
// takes part in pointer hit tests.

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace pw {

enum class GraphicKind { Image, Text, Sprite };

class Graphic : public Component {
 public:
  explicit Graphic(GraphicKind kind) : kind_(kind) {}
  GraphicKind kind() const { return kind_; }

  Color color = Color::White();
  bool raycast_target = false;

 private:
  GraphicKind kind_;
};

}  // namespace pw
