#pragma once
// The avatar screen's side of saving: the capture camera over the rig, the record the screen
// opened for editing, and the stepped save that waits for the displayed frame to be drawn before
// it captures and writes. The screen controller owns one and forwards LoadAvatar and SaveData.

#include <functional>
#include <optional>

#include "avatar/AvatarRecord.h"
#include "avatar/AvatarSaving.h"
#include "platform/base/Result.h"
#include "platform/core/Trackable.h"
#include "platform/tasks/Task.h"

namespace pw {
class Behaviour;
class Camera;
class DisplayRenderer;
class Node;
class Storage;
}  // namespace pw

namespace pennywhim {

class AvatarSaver {
 public:
  // `owner` runs the stepped save (it stops with its owner); `display` null makes every save fail
  // (a screen without a renderer has nothing to capture).
  AvatarSaver(pw::Behaviour& owner, pw::Storage& storage, pw::DisplayRenderer* display);

  // Puts the rig on the avatar layer and adds the capture camera, which draws only that layer, as
  // a child of `screen_root` at the canvas centre.
  void Attach(pw::Node& screen_root, pw::Node& rig);

  // The record the global edit index names; remembers where the save will go.
  const AvatarEdit& Open(int edit_index);
  int iEditIndex() const { return edit_.index; }
  // A restore added records: a new avatar not saved yet goes after them, never over the first.
  void StoresRestored();

  // Reads the rig now; at the end of the frame captures, encodes and writes, then `done` runs with
  // the outcome. A save asked for while one is under way is refused at once.
  void Save(const AvatarLooks& looks, std::function<void(pw::Status)> done);
  bool busy() const { return busy_; }

  pw::Camera* camera() const { return camera_.get(); }
  AvatarStore& store() { return store_; }

 private:
  pw::Task CreateAvatarImage(ASaveData record, std::function<void(pw::Status)> done);
  pw::Status CaptureAndWrite(ASaveData& record);

  pw::Behaviour& owner_;
  AvatarStore store_;
  pw::DisplayRenderer* display_;
  pw::NodeRef rig_;
  pw::Ref<pw::Camera> camera_;
  AvatarEdit edit_;
  bool busy_ = false;
};

}  // namespace pennywhim
