#pragma once
// The trash area: a trigger box that turns red while the grabbed thing overlaps it and dark red
// when anything leaves it, and tells the stage's owner whether a release now would throw the
// thing away. It idles with a gentle pulse of its icon until something enters.
//
// In a template, on the area's node (which has an Image and a trigger BoxCollider):
//   {"type": "Trash", "GO_Icon": {"node": "GO_TrashArea/Img_Trash"}}

#include <functional>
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

  // The grabbed thing (none between gestures); only its own entering counts.
  void SetObjectName(std::string sParam) { sObjectName = std::move(sParam); }
  void SetGrabbed(pw::Node* node);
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
  pw::NodeRef grabbed_;
  pw::NodeRef GO_Icon;
  bool idle_playing_ = true;
  double idle_time_ = 0;
};

}  // namespace pennywhim
