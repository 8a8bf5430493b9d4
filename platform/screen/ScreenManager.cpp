/*
 * Switches screens in two ways: a plain switch builds and swaps in one go, while a background load
 * is spread over frames. Step moves the pending ScreenLoad through its stages within the budget
 * and parks the finished tree there. EndOfFrame swaps that tree in once activation is allowed,
 * then serves a name left by Load. Both ways share BuildScreen and Activate, and a failed build
 * leaves the current screen in place.
 */
#include "platform/screen/ScreenManager.h"

#include <chrono>

#include "platform/resources/Resources.h"

namespace pw {

Result<std::unique_ptr<Node>> ScreenManager::BuildScreen(const ScreenDefinition& def) {
  auto source = resources_.LoadTemplate(def.template_path);
  if (!source) return MakeError("screen '" + def.name + "': " + source.error().message);
  std::unique_ptr<Behaviour> controller = def.make_controller ? def.make_controller() : nullptr;
  auto built = templates_.Build(**source, nullptr, std::move(controller));
  if (!built) return MakeError("screen '" + def.name + "': " + built.error().message);
  return built;
}

// The order matters. The old tree is destroyed and flushed before the new root joins the world, so
// the two never run side by side. Unused resources are released last, when the new tree already
// holds what it shares with the old one.
void ScreenManager::Activate(std::unique_ptr<Node> root, const std::string& name) {
  if (Node* old = current_.get()) {
    old->Destroy();
    world_.FlushDestroys();
  }
  current_name_ = name;
  current_ = world_.AddRoot(std::move(root));
  resources_.UnloadUnused();
}

Status ScreenManager::LoadNow(const std::string& name) {
  const ScreenDefinition* def = registry_.Find(name);
  if (!def) return MakeError("no screen named '" + name + "'");
  auto built = BuildScreen(*def);
  if (!built) return built.error();
  Activate(std::move(built).value(), name);
  return Status::Ok();
}

// Only the last name asked for in a frame counts. An unknown name is noticed in EndOfFrame, which
// puts the message in last_error_.
void ScreenManager::Load(const std::string& name) { requested_ = name; }

std::shared_ptr<ScreenLoad> ScreenManager::LoadInBackground(const std::string& name,
                                                            bool allow_activation) {
  auto load = std::make_shared<ScreenLoad>(name);
  load->allow_activation = allow_activation;
  // The caller gets a load that has already failed, and a background load in progress carries on
  // undisturbed.
  if (!registry_.Find(name)) {
    Fail(*load, "no screen named '" + name + "'");
    return load;
  }
  if (background_ && !background_->done()) Fail(*background_, "replaced by a newer load");
  background_ = load;
  return load;
}

// Progress stays where it was, so callers must look at done() and failed(). Dropping held_ and
// built_ here matters because callers may keep the ScreenLoad long after it failed.
void ScreenManager::Fail(ScreenLoad& load, const std::string& message) {
  load.error_ = message;
  load.done_ = true;
  load.stage_ = ScreenLoad::Stage::Finished;
  load.held_.clear();
  load.built_.reset();
  last_error_ = message;
}

void ScreenManager::Step() {
  if (!background_ || background_->done()) return;
  ScreenLoad& load = *background_;
  const ScreenDefinition* def = registry_.Find(load.screen());
  if (!def) return Fail(load, "no screen named '" + load.screen() + "'");

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // The clock is read between items, so one slow item can overrun the milliseconds.
  auto within_budget = [&](int done_items) {
    if (done_items >= budget_items_) return false;
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return ms < budget_ms_;
  };
  // Units of work: one for the templates, one per sprite, one for building the tree.
  auto update_progress = [&] {
    float total = 2.f + static_cast<float>(load.sprites_.size());
    float done = 0;
    if (load.stage_ != ScreenLoad::Stage::Templates) done += 1;
    done += static_cast<float>(load.next_sprite_);
    if (load.stage_ == ScreenLoad::Stage::Waiting) done += 1;
    // Exactly 0.9 once built: 0.9f * n / n can round below 0.9f for some sprite counts, and the
    // loading screen would wait for good.
    load.progress_ = done >= total ? 0.9f : 0.9f * done / total;
  };

  int items = 0;
  if (load.stage_ == ScreenLoad::Stage::Templates) {
    auto source = resources_.LoadTemplate(def->template_path);
    if (!source) return Fail(load, "screen '" + def->name + "': " + source.error().message);
    load.held_.push_back(*source);
    auto needs = templates_.CollectNeeds(**source);
    if (!needs) return Fail(load, "screen '" + def->name + "': " + needs.error().message);
    // Failures are passed over here, since building the tree loads the same templates and reports
    // the error with its place.
    for (const auto& t : needs->templates) {
      auto placed = resources_.LoadTemplate(t);
      if (placed) load.held_.push_back(*placed);
    }
    load.sprites_ = std::move(needs->sprites);
    load.stage_ = ScreenLoad::Stage::Resources;
    ++items;
    update_progress();
  }
  while (load.stage_ == ScreenLoad::Stage::Resources && within_budget(items)) {
    if (load.next_sprite_ >= load.sprites_.size()) {
      load.stage_ = ScreenLoad::Stage::Build;
      break;
    }
    auto sprite = resources_.LoadSprite(load.sprites_[load.next_sprite_]);
    // A missing sprite fails the build below with the node and field named.
    if (sprite) load.held_.push_back(*sprite);
    ++load.next_sprite_;
    ++items;
    update_progress();
  }
  // The budget can run out on the last sprite. With 8 items, one for the templates and 7 sprites
  // use it up, and the tree is built in the next frame.
  if (load.stage_ == ScreenLoad::Stage::Resources && load.next_sprite_ >= load.sprites_.size()) {
    load.stage_ = ScreenLoad::Stage::Build;
  }
  // Building is one step that cannot be split over frames.
  if (load.stage_ == ScreenLoad::Stage::Build && within_budget(items)) {
    auto built = BuildScreen(*def);
    if (!built) return Fail(load, built.error().message);
    load.built_ = std::move(built).value();
    load.stage_ = ScreenLoad::Stage::Waiting;
    update_progress();
  }
}

void ScreenManager::EndOfFrame() {
  if (background_ && background_->stage_ == ScreenLoad::Stage::Waiting &&
      background_->allow_activation) {
    // This copy keeps the load alive if code run by the switch replaces background_. The
    // comparison below then leaves the newer load in place.
    std::shared_ptr<ScreenLoad> load = background_;
    load->held_.clear();  // the built tree holds what it uses
    Activate(std::move(load->built_), load->screen());
    load->stage_ = ScreenLoad::Stage::Finished;
    load->progress_ = 1;
    load->done_ = true;
    if (background_ == load) background_.reset();
  }
  // This runs after the background swap, so if both fall in one frame the requested screen is the
  // one that stays.
  if (!requested_.empty()) {
    std::string name = std::move(requested_);
    // A moved-from string has no guaranteed content. Clearing it before LoadNow also keeps a
    // request made during the switch for the next end of frame.
    requested_.clear();
    if (auto st = LoadNow(name); !st) last_error_ = st.error().message;
  }
}

}  // namespace pw
