#include "scene/Trash.h"

#include <cmath>

#include "catalog/HtmlColor.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/screen/FieldReader.h"

namespace pennywhim {

void Trash::SetFinger(pw::Node* touch_point) { finger_ = touch_point; }

void Trash::Paint(const char* html) {
  const Rgba8 c = ParseHtmlColor(html);
  C_Area = pw::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  if (auto* image = node()->GetComponent<pw::Image>()) image->color = C_Area;
}

void Trash::OnTriggerEnter(pw::BoxCollider& other) {
  if (!finger_ || other.node() != finger_.get()) return;
  idle_playing_ = false;
  Paint(kEnterColor);
  if (on_delete_changed) on_delete_changed(true);
}

void Trash::OnTriggerExit(pw::BoxCollider& other) {
  // Another thing that lay under the strip moving away does not disarm the finger's drop.
  if (!finger_ || other.node() != finger_.get()) return;
  Paint(kExitColor);
  if (on_delete_changed) on_delete_changed(false);
}

void Trash::OnEnable() {
  idle_playing_ = true;
  idle_time_ = 0;
  // Each gesture shows the area in the colour the layout gave it: a gesture that ended with the
  // finger over the area (the thing thrown away) heard no leaving.
  auto* image = node()->GetComponent<pw::Image>();
  if (!image) return;
  if (!layout_color_) layout_color_ = image->color;
  image->color = C_Area = *layout_color_;
}

void Trash::Update() {
  if (!idle_playing_ || !GO_Icon) return;
  const pw::Time* time = services() ? services()->time : nullptr;
  // Without a time service a frame counts as 1/60 s. The sine moves the scale between 0.94 and
  // 1.06, one pulse taking about 1.6 s.
  idle_time_ += time ? time->delta() : 1.0 / 60;
  const float s = 1.0f + 0.06f * static_cast<float>(std::sin(idle_time_ * 4.0));
  GO_Icon->set_scale({s, s, 1});
}

pw::Status Trash::Configure(pw::FieldReader& r) {
  if (pw::Status st = r.OnlyKnown({"GO_Icon"}); !st) return st;
  return r.NodeReference("GO_Icon", GO_Icon);
}

}  // namespace pennywhim
