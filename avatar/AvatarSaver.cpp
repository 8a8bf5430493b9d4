/*
 * Saves the avatar in one pass at a time: Save reads the rig into a record, the stepped task waits
 * for the frame's end, and CaptureAndWrite takes the picture and stores both. Attach must come
 * first, since a save fails without its rig and camera. Open must also come before a save, because
 * edit_ otherwise still points at index 0.
 */
#include "avatar/AvatarSaver.h"

#include "avatar/AvatarCapture.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Camera.h"
#include "platform/core/CanvasScaler.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/World.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/storage/Durable.h"
#include "platform/tasks/TaskScheduler.h"

namespace pennywhim {

AvatarSaver::AvatarSaver(pw::Behaviour& owner, pw::Storage& storage, pw::DisplayRenderer* display)
    : owner_(owner), store_(storage), display_(display) {}

void AvatarSaver::Attach(pw::Node& screen_root, pw::Node& rig) {
  RegisterAvatarLayer();
  PutOnAvatarLayer(rig);
  rig_ = &rig;
  pw::Node* holder = screen_root.CreateChild("C_AvatarCapture");
  auto& camera = holder->AddComponent<pw::Camera>();
  camera.layer_mask = 1u << kAvatarLayer;
  camera.enabled = false;  // drawn only when a capture asks
  camera.clear_color.reset();
  camera_ = &camera;
}

const AvatarEdit& AvatarSaver::Open(int edit_index) {
  edit_ = OpenAvatarForEdit(store_, edit_index);
  return edit_;
}

void AvatarSaver::Save(const AvatarLooks& looks, std::function<void(pw::Status)> done) {
  if (busy_) {
    if (done) done(pw::MakeError("a save is already under way"));
    return;
  }
  // A rig that cannot be read returns here, before busy_ is set, so the next save can still start.
  auto record = rig_ ? RecordFromRig(*rig_, looks) : pw::Result<ASaveData>(pw::MakeError("no rig"));
  if (!record) {
    if (done) done(record.error());
    return;
  }
  // Without a scheduler the save runs straight through: `done` is called before Save returns, and
  // there is no wait for the frame's end or for the write-back.
  pw::TaskScheduler* tasks = owner_.services() ? owner_.services()->tasks : nullptr;
  if (!tasks) {
    ASaveData now = std::move(record).value();
    pw::Status st = CaptureAndWrite(now);
    if (done) done(st);
    return;
  }
  // Set before Start, so it already holds whenever the task first runs.
  busy_ = true;
  tasks->Start(owner_, "CreateAvatarImage",
               CreateAvatarImage(std::move(record).value(), std::move(done)));
}

pw::Task AvatarSaver::CreateAvatarImage(ASaveData record, std::function<void(pw::Status)> done) {
  co_await pw::EndOfFrame();
  pw::Status st = CaptureAndWrite(record);
  // In the browser the record counts as saved once IndexedDB has it, at a frame's end; a full
  // quota refuses it there.
  if (st.ok()) {
    // Taken before the first wait, so a write that other code asks for in a later frame cannot be
    // mistaken for this one.
    const int ask = pw::LastDurableAsk();
    pw::WriteBack state;
    while ((state = pw::WriteBackOf(ask)) == pw::WriteBack::kPending) co_await pw::NextFrame();
    if (state == pw::WriteBack::kRefused)
      st = pw::MakeError("the browser's storage refused the save");
  }
  // Cleared before `done` runs, so the callback may itself start another save.
  busy_ = false;
  if (done) done(st);
}

pw::Status AvatarSaver::CaptureAndWrite(ASaveData& record) {
  if (!display_ || !camera_) return pw::MakeError("nothing to capture with");
  const pw::World* world = owner_.services() ? owner_.services()->world : nullptr;
  if (!world) return pw::MakeError("no world to capture");
  // The canvas as the screen shows it: the picture is measured in screen pixels.
  const pw::Renderer& renderer = display_->renderer();
  const pw::PixelViewport view =
      pw::CanvasScaler(renderer.output_width(), renderer.output_height()).viewport();
  const pw::Status st =
      SaveAvatar(store_, edit_.index, record, *display_, *world, *camera_, view.w, view.h);
  if (st.ok()) {
    // The avatar now has a file, so later saves replace it: a new one written as index 3 goes to 3
    // again, and StoresRestored no longer moves it.
    edit_.unreadable = false;
    edit_.is_new = false;
  }
  return st;
}

void AvatarSaver::StoresRestored() {
  if (!edit_.is_new) return;
  // If a restore brings the store to 4 records, an unsaved avatar moves to index 4. A count that
  // fails leaves the index as it was.
  if (auto count = store_.Count()) edit_.index = *count;
}

}  // namespace pennywhim
