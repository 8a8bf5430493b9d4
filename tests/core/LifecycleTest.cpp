/*
 * Checks the order of behaviour hooks by letting a component append a word per hook to a string
 * and comparing the whole string. The tests drive the world by hand: UpdateBehaviours stands for a
 * frame, and FlushDestroys carries out the destruction that Destroy only requested. Each log is
 * declared before its world, so it outlives any behaviour still writing to it.
 */
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

namespace pw {
namespace {

class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string* log) : log_(log) {}

 protected:
  void Awake() override { *log_ += "awake "; }
  void OnEnable() override { *log_ += "enable "; }
  void Start() override { *log_ += "start "; }
  void Update() override { *log_ += "update "; }
  void OnDisable() override { *log_ += "disable "; }
  void OnDestroy() override { *log_ += "destroy "; }

 private:
  std::string* log_;
};

TEST(LifecycleTest, HooksFollowActivityAndDestruction) {
  std::string log;
  World world;
  Node* root = world.AddRoot(std::make_unique<Node>("Root"));
  Node* window = root->CreateChild("Window");
  // Must come before the component is added, or Awake and OnEnable would already be logged.
  window->SetActive(false);
  window->AddComponent<Recorder>(&log);
  EXPECT_EQ(log, "");  // nothing wakes while inactive

  window->SetActive(true);
  world.UpdateBehaviours();
  world.UpdateBehaviours();
  EXPECT_EQ(log, "awake enable start update update ");

  log.clear();
  root->SetActive(false);  // an ancestor going inactive disables it
  // Adds nothing to the log, as the behaviour is disabled through its ancestor.
  world.UpdateBehaviours();
  root->SetActive(true);
  world.UpdateBehaviours();
  EXPECT_EQ(log, "disable enable update ");  // Start runs once only

  log.clear();
  window->Destroy();
  world.UpdateBehaviours();  // still alive and updating this frame
  world.FlushDestroys();
  EXPECT_EQ(log, "update disable destroy ");
}

TEST(LifecycleTest, ABehaviourAddedDuringUpdatesRunsFromTheNextFrame) {
  std::string log;
  World world;
  Node* root = world.AddRoot(std::make_unique<Node>("Root"));
  class Spawner : public Behaviour {
   public:
    explicit Spawner(std::string* log) : log_(log) {}
    void Update() override {
      // Awake and OnEnable run within this pass, while Start and Update wait for the next. The
      // flag keeps a second pass from adding another recorder, whose hooks would mix into the log.
      if (!done_) node()->CreateChild("Late")->AddComponent<Recorder>(log_);
      done_ = true;
    }
    std::string* log_;
    bool done_ = false;
  };
  root->AddComponent<Spawner>(&log);
  world.UpdateBehaviours();
  EXPECT_EQ(log, "awake enable ");
  world.UpdateBehaviours();
  EXPECT_EQ(log, "awake enable start update ");
}

}  // namespace
}  // namespace pw
