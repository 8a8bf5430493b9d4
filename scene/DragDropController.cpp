#include "scene/DragDropController.h"

#include <string>

#include "app/Singleton.h"
#include "platform/collision/BoxCollider.h"
#include "platform/collision/Collision.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/World.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/input/PointerTarget.h"
#include "scene/SceneStage.h"
#include "scene/Trash.h"

namespace pennywhim {

namespace {

// Canvas units: a point for the trigger test, yet a box with an inside.
constexpr float kFingerSize = 2;

bool Inside(const pw::Node& node, const pw::Node* root) {
  for (const pw::Node* n = &node; n; n = n->parent())
    if (n == root) return true;
  return false;
}

}  // namespace

void DragDropController::SetHost(DragHost* host, const pw::Trackable& lifetime, Trash* trash) {
  host_ = host;
  host_alive_ = lifetime.alive_token();
  T_Trash = trash;
  MakeFinger();
}

void DragDropController::MakeFinger() {
  // Made ahead of any gesture: the tree takes no new nodes while it hands out pointer events.
  if (finger_ || !node()) return;
  pw::Node* finger = node()->CreateChild("GO_Finger");
  if (!finger) return;
  finger->set_size({kFingerSize, kFingerSize});
  auto& box = finger->AddComponent<pw::BoxCollider>();
  box.size = {kFingerSize, kFingerSize};
  finger->SetActive(false);
  finger_ = finger;
}

void DragDropController::PlaceFinger(pw::Vec2 world) {
  pw::Node* finger = finger_.get();
  pw::Node* parent = finger ? finger->parent() : nullptr;
  if (!parent) return;
  const pw::Affine2 to_world = parent->WorldTransform();
  if (!to_world.Invertible()) return;
  const pw::Vec2 local = to_world.Inverse().Apply(world);
  finger->SetLocalPosition({local.x, local.y, 0});
  finger->SetActive(true);
}

DragHost* DragDropController::Host() const {
  auto alive = host_alive_.lock();
  return alive && *alive ? host_ : nullptr;
}

bool DragDropController::Blocked() const {
  const Singleton* s = Singleton::Get();
  return s && s->GetTouchBlocked();
}

void DragDropController::OnPointerDown(const pw::PointerEventData& e) {
  DragHost* host = Host();
  if (grabbing_ || Blocked() || !host || !services() || !services()->world) return;
  SceneStage* stage = host->Stage();
  if (!stage) return;
  resPos = {e.world_position.x, e.world_position.y, 0};
  R_Hit.clear();
  for (pw::BoxCollider* hit : pw::OverlapPoint(*services()->world, e.world_position)) {
    // Only the stage's own placed things are grabbed; the node hit is the one taken.
    if (stage->KindOf(*hit->node()) >= 0) R_Hit.emplace_back(hit);
  }
  if (R_Hit.empty()) return;
  pw::Node* node = R_Hit.back()->node();
  if (!node) return;
  icon_ = node;
  grabbing_ = true;
  // The press may belong to a thing drawn over the one whose box was hit.
  pressed_ = e.pressed ? e.pressed : node;
  pointer_id_ = e.pointer_id;
  bSpeechBubbleMove = false;
  if (const Singleton* s = Singleton::Get()) pauses_seen_ = s->pause_count();
  PlaceFinger(e.world_position);
  if (T_Trash) {
    T_Trash->SetObjectName(node->name());
    T_Trash->SetFinger(finger_.get());
  }
  host->DragBegin(*node);
}

void DragDropController::OnDragBegin(const pw::PointerEventData& e) {
  if (!icon_) return;
  bSpeechBubbleMove = true;
  // From where the finger went down: the travel up to the drag threshold counts too, so the
  // thing stays under the finger instead of trailing it by the threshold.
  prevDragPos = e.press_world_position;
}

void DragDropController::OnDrag(const pw::PointerEventData& e) {
  pw::Node* node = icon_.get();
  if (!node) return;
  const pw::Vec2 q = e.world_position;
  const pw::Vec2 at = node->WorldPosition();
  resPos = {q.x - prevDragPos.x + at.x, q.y - prevDragPos.y + at.y, node->LocalPosition().z};
  // Into the parent's space; the depth value stays.
  if (pw::Node* parent = node->parent()) {
    const pw::Affine2 world = parent->WorldTransform();
    if (world.Invertible()) {
      const pw::Vec2 local = world.Inverse().Apply({resPos.x, resPos.y});
      node->SetLocalPosition({local.x, local.y, resPos.z});
    }
  }
  prevDragPos = q;
  PlaceFinger(q);
}

void DragDropController::OnPointerUp(const pw::PointerEventData& e) {
  if (!grabbing_) return;
  // A tap (no drag) on a bubble types its text, unless a window came up meanwhile.
  const bool edit = !bSpeechBubbleMove && !Blocked() && icon_ && icon_->tag() == "SpeechBubble";
  Release(edit, true);
}

void DragDropController::FinishGesture() {
  if (grabbing_) Release(false, false);
}

void DragDropController::Release(bool edit, bool deliberate) {
  pw::NodeRef grabbed = icon_;
  grabbing_ = false;
  icon_.reset();
  pressed_.reset();
  bSpeechBubbleMove = false;
  if (T_Trash) {
    T_Trash->SetObjectName("");
    T_Trash->SetFinger(nullptr);
  }
  if (pw::Node* finger = finger_.get()) finger->SetActive(false);
  R_Hit.clear();
  DragHost* host = Host();
  if (!host) return;
  if (!deliberate) host->DeleteIcon(false);
  if (grabbed) {
    host->DragEnd(*grabbed, edit);
  } else {
    host->DragLost();
  }
}

void DragDropController::Update() {
  if (!grabbing_) return;
  const Singleton* s = Singleton::Get();
  const bool paused = s && s->pause_count() != pauses_seen_;
  const pw::Services* sv = services();
  const bool held =
      sv && sv->pointers && pressed_ && sv->pointers->Pressed(pointer_id_) == pressed_.get();
  if (paused || !held || !icon_) FinishGesture();
}

}  // namespace pennywhim
