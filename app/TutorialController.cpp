#include "app/TutorialController.h"

#include <memory>

#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/input/Clickable.h"
#include "platform/resources/Resources.h"
#include "platform/screen/ComponentFactory.h"
#include "platform/screen/FieldReader.h"

namespace pennywhim {

pw::Status TutorialController::Configure(pw::FieldReader& reader) {
  // Unknown field names are refused before anything is read, so a new field has to be added both
  // to this list and to the reads below.
  if (pw::Status st = reader.OnlyKnown({"GO_Panel", "Img_Capture", "GO_2", "Txt_Title", "Txt_Page",
                                        "Txt_Tutorial1", "Txt_Tutorial2", "Button_Next",
                                        "Button_Prev", "Button_Close"});
      !st) {
    return st;
  }
  // The whole list is evaluated before the loop starts, so all references are read even if an
  // early one fails; the first failure in list order is the one returned.
  for (pw::Status st :
       {ConfigureWindow(reader), reader.NodeReference("Img_Capture", Img_Capture_),
        reader.NodeReference("GO_2", GO_2_), reader.NodeReference("Txt_Title", Txt_Title),
        reader.NodeReference("Txt_Page", Txt_Page),
        reader.NodeReference("Txt_Tutorial1", Txt_Tutorial1),
        reader.NodeReference("Txt_Tutorial2", Txt_Tutorial2),
        reader.NodeReference("Button_Next", Button_Next),
        reader.NodeReference("Button_Prev", Button_Prev),
        reader.NodeReference("Button_Close", Button_Close)}) {
    if (!st) return st;
  }
  return pw::Status::Ok();
}

void TutorialController::PublishCallbacks(pw::CallbackTable& table) {
  WindowController::PublishCallbacks(table);
  table.Add("OnClickNext", [this] { OnClickNext(); });
  table.Add("OnClickPrev", [this] { OnClickPrev(); });
  // Each page gets a direct callback, "Page1" to "Page7" for a seven-page book. The number is
  // captured by value because the loop variable is gone when the callback runs.
  for (int n = 1; n <= book_->page_count(); ++n) {
    table.Add("Page" + std::to_string(n), [this, n] { Page(n); });
  }
}

// The window's body is one template shared by the three tutorials, so its buttons are bound here
// rather than by name in the layout (where only one tutorial's controller could be named).
void TutorialController::Wire() {
  // Awake and OnShow both call this; the flag keeps the buttons from being bound and recorded
  // twice.
  if (wired_) return;
  wired_ = true;
  const auto bind = [this](const pw::NodeRef& button, const char* name,
                           void (TutorialController::*handler)()) {
    if (auto* clickable = button ? button->GetComponent<pw::Clickable>() : nullptr) {
      clickable->SetOnClick(*this, [this, handler] { (this->*handler)(); });
      // Journeys and tools find controls by the handler they are bound to.
      button->RecordBoundHandler({"onClick", name, {}});
    }
  };
  bind(Button_Next, "OnClickNext", &TutorialController::OnClickNext);
  bind(Button_Prev, "OnClickPrev", &TutorialController::OnClickPrev);
  bind(Button_Close, "OnClickClose", &TutorialController::OnClickClose);
}

bool TutorialController::GetFlag() const {
  return S_Singleton() && S_Singleton()->GetShowTutorialPopup();
}

void TutorialController::SetFlag(bool up) {
  if (S_Singleton()) S_Singleton()->SetShowTutorialPopup(up);
}

bool TutorialController::OpenOnFirstVisit() {
  Singleton* s = S_Singleton();
  // The book's pointer picks the getter, so each tutorial checks its own flag. False tells the
  // caller that nothing was opened.
  if (!s || !(s->*book_->first_visit)()) return false;
  // Cleared as it opens, not as it closes: a visit cut short must not show it again.
  (s->*book_->set_first_visit)(false);
  Open();
  return true;
}

void TutorialController::OpenFromMenu() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  Open();
}

void TutorialController::Awake() {
  WindowController::Awake();
  Wire();
}

// Later openings return to the page last shown, and drawing it again picks up a language changed
// in the meantime.
void TutorialController::OnShow() {
  Wire();
  if (bFirst_) {
    bFirst_ = false;
    Page(1);
  } else {
    Page(iPage_);
  }
}

void TutorialController::OnClickNext() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // On the last page the click still sounds, but the page stays; there is no wrap to page 1.
  if (iPage_ >= book_->page_count()) return;
  Page(iPage_ + 1);
}

void TutorialController::OnClickPrev() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (iPage_ <= 1) return;
  Page(iPage_ - 1);
}

void TutorialController::ShowCapture(int n) {
  pw::Node* capture = Img_Capture_.get();
  auto* image = capture ? capture->GetComponent<pw::Image>() : nullptr;
  if (!image) return;
  image->sprite = nullptr;
  pw::Resources* resources = services() ? services()->resources : nullptr;
  // The picture taken in the current language, so its words read as the page's text does; the
  // English one where a language has none.
  Singleton* s = S_Singleton();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  const std::string code = texts ? texts->Code(s->GetLanguage()) : std::string();
  for (const std::string& path : {book_->CapturePath(n, code), book_->CapturePath(n)}) {
    if (!resources || !resources->Exists(path)) continue;
    if (auto sprite = resources->LoadSprite(path)) {
      image->sprite = std::move(sprite).value();
      break;
    }
  }
  // Without its screenshot the picture area stays empty: an Image without a sprite would draw a
  // plain block of its colour instead.
  capture->SetActive(image->sprite != nullptr);
}

void TutorialController::Page(int n) {
  if (n < 1 || n > book_->page_count()) return;
  iPage_ = n;
  ShowCapture(n);
  const Go2 go2 = book_->pages[n - 1].go2;
  if (pw::Node* node = GO_2_.get(); node && go2 != Go2::kUnchanged) {
    node->SetActive(go2 == Go2::kShown);
  }
  SetText(Txt_Page, std::to_string(n) + " / " + std::to_string(book_->page_count()));
  // An arrow that leads nowhere reads as a broken button, so the last page has no next and the
  // first no previous.
  if (pw::Node* next = Button_Next.get()) next->SetActive(n < book_->page_count());
  if (pw::Node* prev = Button_Prev.get()) prev->SetActive(n > 1);
  Singleton* s = S_Singleton();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  if (!texts) return;
  const int language = s->GetLanguage();
  SetText(Txt_Title, texts->Get(language, book_->TitleKey(n)));
  SetText(Txt_Tutorial1, texts->Get(language, book_->FirstKey(n)));
  const std::string second = book_->SecondKey(n, s->GetMarket(), s->GetAndroidSDK());
  SetText(Txt_Tutorial2, second.empty() ? std::string() : texts->Get(language, second));
}

void RegisterTutorialComponents(pw::ComponentFactory& factory) {
  // The lambda keeps a pointer to a book of static storage, not to the loop's temporary list, so
  // it stays valid after this function returns. If Configure fails, the unique_ptr frees the
  // half-built controller and the error is passed on.
  for (const TutorialBook* book : {&kAvatarTutorial, &kSceneTutorial, &kStudioTutorial}) {
    factory.Register(pw::ComponentType{
        book->controller,
        [book](pw::FieldReader& reader) -> pw::Result<std::unique_ptr<pw::Component>> {
          auto controller = std::make_unique<TutorialController>(*book);
          if (pw::Status st = controller->Configure(reader); !st) return st.error();
          return std::unique_ptr<pw::Component>(std::move(controller));
        },
        {}});
  }
}

}  // namespace pennywhim
