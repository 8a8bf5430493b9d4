#pragma once
// Packaged resources by path under the resource root (formats in TEMPLATES.md and the asset
// notes): sprites "P" (P.png + optional P.sprite.json) or "A#N" (sprite N of atlas A), atlases
// (P.atlas.json + pages), animations (P.anim.json), tables and templates (P.json), audio files.
// Loads are cached; a resource stays loaded while anyone holds it, and UnloadUnused drops the rest.
// Missing and malformed files come back as errors, never as crashes.

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Sprite.h"
#include "platform/image/BitmapCut.h"
#include "platform/resources/Animation.h"
#include "platform/resources/ResourceGroups.h"
#include "platform/resources/SpriteAtlas.h"
#include "platform/resources/Table.h"
#include "platform/resources/Template.h"

namespace pw {

// A resource whose pictures Preload may decode ahead: a sprite reference, an atlas, an animation,
// the cut of an atlas sprite ("A#N", see LoadSpriteCut), a picture's ink (see LoadSpriteInk).
enum class ResourceKind { Sprite, Atlas, Animation, SpriteCut, SpriteInk };
struct ResourceRef {
  ResourceKind kind;
  std::string path;
};

class Resources {
 public:
  explicit Resources(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  // When the files under the root arrive (all at once on the desktop, by groups on the web).
  ResourceGroups& groups() { return *groups_; }
  // Tests stand in for the web build's fetching.
  void set_groups(std::unique_ptr<ResourceGroups> groups) { groups_ = std::move(groups); }

  // True when a resource of any kind has this path (a sprite reference "A#N" checks the atlas
  // entry). Absent is an ordinary answer, not an error.
  bool Exists(std::string_view path) const;

  Result<std::shared_ptr<const Sprite>> LoadSprite(std::string_view reference);
  Result<std::shared_ptr<const Sprite>> LoadSprite(std::string_view atlas, std::string_view name);
  Result<std::shared_ptr<const SpriteAtlas>> LoadAtlas(std::string_view path);
  // The atlas's sprites with pages that nobody decoded: a page decodes only when it is drawn or
  // read (what the cuts of LoadSpriteCut and animations are made from). When the atlas is not
  // loaded yet, LoadAtlas returns this one from now on.
  Result<std::shared_ptr<const SpriteAtlas>> LoadAtlasLayout(std::string_view path);
  // An animation's frames are cuts (as LoadSpriteCut makes them, one per distinct sprite): it holds
  // the pixels it shows, not its atlas's pages, and the pages are never decoded whole.
  Result<std::shared_ptr<const Animation>> LoadAnimation(std::string_view path);
  // Sprite N of atlas A ("A#N") with a texture of its own pixels, decoded straight from its page
  // file (the rows it covers; the page is never held whole) and decoded again from there when the
  // pixels are wanted after the renderer took them. Drawn, it shows what the atlas sprite shows
  // (same size, trim, border and pivot). Not cached: the caller shares it.
  Result<std::shared_ptr<const Sprite>> LoadSpriteCut(std::string_view reference);
  // The picture sprite P (P.png, as LoadSprite reads it) trimmed to its ink: a texture of the
  // smallest box holding every pixel that is not fully transparent, placed inside the whole
  // picture's size (CutSpriteToInk); the whole picture is held only while it is cut. Not cached.
  Result<std::shared_ptr<const Sprite>> LoadSpriteInk(std::string_view path);
  Result<std::shared_ptr<const Table>> LoadTable(std::string_view path);
  Result<std::shared_ptr<const Template>> LoadTemplate(std::string_view path);
  // The file of an audio clip (P.ogg, else P.wav); decoding belongs to the audio service.
  Result<std::filesystem::path> FindAudioFile(std::string_view path) const;

  template <typename T>
  Result<std::shared_ptr<const T>> Load(std::string_view path);

  // Loads those of `wanted` not loaded yet, as their Load would, with all their pictures decoded
  // side by side on up to `workers` threads first (the largest files first); returns how many are
  // loaded now. One that fails is left for its own Load to report. Cuts (SpriteCut) are decoded
  // only: the pixels wait for the LoadSpriteCut that follows (the next Preload lets unclaimed ones
  // go).
  std::size_t Preload(std::span<const ResourceRef> wanted, int workers = 6);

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
  // Border and pivot from P.sprite.json, when there is one.
  Status ReadSpriteMeta(std::string_view path, Sprite& sprite) const;
  // An atlas's sprites and page files without any page decoded (page textures decode on demand).
  struct Layout {
    std::shared_ptr<const SpriteAtlas> atlas;
    std::vector<std::filesystem::path> files;
  };
  Result<const Layout*> AtlasLayout(std::string_view path);
  // The page file of a sprite of `layout`.
  static const std::filesystem::path* PageFile(const Layout& layout, const Sprite& sprite);
  // A sprite of `file` as a cut of its own: Preload's decoded part when there is one, else its
  // rows decoded now.
  Result<std::shared_ptr<Sprite>> CutFromFile(const Sprite& sprite,
                                              const std::filesystem::path& file);
  // The picture files a resource would decode (none when it is loaded or not found): whole files,
  // and parts of files for cuts.
  struct PartsWanted {
    std::vector<std::filesystem::path> whole;
    std::vector<std::pair<std::filesystem::path, PixelRect>> parts;
    std::vector<std::filesystem::path> ink;
  };
  void PictureFiles(const ResourceRef& ref, PartsWanted& out);
  // A picture file as a texture that can decode it again; Preload's decode when there is one.
  Result<std::shared_ptr<Texture>> PictureTexture(const std::filesystem::path& file);

  std::filesystem::path root_;
  std::unique_ptr<ResourceGroups> groups_;
  std::map<std::string, std::shared_ptr<const void>, std::less<>> cache_;
  std::map<std::filesystem::path, Result<Bitmap>> predecoded_;
  std::map<std::pair<std::filesystem::path, std::array<int, 4>>, Bitmap> predecoded_parts_;
  std::map<std::filesystem::path, InkCut> predecoded_ink_;
  std::map<std::string, Layout, std::less<>> layouts_;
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
