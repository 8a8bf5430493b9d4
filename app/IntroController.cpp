/*
 * Opens the app with two behaviours that meet at one callback. IntroController starts the music,
 * asks for the menu's files and loads the menu once they are here, while IntroAnimation plays its
 * moves as a task. At its end the animation calls the function bound to onEnd; once
 * CallbackShowLoading has run, the menu may take over. The files may arrive before or after that
 * call: load_ and called_back_ record what has happened so far.
 */
#include "app/IntroController.h"

#include <string>

#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/TextRef.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/ScreenManager.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/tasks/TweenRunner.h"

namespace pennywhim {

pw::Status IntroController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"GO_LoadingText", "Img_Title"}); !st) return st;
  if (pw::Status st = reader.NodeReference("Img_Title", Img_Title); !st) return st;
  return reader.NodeReference("GO_LoadingText", GO_LoadingText);
}

void IntroController::PublishCallbacks(pw::CallbackTable& table) {
  table.Add("CallbackShowLoading", [this] { CallbackShowLoading(); });
}

void IntroController::Start() {
  Singleton* s = Singleton::Get();
  if (s) s->PlayMusic();
  // The title art of the language the app speaks, as on the menu.
  pw::Image* title = Img_Title ? Img_Title->GetComponent<pw::Image>() : nullptr;
  if (s && title && services() && services()->resources) {
    const int shown = Localization::Effective(s->GetLanguage());
    if (auto art = services()->resources->LoadSprite("UI/Title_" + std::to_string(shown))) {
      title->sprite = *art;
    }
  }
  if (pw::Node* text = GO_LoadingText.get(); text && text->active_self()) text->SetActive(false);
  // What the menu needs beyond the intro (the web build fetches it while the animation plays).
  if (services() && services()->resources) services()->resources->groups().RequestScreen("02.Main");
  if (MenuFilesHere()) LoadMenu();
}

void IntroController::Update() {
  if (!load_ && MenuFilesHere()) LoadMenu();
}

bool IntroController::MenuFilesHere() {
  // With no resources there is nothing to wait for, so the answer is yes rather than a wait
  // without end.
  if (!services() || !services()->resources) return true;
  const pw::ResourceGroups::Progress p = services()->resources->groups().ScreenProgress("02.Main");
  // A fetch that failed (no network, nothing kept) does not keep the child here: the menu opens
  // without its music and loading pictures, which the next start fetches again.
  return p.here || p.failed;
}

void IntroController::LoadMenu() {
  // Start, Update and the callback all come here, so a load under way is kept. When the files
  // arrive after the callback, called_back_ is already true and the load may activate from its
  // start.
  if (load_ || !services() || !services()->screens) return;
  // Built while the animation plays; it takes the intro's place only once the animation ends.
  load_ = services()->screens->LoadInBackground("02.Main", /*allow_activation=*/called_back_);
}

void IntroController::CallbackShowLoading() {
  if (called_back_) return;  // the hand-over starts once
  called_back_ = true;
  if (pw::Node* text = GO_LoadingText.get()) {
    Singleton* s = Singleton::Get();
    if (s && s->services_of_app().texts) {
      ShowTexts(*text, *s->services_of_app().texts, s->GetLanguage());
    }
    text->SetActive(true);
  }
  // A load begun before this call was not allowed to activate and is let in here. With no load
  // yet, called_back_ is already set above, so LoadMenu passes it on, now or from a later Update.
  if (load_) {
    load_->allow_activation = true;
  } else if (MenuFilesHere()) {
    LoadMenu();
  }
}

pw::Status IntroAnimation::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"icon", "title", "sparkles", "onEnd"}); !st) return st;
  for (pw::Status st :
       {reader.NodeReference("icon", icon_), reader.NodeReference("title", title_),
        reader.NodeReference("sparkles", sparkles_), reader.Callback("onEnd", on_end_)}) {
    if (!st) return st;
  }
  return pw::Status::Ok();
}

namespace {

// `pace` scales every step: 1 plays the whole animation, less plays the same moves quicker.
pw::Task Play(pw::TweenRunner& tweens, pw::NodeRef icon, pw::NodeRef title, pw::NodeRef sparkles,
              double pace, std::function<void()> on_end) {
  auto paced = [pace](double seconds) { return static_cast<float>(seconds * pace); };
  auto scale_in = [&](pw::NodeRef n, pw::Vec3 to, double seconds, pw::Ease ease) {
    if (n) tweens.Scale(n, to, paced(seconds)).SetEase(ease).SetUnscaledTime();
  };
  // The laid-out scale and position are the goals of the tweens, so they are read before the nodes
  // are shrunk and shifted.
  pw::Vec3 icon_scale = icon ? icon->scale() : pw::Vec3{1, 1, 1};
  pw::Vec3 title_position = title ? title->LocalPosition() : pw::Vec3{};
  if (icon) icon->set_scale({0, 0, 0});
  if (title) {
    title->set_opacity(0);
    title->SetLocalPosition(title_position + pw::Vec3{0, -160, 0});
  }
  if (sparkles) sparkles->set_opacity(0);

  co_await pw::RealSeconds(paced(0.2));
  // The waits are shorter than the moves, so steps overlap: at full pace the icon grows from 0.2
  // to 0.8 s and the title sets off at 0.7 s.
  scale_in(icon, icon_scale, 0.6, pw::Ease::OutBack);
  co_await pw::RealSeconds(paced(0.5));
  if (title) {
    tweens.Opacity(title, 1, paced(0.4)).SetEase(pw::Ease::OutQuad).SetUnscaledTime();
    tweens.MoveLocal(title, title_position, paced(0.6))
        .SetEase(pw::Ease::OutBack)
        .SetUnscaledTime();
  }
  co_await pw::RealSeconds(paced(0.6));
  if (sparkles) tweens.Opacity(sparkles, 1, paced(0.3)).SetUnscaledTime();
  scale_in(icon, icon_scale * 1.08f, 0.25, pw::Ease::OutQuad);
  co_await pw::RealSeconds(paced(0.25));
  scale_in(icon, icon_scale, 0.25, pw::Ease::InOutQuad);
  // The waits above add up to 0.2 + 0.5 + 0.6 + 0.25 = 1.55 s, which leaves 0.85 s of the 2.4.
  // Change a wait and this number must change with it, or the whole no longer lasts kLength.
  co_await pw::RealSeconds(paced(IntroAnimation::kLength - 1.55));
  if (on_end) on_end();
}

}  // namespace

void IntroAnimation::Start() {
  // Without a scheduler or tweens nothing can play; the end is reported at once, so the menu is
  // not held back.
  if (!services() || !services()->tasks || !services()->tweens) {
    if (on_end_) on_end_();
    return;
  }
  Singleton* s = Singleton::Get();
  const bool returning = s && s->started_before();
  // For a returning child the pace is 0.4 / 2.4, a sixth, so a 0.6 s move takes 0.1 s.
  const double pace = returning ? kShortLength / kLength : 1.0;
  services()->tasks->Start(*this, "IntroAnimation",
                           Play(*services()->tweens, icon_, title_, sparkles_, pace, on_end_));
}

}  // namespace pennywhim
