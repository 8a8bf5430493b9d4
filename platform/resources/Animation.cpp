/*
 * Builds a frame animation from JSON and an atlas. The caller first reads the atlas path with
 * AtlasPath, loads that atlas, then passes it to FromJson, which resolves sprite names to pointers
 * and rejects the whole animation at the first bad frame.
 */
#include "platform/resources/Animation.h"

namespace pw {

Result<std::string> Animation::AtlasPath(const nlohmann::json& json) {
  if (!json.is_object() || !json.contains("atlas") || !json["atlas"].is_string()) {
    return MakeError("animation needs an \"atlas\" path");
  }
  return json["atlas"].get<std::string>();
}

Result<Animation> Animation::FromJson(const nlohmann::json& json,
                                      std::shared_ptr<const SpriteAtlas> atlas) {
  if (!json.contains("frames") || !json["frames"].is_array() || json["frames"].empty()) {
    return MakeError("animation needs a non-empty \"frames\" array");
  }
  Animation anim;
  // Frames store plain sprite pointers, so the animation keeps the atlas it took them from.
  anim.atlas_ = std::move(atlas);
  anim.loop_ = json.value("loop", true);
  for (const auto& f : json["frames"]) {
    if (!f.is_object() || !f.contains("sprite") || !f["sprite"].is_string()) {
      return MakeError("animation frame needs a \"sprite\" name");
    }
    std::string name = f["sprite"].get<std::string>();
    const Sprite* sprite = anim.atlas_->Find(name);
    if (!sprite) return MakeError("animation frame sprite '" + name + "' is not in its atlas");
    float duration =
        f.contains("duration") && f["duration"].is_number() ? f["duration"].get<float>() : 0.1f;
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(duration > 0))
      return MakeError("animation frame '" + name + "' needs a positive duration");
    anim.frames_.push_back({sprite, duration});
  }
  return anim;
}

void Animation::ReplaceSprite(const Sprite* from, std::shared_ptr<const Sprite> to) {
  if (!to) return;
  for (AnimationFrame& f : frames_)
    if (f.sprite == from) f.sprite = to.get();
  // Frames only point at the replacement, so it is kept here for as long as the animation needs
  // it.
  own_sprites_.push_back(std::move(to));
}

// One pass through the frames, whether or not it loops: durations 0.1, 0.1 and 0.3 give about 0.5.
float Animation::length() const {
  float total = 0;
  for (const auto& f : frames_) total += f.duration;
  return total;
}

}  // namespace pw
