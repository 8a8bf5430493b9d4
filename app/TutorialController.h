#pragma once
// A paged tutorial window: screenshot, title, one or two paragraphs, a page counter, next and
// previous buttons, and GO_2, which each page shows, hides or leaves as it was. One class serves
// the three tutorials; the component types ATutorialController, STutorialController and
// MTutorialController are this class with the avatar, scene or studio page table (TutorialBook).
//
// Using it from a work screen:
//   1. Mount the template in the screen's layout: {"prefab": "Prefab/Window_ATutorial",
//      "name": "Tutorial"} (Window_STutorial on the scene screen, Window_MTutorial in the studio)
//      and point the screen controller's GO_WindowTutorial at "Tutorial/GO_Window".
//   2. On entering the screen (Start): GO_WindowTutorial->GetComponent<TutorialController>()
//      ->OpenOnFirstVisit(); it opens only while the screen's first-visit flag is up, and lowers
//      and stores that flag at once.
//   3. OnClickTutorial (side menu): hide the side menu, then OpenFromMenu() (click sound, flag,
//      window). The window closes itself (close button, back key); while it is up
//      Singleton::GetShowTutorialPopup() is true.
// It reopens on the page where it was closed, in the language current at that moment; a page
// whose screenshot is not packaged shows no picture.

#include <string>

#include "app/TutorialBook.h"
#include "app/WindowController.h"

namespace pw {
class ComponentFactory;
}

namespace pennywhim {

class TutorialController : public WindowController {
 public:
  explicit TutorialController(const TutorialBook& book) : book_(&book) {}

  const char* TypeName() const override { return book_->controller; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  // The screen's entry: opens the window when its first-visit flag is up; whether it opened.
  bool OpenOnFirstVisit();
  // The side menu's entry (the screen hides its menu first).
  void OpenFromMenu();

  void OnClickNext();
  void OnClickPrev();
  // Draws page n (1-based) and makes it the current page.
  void Page(int n);

  const TutorialBook& book() const { return *book_; }
  int iPage() const { return iPage_; }
  bool bFirst() const { return bFirst_; }
  pw::Node* Img_Capture() const { return Img_Capture_.get(); }
  pw::Node* GO_2() const { return GO_2_.get(); }

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  void Awake() override;
  void OnShow() override;

 private:
  void ShowCapture(int n);
  void Wire();

  const TutorialBook* book_;
  pw::NodeRef Img_Capture_, GO_2_;
  pw::NodeRef Txt_Title, Txt_Page, Txt_Tutorial1, Txt_Tutorial2;
  pw::NodeRef Button_Next, Button_Prev, Button_Close;
  int iPage_ = 1;
  bool bFirst_ = true;
  bool wired_ = false;
};

// Registers the three tutorial component types.
void RegisterTutorialComponents(pw::ComponentFactory& factory);

}  // namespace pennywhim
