#pragma once
// Sprites packed into page textures, looked up by name.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"
#include "platform/core/Sprite.h"

namespace pw {

class SpriteAtlas {
 public:
  // `pages` are the decoded page textures in the order the JSON lists them.
  static Result<SpriteAtlas> FromJson(const nlohmann::json& json,
                                      std::vector<std::shared_ptr<Texture>> pages);
  // The page file names a JSON lists (checked to be plain names).
  static Result<std::vector<std::string>> PageNames(const nlohmann::json& json);

  const Sprite* Find(std::string_view name) const;
  const std::map<std::string, Sprite, std::less<>>& sprites() const { return sprites_; }
  const std::vector<std::shared_ptr<Texture>>& pages() const { return pages_; }

 private:
  std::vector<std::shared_ptr<Texture>> pages_;
  std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace pw
