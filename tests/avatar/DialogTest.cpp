// The avatar screen's message dialog on a running app: warnings, the save question and its
// confirmations, with a stand-in screen that saves through the real saver and rig.
#include <gtest/gtest.h>

#include "avatar/AInfoController.h"
#include "avatar/AvatarController.h"
#include "avatar/AvatarDialogComponents.h"
#include "avatar/AvatarDialogHost.h"
#include "avatar/AvatarSaver.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Text.h"
#include "platform/engine/Engine.h"
#include "platform/screen/TemplateInstantiator.h"
#include "platform/storage/Storage.h"
#include "records/RecordCodec.h"
#include "tests/app/AppFixture.h"
#include "tests/avatar/AvatarFixture.h"

namespace pennywhim {
namespace {

using testing::AppRun;

// Between the dialog and the real screen: counts what the dialog asks, saves through the screen,
// and stays on the screen where the dialog would leave it.
class CountingHost : public AvatarDialogHost {
 public:
  // The screen is held by reference and must outlive this host. The fixture sees to that: app_ is
  // declared before screen_, so the host is destroyed first.
  explicit CountingHost(AvatarController& screen) : screen_(screen) {}
  void Init() override { ++inits; }
  void Exit() override { ++exits; }
  void GoScene() override { ++go_scenes; }
  // The call is counted before it is passed on, and the dialog's own callback goes with it. The
  // status the dialog hears is therefore that of the real save, success or failure.
  void SaveData(std::function<void(pw::Status)> done) override {
    ++saves;
    screen_.SaveData(std::move(done));
  }
  // The counters add up over a whole test. The warning table clears inits and exits between its
  // cases; the other tests read totals.
  int inits = 0, exits = 0, go_scenes = 0, saves = 0;

 private:
  AvatarController& screen_;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }

  // This is a void function because the ASSERT macros return from it on failure. googletest then
  // skips the test body, so no test runs with a null dialog_.
  void Start() {
    app_ = testing::StartAvatarScreen();
    ASSERT_TRUE(app_);
    dialog_ = app_->Node(kWindow)->GetComponent<AInfoController>();
    ASSERT_NE(dialog_, nullptr);
    screen_ = std::make_unique<CountingHost>(testing::Avatar(*app_));
    dialog_->SetHost(screen_.get());
  }

  static constexpr const char* kWindow = "Info/GO_Window";
  std::string Message() {
    return app_->Node(std::string(kWindow) + "/Txt_Info")->GetComponent<pw::Text>()->text;
  }
  // Reads the button's own active flag, not whether it can be seen. That lets a test check the
  // buttons after the window around them is hidden.
  bool Shown(const char* button) {
    return app_->Node(std::string(kWindow) + "/" + button)->active_self();
  }
  void Settle() { app_->h().RunFrames(40); }  // grown in, or shrunk away
  bool Open() { return dialog_->node()->active_self(); }
  pw::Storage& storage() { return app_->shell->storage(); }
  // A missing file and an undecodable record come back as marker texts instead of ending the test,
  // so a failed comparison prints which of the two happened.
  std::string FaceOf(int i) {
    auto bytes = storage().ReadFile("Avatar/" + std::to_string(i));
    if (!bytes) return "<missing>";
    auto record = DecodeAvatar(*bytes);
    return record ? record->sFace : "<unreadable>";
  }

  std::unique_ptr<AppRun> app_;
  std::unique_ptr<CountingHost> screen_;
  AInfoController* dialog_ = nullptr;
};

// One row: the warning to show, the answers played in order, and how often the host must have been
// asked to reset and to leave once the dialog has closed.
struct WarningCase {
  const char* what;
  int warning;
  std::vector<std::string> answers;  // "accept", "cancel", "back", each then one frame
  int inits, exits;
};

// All rows run on one dialog in one app, so each row after the first also shows that the dialog
// can be used again after the answers before it.
TEST_F(DialogTest, WarningsActOnlyAfterClosingAndOnlyOnAccept) {
  const WarningCase cases[] = {
      {"reset accepted", 0, {"accept"}, 1, 0},
      {"leave accepted", 1, {"accept"}, 0, 1},
      {"reset cancelled", 0, {"cancel"}, 0, 0},
      {"leave closed by the back key", 1, {"back"}, 0, 0},
      {"back while the accepted reset closes", 0, {"accept", "back", "cancel"}, 1, 0},
      {"leave accepted twice", 1, {"accept", "accept", "back"}, 0, 1},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.what);
    // go_scenes is left alone on purpose: its zero is checked once, after the loop, for the whole
    // table.
    screen_->inits = screen_->exits = 0;
    dialog_->Warning(c.warning);
    Settle();
    EXPECT_EQ(Message(),
              c.warning == 0
                  ? "Any unsaved data will be deleted.\n\nDo you want to reset?"
                  : "Any unsaved data will be deleted.\n\nDo you want to exit the game?");
    EXPECT_TRUE(Shown("GO_ButtonAccept"));
    EXPECT_TRUE(Shown("GO_ButtonCancel"));
    EXPECT_FALSE(Shown("GO_ButtonOkay"));
    EXPECT_TRUE(app_->state().GetShowInfoPopup());
    for (const std::string& answer : c.answers) {
      // A second accept may find its button no longer tappable because the dialog is shrinking, so
      // a failed tap is allowed as long as closing() says so.
      if (answer == "accept")
        ASSERT_TRUE(app_->Tap(std::string(kWindow) + "/GO_ButtonAccept") || dialog_->closing());
      if (answer == "cancel") dialog_->OnClickClose();
      if (answer == "back") app_->h().PressBack();
      // Checked after every answer and before Settle, so an action fired by the tap itself fails
      // here even when the final counts would be right.
      EXPECT_EQ(screen_->inits + screen_->exits, 0) << "nothing happens while the dialog is up";
    }
    Settle();
    EXPECT_FALSE(Open());
    EXPECT_FALSE(app_->state().GetShowInfoPopup());
    EXPECT_FALSE(app_->Node("Info/GO_Panel")->active_self());
    // In the row "accept, back, cancel" the last two answers arrive during the closing. The
    // accepted reset still stands and inits ends at 1, not 0 or 2.
    EXPECT_EQ(screen_->inits, c.inits);
    EXPECT_EQ(screen_->exits, c.exits);
    EXPECT_EQ(dialog_->iWarning(), AInfoController::kWarningNone);
    // With all four buttons switched off again, the next row's check that OK is hidden cannot be
    // upset by a leftover.
    for (const char* b :
         {"GO_ButtonOkay", "GO_ButtonAccept", "GO_ButtonCancel", "GO_ButtonDeleteAvatar"}) {
      EXPECT_FALSE(Shown(b)) << b;
    }
  }
  EXPECT_EQ(screen_->go_scenes, 0);
}

TEST_F(DialogTest, SavedIsSaidOnlyOnceTheRecordIsWrittenAndADoubleTapSavesOnce) {
  dialog_->GoScene();
  Settle();
  EXPECT_EQ(Message(), "Return to Decorate Background.\n\nDo you want to save the current Avatar?");
  EXPECT_TRUE(Shown("GO_ButtonDeleteAvatar"));
  EXPECT_FALSE(Shown("GO_ButtonOkay"));

  // The argument 1 saves and 0 discards. All three answers and the close come before the test runs
  // another frame, and just the first may count: one save, no discard message.
  dialog_->OnClickSaveAvatar(1);
  dialog_->OnClickSaveAvatar(1);
  dialog_->OnClickSaveAvatar(0);
  dialog_->OnClickClose();  // the back key before the write is done
  EXPECT_NE(Message(), "Avatar Saved.") << "not before the capture and the write";
  // The save needs a later frame, so right after the tap there is no record yet and the message
  // must not claim one.
  EXPECT_FALSE(storage().FileExists("Avatar/0"));
  EXPECT_FALSE(Shown("GO_ButtonDeleteAvatar"));
  app_->h().RunFrames(1);
  EXPECT_EQ(screen_->saves, 1);
  EXPECT_TRUE(storage().FileExists("Avatar/0"));
  // A second save would show up as another record beside number 0.
  EXPECT_FALSE(storage().FileExists("Avatar/1"));
  EXPECT_EQ(Message(), "Avatar Saved.");
  EXPECT_TRUE(Shown("GO_ButtonOkay"));
  // The close asked for during the save was ignored; otherwise the dialog would be gone before the
  // confirmation could be read.
  EXPECT_TRUE(Open());

  ASSERT_TRUE(app_->Tap(std::string(kWindow) + "/GO_ButtonOkay"));
  app_->h().PressBack();  // while it closes
  // OK just starts the closing. The way back is asked for when it ends, and the back key pressed
  // in between must not add a second request.
  EXPECT_EQ(screen_->go_scenes, 0);
  Settle();
  EXPECT_EQ(screen_->go_scenes, 1);
  EXPECT_EQ(screen_->saves, 1);
  EXPECT_FALSE(app_->state().GetShowInfoPopup());
}

TEST_F(DialogTest, DiscardWritesNothingAndStillGoesBack) {
  dialog_->GoScene();
  Settle();
  ASSERT_TRUE(app_->Tap(std::string(kWindow) + "/GO_ButtonDeleteAvatar/Button_DiscardAvatar"));
  // No frame is run between the tap and this check: discarding has no write to wait for, unlike
  // saving.
  EXPECT_EQ(Message(), "Your changes were not kept.");
  Settle();
  EXPECT_TRUE(Open()) << "the confirmation waits for OK";
  app_->h().PressBack();
  Settle();
  EXPECT_EQ(screen_->go_scenes, 1);
  EXPECT_EQ(screen_->saves, 0);
  // Not even the folder is created when the avatar is discarded.
  EXPECT_FALSE(storage().DirectoryExists("Avatar"));
}

TEST_F(DialogTest, BackOnTheQuestionStaysWithNothingSaved) {
  dialog_->GoScene();
  Settle();
  // Back on the open question cancels it and stays. Back on the confirmation, as in the discard
  // test, counts as OK and leaves.
  app_->h().PressBack();
  Settle();
  EXPECT_FALSE(Open());
  EXPECT_EQ(screen_->go_scenes + screen_->saves, 0);
}

TEST_F(DialogTest, FailedWriteSaysSoKeepsTheOldRecordAndStaysForAnotherTry) {
  ASaveData old;
  old.sFace = "old";
  old.SAvatarImage = "AAAA";
  ASSERT_TRUE(storage().CreateDirectory("Avatar"));
  ASSERT_TRUE(storage().WriteFile("Avatar/0", EncodeRecord(old)));
  // Opening record 0 makes the save go over it instead of starting a new one, which is why
  // Avatar/1 must still be missing at the end.
  testing::Avatar(*app_).saver()->Open(0);
  // The hook makes writes fail. It is set after the old record is in place, since that write has
  // to succeed.
  storage().SetWriteHookForTesting([](std::string_view, std::size_t) { return false; });

  dialog_->GoScene();
  Settle();
  ASSERT_TRUE(app_->Tap(std::string(kWindow) + "/GO_ButtonDeleteAvatar/Button_SaveAvatar"));
  app_->h().RunFrames(1);
  EXPECT_EQ(Message(), "The Avatar could not be saved.\n\nPlease try again.");
  EXPECT_TRUE(Shown("GO_ButtonOkay"));
  EXPECT_EQ(FaceOf(0), "old");
  ASSERT_TRUE(app_->Tap(std::string(kWindow) + "/GO_ButtonOkay"));
  Settle();
  EXPECT_FALSE(Open());
  EXPECT_EQ(screen_->go_scenes, 0) << "the child stays with the avatar";

  // The disk has room again: the same question saves over record 0.
  storage().SetWriteHookForTesting({});
  dialog_->GoScene();
  Settle();
  ASSERT_TRUE(app_->Tap(std::string(kWindow) + "/GO_ButtonDeleteAvatar/Button_SaveAvatar"));
  app_->h().RunFrames(1);
  EXPECT_EQ(Message(), "Avatar Saved.");
  // The record's face now comes from the rig, so the text planted as "old" is gone.
  EXPECT_NE(FaceOf(0), "old");
  EXPECT_FALSE(storage().FileExists("Avatar/1"));
}

TEST_F(DialogTest, ConfirmationsInThai) {
  app_->state().SetLanguage(10);
  dialog_->GoScene();
  Settle();
  dialog_->OnClickSaveAvatar(1);
  app_->h().RunFrames(1);
  EXPECT_EQ(Message(), "บันทึกอวตารแล้ว");
  // Closing the confirmation asks the host for the scene, which it merely counts. The avatar
  // screen is still there for the second question, this time answered with 0.
  dialog_->OnClickClose();
  Settle();
  dialog_->GoScene();
  Settle();
  dialog_->OnClickSaveAvatar(0);
  EXPECT_EQ(Message(), "ไม่ได้บันทึกการเปลี่ยนแปลง");
}

}  // namespace
}  // namespace pennywhim
