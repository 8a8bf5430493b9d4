#pragma once
// A frame animation: sprites of one atlas shown for their durations, looping or not.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"
#include "platform/resources/SpriteAtlas.h"

namespace pw {

struct AnimationFrame {
  const Sprite* sprite = nullptr;  // inside `atlas`, or one the animation holds itself
  float duration = 0.1f;
};

class Animation {
 public:
  // Reads the frame list; every sprite must exist in `atlas`.
  static Result<Animation> FromJson(const nlohmann::json& json,
                                    std::shared_ptr<const SpriteAtlas> atlas);
  static Result<std::string> AtlasPath(const nlohmann::json& json);

  bool loop() const { return loop_; }
  const std::vector<AnimationFrame>& frames() const { return frames_; }
  float length() const;
  const std::shared_ptr<const SpriteAtlas>& atlas() const { return atlas_; }

  // Every frame showing atlas sprite `from` shows `to` instead (the same picture, say with a
  // texture of its own pixels), held by the animation.
  void ReplaceSprite(const Sprite* from, std::shared_ptr<const Sprite> to);

 private:
  std::shared_ptr<const SpriteAtlas> atlas_;
  std::vector<std::shared_ptr<const Sprite>> own_sprites_;
  std::vector<AnimationFrame> frames_;
  bool loop_ = true;
};

}  // namespace pw
