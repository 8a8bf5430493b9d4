#pragma once
// Packaged resources by path under the resource root (formats in TEMPLATES.md and the asset
// notes): sprites "P" (P.png + optional P.sprite.json) or "A#N" (sprite N of atlas A), atlases
// (P.atlas.json + pages), animations (P.anim.json), tables and templates (P.json), audio files.
// Loads are cached; a resource stays loaded while anyone holds it, and UnloadUnused drops the rest.
// Missing and malformed files come back as errors, never as crashes.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/core/Sprite.h"
#include "platform/resources/Animation.h"
#include "platform/resources/SpriteAtlas.h"
#include "platform/resources/Table.h"
#include "platform/resources/Template.h"

namespace pw {

class Resources {
 public:
  explicit Resources(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // True when a resource of any kind has this path (a sprite reference "A#N" checks the atlas
  // entry). Absent is an ordinary answer, not an error.
  bool Exists(std::string_view path) const;

  Result<std::shared_ptr<const Sprite>> LoadSprite(std::string_view reference);
  Result<std::shared_ptr<const Sprite>> LoadSprite(std::string_view atlas, std::string_view name);
  Result<std::shared_ptr<const SpriteAtlas>> LoadAtlas(std::string_view path);
  Result<std::shared_ptr<const Animation>> LoadAnimation(std::string_view path);
  Result<std::shared_ptr<const Table>> LoadTable(std::string_view path);
  Result<std::shared_ptr<const Template>> LoadTemplate(std::string_view path);
  // The file of an audio clip (P.ogg, else P.wav); decoding belongs to the audio service.
  Result<std::filesystem::path> FindAudioFile(std::string_view path) const;

  template <typename T>
  Result<std::shared_ptr<const T>> Load(std::string_view path);

  // Frees every cached resource nobody else holds; returns how many were freed.
  std::size_t UnloadUnused();
  // Holders of a cached resource besides the cache (0 when not loaded); kinds: "sprite", "atlas",
  // "anim", "table", "template".
  long RefCount(std::string_view kind, std::string_view path) const;
  bool IsLoaded(std::string_view kind, std::string_view path) const;
  std::size_t loaded_count() const { return cache_.size(); }

 private:
  template <typename T>
  std::shared_ptr<const T> Cached(const std::string& key) const;
  Result<std::shared_ptr<const Sprite>> LoadPngSprite(std::string_view path);

  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<const void>, std::less<>> cache_;
};

template <>
inline Result<std::shared_ptr<const Sprite>> Resources::Load<Sprite>(std::string_view path) {
  return LoadSprite(path);
}
template <>
inline Result<std::shared_ptr<const SpriteAtlas>> Resources::Load<SpriteAtlas>(
    std::string_view path) {
  return LoadAtlas(path);
}
template <>
inline Result<std::shared_ptr<const Animation>> Resources::Load<Animation>(std::string_view path) {
  return LoadAnimation(path);
}
template <>
inline Result<std::shared_ptr<const Table>> Resources::Load<Table>(std::string_view path) {
  return LoadTable(path);
}
template <>
inline Result<std::shared_ptr<const Template>> Resources::Load<Template>(std::string_view path) {
  return LoadTemplate(path);
}

}  // namespace pw
