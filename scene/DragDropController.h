#pragma once
// Moves placed things with one finger. Each placed thing forwards its pointer down, up, drag
// begin and drag here. A press grabs the frontmost thing of the stage under the finger (the
// point query's hit with the greatest depth, among the nodes that carry a kind tag); the host
// hangs it in the drag layer; the finger's movement moves it; the release hands it back,
// with "edit" for a tap on a speech bubble.
//
// The finger itself is a small collider, "GO_Finger", that follows the touch point during a
// gesture: the trash takes a thing when the finger carrying it is over the trash, not when any
// part of the thing's box is.
//
// Only new grabs wait while a window is open: a gesture in progress is always finished, also
// when its pointer is lost (the pressed thing vanished, the press was cancelled) or the app goes
// to the background, so nothing is ever left in the drag layer.

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Geometry.h"
#include "platform/core/Trackable.h"

namespace pw {
class BoxCollider;
struct PointerEventData;
}  // namespace pw

namespace pennywhim {

class SceneStage;
class Singleton;
class Trash;

// What the drag controller asks of the screen that owns the stage (SceneController).
class DragHost {
 public:
  virtual ~DragHost() = default;
  virtual SceneStage* Stage() = 0;
  virtual void DragBegin(pw::Node& GO_Icon) = 0;
  virtual void DragEnd(pw::Node& GO_Icon, bool bSpeechBubbleEdit) = 0;
  // SceneController.DeleteIcon: whether a release now would throw the thing away.
  virtual void DeleteIcon(bool bFlag) = 0;
  // The grabbed thing is gone (destroyed under the finger): the screen returns to idle.
  virtual void DragLost() = 0;
};

class DragDropController : public pw::Behaviour {
 public:
  // `lifetime`: the object whose death silences the host (the screen's controller).
  void SetHost(DragHost* host, const pw::Trackable& lifetime, Trash* trash);

  void OnPointerDown(const pw::PointerEventData& e);
  void OnPointerUp(const pw::PointerEventData& e);
  void OnDragBegin(const pw::PointerEventData& e);
  void OnDrag(const pw::PointerEventData& e);
  // Ends a gesture in progress that was cut off: the thing goes back to its layer, nothing is
  // edited or thrown away.
  void FinishGesture();

  pw::Node* icon() const { return icon_.get(); }
  // The touch-point collider (made when the host is set); shown only during a gesture.
  pw::Node* finger() const { return finger_.get(); }
  bool moved() const { return bSpeechBubbleMove; }
  const std::vector<pw::Ref<pw::BoxCollider>>& hits() const { return R_Hit; }

  const char* TypeName() const override { return "DragDropController"; }

 protected:
  // Watches the gesture's pointer and the app's pauses.
  void Update() override;
  void OnDisable() override { FinishGesture(); }

 private:
  // `deliberate`: the finger lifted; otherwise the gesture was cut off and throws nothing away.
  void Release(bool edit, bool deliberate);
  bool Blocked() const;
  void MakeFinger();
  void PlaceFinger(pw::Vec2 world);

  DragHost* Host() const;

  DragHost* host_ = nullptr;
  std::weak_ptr<bool> host_alive_;
  pw::Ref<Trash> T_Trash;
  pw::NodeRef icon_;
  pw::NodeRef pressed_;
  pw::NodeRef finger_;
  pw::Vec2 prevDragPos;
  pw::Vec3 resPos;
  std::vector<pw::Ref<pw::BoxCollider>> R_Hit;
  bool bSpeechBubbleMove = false;
  bool grabbing_ = false;  // a gesture is in progress, even once its thing is gone
  int pointer_id_ = 0;
  int pauses_seen_ = 0;
};

}  // namespace pennywhim
