/*
 * Holds an action back behind a question of three digits written as words. Guard finds or builds
 * the window under the current screen's root and hands the action to Ask, which parks it in
 * pending_, draws a question and opens the window. OnClickDigit checks taps against task_ and
 * starts the close after the last right digit or too many wrong ones. OnHide then runs the parked
 * action or drops it, depending on solved_. The random source and the last question are shared
 * between the gates of different screens.
 */
#include "app/ParentalGateController.h"

#include <random>
#include <utility>
#include <vector>

#include "app/Localization.h"
#include "app/ScreenWindow.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "platform/core/Node.h"
#include "platform/engine/Engine.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/ScreenManager.h"
#include "platform/screen/TemplateInstantiator.h"

namespace pennywhim {
namespace {

ParentalGateController::RandomSource& random_source() {
  static ParentalGateController::RandomSource source;
  return source;
}

int Draw(int bound) {
  if (const auto& source = random_source()) {
    // An installed source that leaves the range counts as 0, so the result can always index the
    // caller's pool.
    const int value = source(bound);
    return value >= 0 && value < bound ? value : 0;
  }
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, bound - 1)(generator);
}

// The question asked last, by any screen's gate: the next one is always another.
ParentalGateController::Task& last_task() {
  // No drawn digit is -1, so the first question cannot match this start value.
  static ParentalGateController::Task task{-1, -1, -1};
  return task;
}

}  // namespace

void ParentalGateController::SetRandomSource(RandomSource source) {
  random_source() = std::move(source);
}

pw::Status ParentalGateController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown(
          {"GO_Panel", "Txt_Task", "GO_Wrong", "GO_Slot1", "GO_Slot2", "GO_Slot3"});
      !st) {
    return st;
  }
  if (pw::Status st = ConfigureWindow(reader); !st) return st;
  if (pw::Status st = reader.NodeReference("Txt_Task", Txt_Task); !st) return st;
  if (pw::Status st = reader.NodeReference("GO_Wrong", GO_Wrong); !st) return st;
  for (int i = 0; i < kDigits; ++i) {
    const std::string key = "GO_Slot" + std::to_string(i + 1);
    if (pw::Status st = reader.NodeReference(key.c_str(), GO_Slot[i]); !st) return st;
  }
  return pw::Status::Ok();
}

void ParentalGateController::PublishCallbacks(pw::CallbackTable& table) {
  WindowController::PublishCallbacks(table);
  table.AddInt("OnClickDigit", [this](int digit) { OnClickDigit(digit); });
}

bool ParentalGateController::GetFlag() const {
  return S_Singleton() && S_Singleton()->GetShowParentalGate();
}

void ParentalGateController::SetFlag(bool up) {
  if (S_Singleton()) S_Singleton()->SetShowParentalGate(up);
}

ParentalGateController* ParentalGateController::Current() {
  return FindScreenWindow<ParentalGateController>(kRootName);
}

ParentalGateController* ParentalGateController::Mount() {
  if (ParentalGateController* gate = Current()) return gate;
  Singleton* s = Singleton::Get();
  pw::Engine* engine = s ? s->services_of_app().engine : nullptr;
  pw::Node* root = engine ? engine->screens().current_root() : nullptr;
  if (!root) return nullptr;
  auto mounted = engine->templates().Instantiate(kTemplate, *root);
  if (!mounted) return nullptr;
  return (*mounted)->FindChild<ParentalGateController>("GO_Window");
}

bool ParentalGateController::Guard(std::function<void()> action) {
  if (!action) return false;
  if constexpr (!kEnabled) {
    action();
    return true;
  }
  ParentalGateController* gate = Mount();
  return gate && gate->Ask(std::move(action));
}

bool ParentalGateController::GuardUrl(const std::string& url) {
  if (url.empty()) return false;
  // The address is copied into the action, since the caller's string may be gone by the time the
  // gate is solved.
  return Guard([url] {
    Singleton* s = Singleton::Get();
    if (s && s->services_of_app().open_url) s->services_of_app().open_url(url);
  });
}

bool ParentalGateController::Ask(std::function<void()> action) {
  // pending_ stays set until OnHide, so a second request during the shrinking is refused and
  // cannot replace the first action.
  if (!action || shown() || pending_) return false;
  pending_ = std::move(action);
  solved_ = false;
  wrong_ = 0;
  NewTask();
  Open();
  return true;
}

void ParentalGateController::NewTask() {
  // Three different digits: a repeated one would read as a stammer in some languages.
  std::vector<int> pool{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  Task next{};
  for (int i = 0; i < kDigits; ++i) {
    // Each draw indexes the digits still left. Draws of 7, 2 and 7 give 7, 2 and 9: with 7 and 2
    // taken out, index 7 holds the 9.
    const int index = Draw(static_cast<int>(pool.size()));
    next[i] = pool[index];
    pool.erase(pool.begin() + index);
  }
  // The same question twice in a row would let a watching child copy the taps.
  if (next == last_task()) next = {next[1], next[2], next[0]};
  // A repeat has just been rotated, say 7, 2, 9 into 2, 9, 7. That is sure to be a different
  // question because its digits differ, so no new draw is needed.
  last_task() = next;
  task_ = next;
  entered_ = 0;
  ShowProgress();
}

std::string ParentalGateController::TaskText(const Task& task, int language) {
  Singleton* s = Singleton::Get();
  if (!s || !s->services_of_app().texts) return {};
  const Localization& texts = *s->services_of_app().texts;
  const std::string separator = texts.Get(language, "gate_separator");
  std::string out;
  for (int i = 0; i < kDigits; ++i) {
    if (i > 0) out += separator;
    out += texts.Get(language, "gate_digit_" + std::to_string(task[i]));
  }
  return out;
}

void ParentalGateController::ShowProgress() {
  for (int i = 0; i < kDigits; ++i) {
    if (GO_Slot[i]) GO_Slot[i]->SetActive(i < entered_);
  }
  Singleton* s = S_Singleton();
  if (s) SetText(Txt_Task, TaskText(task_, s->GetLanguage()));
}

void ParentalGateController::OnShow() {
  if (Singleton* s = S_Singleton(); s && s->services_of_app().texts) {
    ShowTexts(*node(), *s->services_of_app().texts, s->GetLanguage());
  }
  if (GO_Wrong) GO_Wrong->SetActive(false);
  ShowProgress();
}

void ParentalGateController::OnClickDigit(int digit) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // After the last right digit entered_ is 3, one past the end of task_, so taps on a closing
  // window must stop here.
  if (!shown() || closing() || !pending_) return;
  if (digit == task_[entered_]) {
    ++entered_;
    ShowProgress();
    if (entered_ == kDigits) {
      solved_ = true;
      StartClose();
    }
    return;
  }
  // wrong_ runs on across questions, as NewTask does not reset it; the third wrong tap closes the
  // window with solved_ still false.
  ++wrong_;
  if (wrong_ >= kMaxWrong) {
    StartClose();
    return;
  }
  // A wrong digit spends the question: guessing one digit at a time does not pay.
  if (GO_Wrong) GO_Wrong->SetActive(true);
  NewTask();
}

void ParentalGateController::OnHide() {
  // The state is cleared before the action runs, so an action that asks for the gate again does
  // not meet its own leftover in pending_.
  std::function<void()> action = std::move(pending_);
  pending_ = nullptr;
  const bool solved = std::exchange(solved_, false);
  wrong_ = 0;
  if (solved && action) action();
}

}  // namespace pennywhim
