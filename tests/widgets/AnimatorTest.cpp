// Frame animations on an Image and a SpriteRenderer, from the resources.
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/core/Image.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/harness/Harness.h"

namespace pw::testing {
namespace {

// Demo/icons: star for 0.25 s, then heart for 0.5 s, looping.
std::unique_ptr<Harness> StartWithIcons() {
  auto h = Harness::Start({.resource_root = PW_CORE_FIXTURES, .step = 0.05});
  EXPECT_TRUE(h.ok()) << h.error().message;
  auto root = std::make_unique<Node>("Canvas");
  (*h)->world().AddRoot(std::move(root));
  return std::move(h).value();
}

TEST(Animator, FramesFollowTheirDurationsAndLoop) {
  auto h = StartWithIcons();
  Node* root = h->world().roots().front().get();
  Node* a = root->CreateChild("Img");
  auto& image = a->AddComponent<Image>();
  Node* b = root->CreateChild("Sprite");
  auto& sprite = b->AddComponent<SpriteRenderer>();
  auto& on_image = a->AddComponent<Animator>();
  auto& on_sprite = b->AddComponent<Animator>();
  ASSERT_TRUE(on_image.SetAnimation("Demo/icons").ok());
  ASSERT_TRUE(on_sprite.SetAnimation("Demo/icons").ok());
  struct Step {
    double seconds;
    const char* frame;
  };
  // Cumulative times: 0.1 star, 0.3 heart, 0.7 heart, 0.8 star again (loop at 0.75).
  const Step steps[] = {{0.1, "star"}, {0.2, "heart"}, {0.4, "heart"}, {0.1, "star"}};
  for (const Step& s : steps) {
    on_image.Advance(s.seconds);
    on_sprite.Advance(s.seconds);
    EXPECT_EQ(image.sprite->name, s.frame);
    EXPECT_EQ(sprite.sprite->name, s.frame);
  }
}

TEST(Animator, RunsOnGameTimeAndCanBeRemovedOrMissing) {
  auto h = StartWithIcons();
  Node* n = h->world().roots().front()->CreateChild("Img");
  auto& image = n->AddComponent<Image>();
  auto& animator = n->AddComponent<Animator>();
  ASSERT_TRUE(animator.SetAnimation("Demo/icons").ok());
  h->RunFrames(6);  // 0.3 s
  EXPECT_EQ(image.sprite->name, "heart");
  animator.Clear();  // the picture keeps its last frame and stops changing
  h->RunFrames(20);
  EXPECT_EQ(image.sprite->name, "heart");
  EXPECT_FALSE(animator.SetAnimation("Demo/missing").ok());
  EXPECT_EQ(animator.animation(), nullptr);
}

}  // namespace
}  // namespace pw::testing
