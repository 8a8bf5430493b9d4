/*
 * Builds a sprite lookup from an atlas's JSON and its page textures. PageNames reads the "pages"
 * list and FromJson reads "sprites", so a caller can fetch the page images between the two calls
 * and hand the textures over in the listed order. That order matters because a sprite's "page" is
 * an index into it. One bad entry fails the whole atlas, and Find works on the finished map.
 */
#include "platform/resources/SpriteAtlas.h"

namespace pw {
namespace {

// The contains test must come first: operator[] on a const json needs the key to exist. It is also
// false for a value that is no object, so such a sprite entry is reported as a missing key.
bool IsInt(const nlohmann::json& j, const char* key) {
  return j.contains(key) && j[key].is_number_integer();
}

}  // namespace

Result<std::vector<std::string>> SpriteAtlas::PageNames(const nlohmann::json& json) {
  if (!json.is_object() || !json.contains("pages") || !json["pages"].is_array() ||
      json["pages"].empty()) {
    return MakeError("atlas needs a non-empty \"pages\" array");
  }
  std::vector<std::string> names;
  for (const auto& page : json["pages"]) {
    if (!page.is_string()) return MakeError("atlas page names must be strings");
    std::string name = page.get<std::string>();
    // A page must be one plain name, so "page0.png" passes while "img/page0.png" and ".." fail.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name == "." || name == "..") {
      return MakeError("atlas page '" + name + "' must be a file name beside the atlas");
    }
    names.push_back(std::move(name));
  }
  return names;
}

Result<SpriteAtlas> SpriteAtlas::FromJson(const nlohmann::json& json,
                                          std::vector<std::shared_ptr<Texture>> pages) {
  if (!json.contains("sprites") || !json["sprites"].is_object()) {
    return MakeError("atlas needs a \"sprites\" object");
  }
  SpriteAtlas atlas;
  atlas.pages_ = std::move(pages);
  for (const auto& [name, s] : json["sprites"].items()) {
    for (const char* key : {"page", "x", "y", "w", "h"}) {
      if (!IsInt(s, key)) return MakeError("atlas sprite '" + name + "': \"" + key + "\" missing");
    }
    int page = s["page"].get<int>();
    // Checked before the index is used below; with two pages only 0 and 1 pass.
    if (page < 0 || page >= static_cast<int>(atlas.pages_.size())) {
      return MakeError("atlas sprite '" + name + "': no page " + std::to_string(page));
    }
    Sprite sprite;
    sprite.name = name;
    sprite.texture = atlas.pages_[page];
    sprite.rect = {s["x"].get<int>(), s["y"].get<int>(), s["w"].get<int>(), s["h"].get<int>()};
    // Dereferenced without a test, so the textures passed in must not be null.
    const Texture& tex = *sprite.texture;
    // Touching the far edge is allowed: on a page 128 wide, x 96 with w 32 ends at 128 and passes,
    // x 97 ends at 129 and fails.
    if (sprite.rect.x < 0 || sprite.rect.y < 0 || sprite.rect.w <= 0 || sprite.rect.h <= 0 ||
        sprite.rect.x + sprite.rect.w > tex.width() ||
        sprite.rect.y + sprite.rect.h > tex.height()) {
      return MakeError("atlas sprite '" + name + "': rectangle outside its page");
    }
    sprite.offset = {s.value("offsetX", 0.f), s.value("offsetY", 0.f)};
    // Without "width" and "height" the full size is the packed rectangle's own, as for a sprite
    // that was not trimmed.
    sprite.full_size = {s.value("width", static_cast<float>(sprite.rect.w)),
                        s.value("height", static_cast<float>(sprite.rect.h))};
    if (s.contains("border")) {
      const auto& b = s["border"];
      if (!b.is_array() || b.size() != 4)
        return MakeError("atlas sprite '" + name + "': bad border");
      sprite.border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
    }
    // Optional: without a two-element array the Sprite keeps its default pivot.
    if (s.contains("pivot") && s["pivot"].is_array() && s["pivot"].size() == 2) {
      sprite.pivot = {s["pivot"][0].get<float>(), s["pivot"][1].get<float>()};
    }
    atlas.sprites_.emplace(name, std::move(sprite));
  }
  return atlas;
}

// The result points into the map, so it must not be used after the atlas is gone.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace pw
