#pragma once
// The trash area: a trigger box that turns red while the finger carrying the grabbed thing is
// over it and dark red when that finger leaves, and tells the stage's owner whether a release now
// would throw the thing away. The finger is a touch-point collider the drag controller moves with
// the touch, so a big avatar whose box brushes the strip mid-screen stays; the boxes of placed
// things entering and leaving change nothing. It idles with a gentle pulse of its icon until the
// finger enters.
//
// In a template, on the area's node (which has an Image and a trigger BoxCollider):
//   {"type": "Trash", "GO_Icon": {"node": "GO_TrashArea/Img_Trash"}}

#include <functional>
#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "platform/collision/BoxCollider.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Trackable.h"

namespace pw {
class FieldReader;
}

namespace pennywhim {

class Trash : public pw::Behaviour, public pw::TriggerListener {
 public:
  static constexpr const char* kEnterColor = "#DC3232C8";
  static constexpr const char* kExitColor = "#781919C8";

  // SceneController.DeleteIcon: whether the grabbed thing is over the area.
  std::function<void(bool)> on_delete_changed;

  void SetObjectName(std::string sParam) { sObjectName = std::move(sParam); }
  // The touch point of the finger that carries the grabbed thing (none between gestures); only
  // its entering and leaving count.
  void SetFinger(pw::Node* touch_point);
  const std::string& object_name() const { return sObjectName; }
  const pw::Color& area_color() const { return C_Area; }
  bool idle_playing() const { return idle_playing_; }

  void OnTriggerEnter(pw::BoxCollider& other) override;
  void OnTriggerExit(pw::BoxCollider& other) override;

  pw::Status Configure(pw::FieldReader& r);
  const char* TypeName() const override { return "Trash"; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Paint(const char* html);

  pw::Color C_Area;
  std::string sObjectName;
  pw::NodeRef finger_;
  std::optional<pw::Color> layout_color_;
  pw::NodeRef GO_Icon;
  bool idle_playing_ = true;
  double idle_time_ = 0;
};

}  // namespace pennywhim
