/*
 * Turns resource paths into shared sprites, atlases, animations, tables and templates. A cached
 * load validates the path, looks in cache_ under a key of kind and path, reads and checks the
 * files, and stores the result once all of it succeeded; sprite cuts and ink sprites are handed
 * out without being cached. Animations and cuts go through layouts_, atlases whose pages are known
 * by size and decoded on demand. Preload decodes pictures on several threads into the predecoded
 * maps, from which the loaders take them. UnloadUnused frees what nothing outside the maps holds.
 * Failures come back as error values.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/image/PngCodec.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/ResourcePath.h"
#include "platform/tasks/ParallelFor.h"

namespace pw {
namespace {

// The kind keeps resources of one path apart: a table and a template both read path + ".json", yet
// are cached as "table:a" and "template:a". It also stands for the type, since Cached casts
// without a check.
std::string Key(std::string_view kind, std::string_view path) {
  std::string key(kind);
  key += ':';
  key += path;
  return key;
}

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// Runs a JSON reader, turning a type mismatch deep inside into an error value.
template <typename F>
auto Guarded(const std::string& what, F&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const nlohmann::json::exception& e) {
    return MakeError(what + ": " + e.what());
  }
}

// Sheets often hold a picture twice (a pose the animation comes back to): a cut whose pixels an
// earlier one of the same size holds already shows that one's texture. `made`: pixel hashes and
// textures so far.
void ShareRepeatedPixels(Sprite& cut,
                         std::vector<std::pair<std::size_t, std::shared_ptr<Texture>>>& made) {
  const auto& bytes = cut.texture->pixels().data();
  const std::size_t hash = std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  for (const auto& [h, texture] : made) {
    // The hash is a quick filter; the bytes decide, so two pictures with the same hash are not
    // mixed up. The size is compared as well because 2 by 8 and 4 by 4 pixels may hold the same
    // bytes.
    if (h == hash && texture->width() == cut.texture->width() &&
        texture->height() == cut.texture->height() && texture->pixels().data() == bytes) {
      cut.texture = texture;
      return;
    }
  }
  made.emplace_back(hash, cut.texture);
}

// An atlas file's JSON and page file names; `where` names it in errors.
struct AtlasFile {
  std::filesystem::path file;
  nlohmann::json json;
  std::vector<std::string> pages;
};

Result<AtlasFile> ReadAtlasFile(const std::filesystem::path& root, std::string_view path,
                                const std::string& where) {
  AtlasFile out;
  out.file = ResourcePath::File(root, path, ".atlas.json");
  if (!IsFile(out.file)) return MakeError(where + " not found");
  auto json = JsonFile::Read(out.file);
  if (!json) return json.error();
  auto names = Guarded(where, [&] { return SpriteAtlas::PageNames(*json); });
  if (!names) return MakeError(where + ": " + names.error().message);
  out.json = std::move(json).value();
  out.pages = std::move(names).value();
  return out;
}

}  // namespace

Resources::Resources(std::filesystem::path root)
    : root_(std::move(root)), groups_(MakeResourceGroups()) {}

// The cast is unchecked: the key's kind has to be the one that was stored with type T. Null means
// not loaded.
template <typename T>
std::shared_ptr<const T> Resources::Cached(const std::string& key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return nullptr;
  return std::static_pointer_cast<const T>(it->second);
}

bool Resources::Exists(std::string_view path) const {
  // For "atlas#name" the atlas file is looked for, not the name inside it, so LoadSprite may still
  // fail after a true here.
  std::size_t hash = path.find('#');
  if (hash != std::string_view::npos) {
    std::string_view atlas = path.substr(0, hash);
    return ResourcePath::Validate(atlas).ok() &&
           IsFile(ResourcePath::File(root_, atlas, ".atlas.json"));
  }
  if (!ResourcePath::Validate(path).ok()) return false;
  for (const char* suffix : {".png", ".json", ".atlas.json", ".anim.json", ".ogg", ".wav"}) {
    if (IsFile(ResourcePath::File(root_, path, suffix))) return true;
  }
  return false;
}

Result<std::shared_ptr<const Sprite>> Resources::LoadSprite(std::string_view reference) {
  // "ui/icons#star" loads the atlas "ui/icons" and picks "star"; the split is at the first '#'.
  // Without one the path is a picture of its own.
  std::size_t hash = reference.find('#');
  if (hash != std::string_view::npos) {
    return LoadSprite(reference.substr(0, hash), reference.substr(hash + 1));
  }
  return LoadPngSprite(reference);
}

Result<std::shared_ptr<const Sprite>> Resources::LoadPngSprite(std::string_view path) {
  if (auto st = ResourcePath::Validate(path); !st) return st.error();
  const std::string key = Key("sprite", path);
  if (auto hit = Cached<Sprite>(key)) return hit;
  auto file = ResourcePath::File(root_, path, ".png");
  if (!IsFile(file)) return MakeError("sprite '" + std::string(path) + "' not found");
  auto texture = PictureTexture(file);
  if (!texture) return MakeError("sprite '" + std::string(path) + "': " + texture.error().message);
  auto sprite = std::make_shared<Sprite>(std::move(texture).value(), std::string(path));
  // Read before the sprite enters the cache, so a sprite with a bad side file is not handed out by
  // a later call.
  if (Status st = ReadSpriteMeta(path, *sprite); !st) return st.error();
  cache_[key] = sprite;
  return std::shared_ptr<const Sprite>(sprite);
}

// The side file is optional: without it, or without one of its fields, the sprite keeps the values
// it came with. A failure may leave the sprite half changed, as when the border is good and the
// pivot bad, so callers drop it then.
Status Resources::ReadSpriteMeta(std::string_view path, Sprite& sprite) const {
  auto meta_file = ResourcePath::File(root_, path, ".sprite.json");
  if (IsFile(meta_file)) {
    auto meta = JsonFile::Read(meta_file);
    if (!meta) return meta.error();
    const nlohmann::json& m = *meta;
    auto bad = [&](const char* what) {
      return MakeError("sprite '" + std::string(path) + "': bad " + what + " in .sprite.json");
    };
    if (!m.is_object()) return bad("content");
    // Indexing a const JSON object needs a key that exists, hence contains first. No Guarded
    // surrounds these reads, so the type of a value is checked before get, which would throw.
    if (m.contains("border")) {
      const auto& b = m["border"];
      if (!b.is_array() || b.size() != 4) return bad("border");
      for (const auto& v : b)
        if (!v.is_number() || v.get<float>() < 0) return bad("border");
      sprite.border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
    }
    if (m.contains("pivot")) {
      const auto& p = m["pivot"];
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        return bad("pivot");
      sprite.pivot = {p[0].get<float>(), p[1].get<float>()};
    }
  }
  return Status::Ok();
}

// Each call builds a new sprite with its own texture and puts nothing into cache_, so the sprite
// lives as long as the caller holds it.
Result<std::shared_ptr<const Sprite>> Resources::LoadSpriteInk(std::string_view path) {
  if (auto st = ResourcePath::Validate(path); !st) return st.error();
  auto file = ResourcePath::File(root_, path, ".png");
  if (!IsFile(file)) return MakeError("sprite '" + std::string(path) + "' not found");
  InkCut ink;
  // Pixels decoded by Preload can be taken once; a second load of the path decodes the file again.
  if (auto it = predecoded_ink_.find(file); it != predecoded_ink_.end()) {
    ink = std::move(it->second);
    predecoded_ink_.erase(it);
  } else {
    auto whole = PngCodec::DecodeFile(file);
    if (!whole) return MakeError("sprite '" + std::string(path) + "': " + whole.error().message);
    ink = CutToInk(std::move(whole).value());
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::string(path);
  if (Status st = ReadSpriteMeta(path, *sprite); !st) return st.error();
  // The source has to give the same cut as the first time, so it decodes the whole picture and
  // cuts it the same way.
  sprite->texture = std::make_shared<Texture>(std::move(ink.pixels), [file]() -> Result<Bitmap> {
    auto whole = PngCodec::DecodeFile(file);
    if (!whole) return whole.error();
    return CutToInk(std::move(whole).value()).pixels;
  });
  // The texture holds just the cut, while full_size and offset keep its place in the whole
  // picture. Ink of 30 by 40 at (10, 20) in a picture of 100 by 80 gives rect {0, 0, 30, 40},
  // full_size 100 by 80 and offset (10, 20).
  sprite->rect = {0, 0, sprite->texture->width(), sprite->texture->height()};
  sprite->full_size = {static_cast<float>(ink.full_width), static_cast<float>(ink.full_height)};
  sprite->offset = {static_cast<float>(ink.x), static_cast<float>(ink.y)};
  return std::shared_ptr<const Sprite>(std::move(sprite));
}

// Goes through the whole atlas for one sprite. The pointer returned counts as a use of the atlas,
// so UnloadUnused keeps the atlas while the sprite is held.
Result<std::shared_ptr<const Sprite>> Resources::LoadSprite(std::string_view atlas_path,
                                                            std::string_view name) {
  auto atlas = LoadAtlas(atlas_path);
  if (!atlas) return atlas.error();
  const Sprite* sprite = (*atlas)->Find(name);
  if (!sprite) {
    return MakeError("atlas '" + std::string(atlas_path) + "' has no sprite '" + std::string(name) +
                     "'");
  }
  // Shares the atlas's ownership: holding the sprite keeps its atlas loaded.
  return std::shared_ptr<const Sprite>(*atlas, sprite);
}

Result<std::shared_ptr<const SpriteAtlas>> Resources::LoadAtlas(std::string_view path) {
  if (auto st = ResourcePath::Validate(path); !st) return st.error();
  const std::string key = Key("atlas", path);
  if (auto hit = Cached<SpriteAtlas>(key)) return hit;
  const std::string where = "atlas '" + std::string(path) + "'";
  auto read = ReadAtlasFile(root_, path, where);
  if (!read) return read.error();
  const auto& [file, json, names] = *read;
  std::vector<std::shared_ptr<Texture>> pages;
  for (const auto& page : names) {
    auto texture = PictureTexture(file.parent_path() / page);
    if (!texture) return MakeError(where + ": page " + page + ": " + texture.error().message);
    pages.push_back(std::move(texture).value());
  }
  auto atlas =
      Guarded(where, [&, &table = json] { return SpriteAtlas::FromJson(table, std::move(pages)); });
  if (!atlas) return MakeError(where + ": " + atlas.error().message);
  auto shared = std::make_shared<const SpriteAtlas>(std::move(atlas).value());
  cache_[key] = shared;
  return shared;
}

// Frames get textures of their own rather than the atlas's pages: the layout gives their places,
// their pixels are cut from the page files, and ReplaceSprite puts the cuts in.
Result<std::shared_ptr<const Animation>> Resources::LoadAnimation(std::string_view path) {
  if (auto st = ResourcePath::Validate(path); !st) return st.error();
  const std::string key = Key("anim", path);
  if (auto hit = Cached<Animation>(key)) return hit;
  const std::string where = "animation '" + std::string(path) + "'";
  auto file = ResourcePath::File(root_, path, ".anim.json");
  if (!IsFile(file)) return MakeError(where + " not found");
  auto json = JsonFile::Read(file);
  if (!json) return json.error();
  auto atlas_path = Guarded(where, [&] { return Animation::AtlasPath(*json); });
  if (!atlas_path) return MakeError(where + ": " + atlas_path.error().message);
  auto layout = AtlasLayout(*atlas_path);
  if (!layout) return MakeError(where + ": " + layout.error().message);
  auto anim = Guarded(where, [&] { return Animation::FromJson(*json, (*layout)->atlas); });
  if (!anim) return MakeError(where + ": " + anim.error().message);
  // Each distinct frame sprite once, decoded from its page (the pages' rows it covers only).
  std::vector<const Sprite*> distinct;
  for (const AnimationFrame& f : anim->frames())
    if (std::find(distinct.begin(), distinct.end(), f.sprite) == distinct.end())
      distinct.push_back(f.sprite);
  // Grouped by page so that the parts still missing from a PNG come from one read. The key is the
  // address of a path inside the layout, which stays put during this function.
  std::map<const std::filesystem::path*, std::vector<const Sprite*>> by_page;
  for (const Sprite* sprite : distinct) {
    const std::filesystem::path* file = PageFile(**layout, *sprite);
    if (!file) return MakeError(where + ": frame '" + sprite->name + "' has no page");
    by_page[file].push_back(sprite);
  }
  // Lives across the pages, so a picture repeated on another page is shared too.
  std::vector<std::pair<std::size_t, std::shared_ptr<Texture>>> made;
  for (const auto& [file, sprites] : by_page) {
    // Parts not decoded ahead come from one pass over the page.
    std::vector<PngCodec::Part> missing;
    for (const Sprite* sprite : sprites) {
      const PixelRect& r = sprite->rect;
      if (!predecoded_parts_.count({*file, {r.x, r.y, r.w, r.h}}))
        missing.push_back({r.x, r.y, r.w, r.h});
    }
    if (!missing.empty()) {
      auto decoded = PngCodec::DecodeFileParts(*file, missing);
      if (!decoded) return MakeError(where + ": " + decoded.error().message);
      for (std::size_t i = 0; i < missing.size(); ++i) {
        const PngCodec::Part& m = missing[i];
        predecoded_parts_[{*file, {m.x, m.y, m.w, m.h}}] = std::move((*decoded)[i]);
      }
    }
    for (const Sprite* sprite : sprites) {
      auto cut = CutFromFile(*sprite, *file);
      if (!cut) return MakeError(where + ": " + cut.error().message);
      // Has to come before ReplaceSprite, after which the animation holds the cut as const.
      ShareRepeatedPixels(**cut, made);
      anim->ReplaceSprite(sprite, std::move(cut).value());
    }
  }
  auto shared = std::make_shared<const Animation>(std::move(anim).value());
  cache_[key] = shared;
  return shared;
}

// The result is not cached: two calls for one reference give two textures. Just the sprite's part
// of the page is decoded.
Result<std::shared_ptr<const Sprite>> Resources::LoadSpriteCut(std::string_view reference) {
  const std::size_t hash = reference.find('#');
  if (hash == std::string_view::npos) {
    return MakeError("'" + std::string(reference) + "' names no atlas sprite");
  }
  const std::string_view atlas_path = reference.substr(0, hash), name = reference.substr(hash + 1);
  auto layout = AtlasLayout(atlas_path);
  if (!layout) return layout.error();
  const Sprite* sprite = (*layout)->atlas->Find(name);
  if (!sprite) {
    return MakeError("atlas '" + std::string(atlas_path) + "' has no sprite '" + std::string(name) +
                     "'");
  }
  const std::filesystem::path* file = PageFile(**layout, *sprite);
  if (!file) return MakeError("sprite '" + std::string(reference) + "' has no page");
  auto cut = CutFromFile(*sprite, *file);
  if (!cut) return cut.error();
  return std::shared_ptr<const Sprite>(std::move(cut).value());
}

Result<std::shared_ptr<const SpriteAtlas>> Resources::LoadAtlasLayout(std::string_view path) {
  auto layout = AtlasLayout(path);
  if (!layout) return layout.error();
  // Not loaded yet: LoadAtlas gives this one too (a template naming one of its sprites decodes
  // no page; a page decodes when it is drawn).
  cache_.emplace(Key("atlas", path), (*layout)->atlas);
  // The emplace above leaves an existing entry alone, so if LoadAtlas got there first, this
  // layout's atlas and the cached one are two objects. UnloadUnused tells the two cases apart.
  return (*layout)->atlas;
}

// Reads the atlas table and the pages' sizes but no pixels. The pointer leads into layouts_, so it
// must not be kept past UnloadUnused, which may erase the entry.
Result<const Resources::Layout*> Resources::AtlasLayout(std::string_view path) {
  if (auto st = ResourcePath::Validate(path); !st) return st.error();
  if (auto it = layouts_.find(path); it != layouts_.end()) return &it->second;
  const std::string where = "atlas '" + std::string(path) + "'";
  auto read = ReadAtlasFile(root_, path, where);
  if (!read) return read.error();
  const auto& [file, json, names] = *read;
  Layout layout;
  std::vector<std::shared_ptr<Texture>> pages;
  for (const auto& page : names) {
    std::filesystem::path page_file = file.parent_path() / page;
    auto size = PngCodec::FileSize(page_file);
    if (!size) return MakeError(where + ": page " + page + ": " + size.error().message);
    // The lambda copies page_file here, before the move into layout.files takes its content; the
    // order of the two matters.
    pages.push_back(std::make_shared<Texture>(
        size->first, size->second, [page_file] { return PngCodec::DecodeFile(page_file); }));
    layout.files.push_back(std::move(page_file));
  }
  auto atlas =
      Guarded(where, [&, &table = json] { return SpriteAtlas::FromJson(table, std::move(pages)); });
  if (!atlas) return MakeError(where + ": " + atlas.error().message);
  layout.atlas = std::make_shared<const SpriteAtlas>(std::move(atlas).value());
  return &layouts_.emplace(std::string(path), std::move(layout)).first->second;
}

// Pages are told apart by texture address and files[i] belongs to pages[i]. The sprite has to come
// from this very layout; one already cut to a texture of its own gives null.
const std::filesystem::path* Resources::PageFile(const Layout& layout, const Sprite& sprite) {
  const auto& pages = layout.atlas->pages();
  for (std::size_t i = 0; i < pages.size() && i < layout.files.size(); ++i)
    if (pages[i] == sprite.texture) return &layout.files[i];
  return nullptr;
}

// Gives the sprite a texture of just its own pixels. Parts decoded ahead are looked up by file and
// exact rectangle, and taken out, so each serves one cut.
Result<std::shared_ptr<Sprite>> Resources::CutFromFile(const Sprite& sprite,
                                                       const std::filesystem::path& file) {
  const PixelRect r = sprite.rect;
  const PngCodec::Part part{r.x, r.y, r.w, r.h};
  Bitmap pixels;
  if (auto it = predecoded_parts_.find({file, {r.x, r.y, r.w, r.h}});
      it != predecoded_parts_.end()) {
    pixels = std::move(it->second);
    predecoded_parts_.erase(it);
  } else {
    auto decoded = PngCodec::DecodeFileParts(file, std::span(&part, 1));
    if (!decoded) return decoded.error();
    pixels = std::move(decoded->front());
  }
  // Captures file and part by value because the texture keeps the source beyond this call.
  Texture::Source again = [file, part]() -> Result<Bitmap> {
    auto decoded = PngCodec::DecodeFileParts(file, std::span(&part, 1));
    if (!decoded) return decoded.error();
    return std::move(decoded->front());
  };
  // Name, border, pivot and the rest are copied from the atlas sprite; texture and rectangle are
  // then set to the cut. A sprite at {64, 32, 16, 16} of its page becomes {0, 0, 16, 16} of the
  // new texture.
  auto cut = std::make_shared<Sprite>(sprite);
  cut->texture = std::make_shared<Texture>(std::move(pixels), std::move(again));
  cut->rect = {0, 0, r.w, r.h};
  return cut;
}

Result<std::shared_ptr<const Table>> Resources::LoadTable(std::string_view path) {
  if (auto st = ResourcePath::Validate(path); !st) return st.error();
  const std::string key = Key("table", path);
  if (auto hit = Cached<Table>(key)) return hit;
  auto file = ResourcePath::File(root_, path, ".json");
  if (!IsFile(file)) return MakeError("table '" + std::string(path) + "' not found");
  auto json = JsonFile::Read(file);
  if (!json) return json.error();
  auto shared = std::make_shared<const Table>(std::move(json).value());
  cache_[key] = shared;
  return shared;
}

Result<std::shared_ptr<const Template>> Resources::LoadTemplate(std::string_view path) {
  if (auto st = ResourcePath::Validate(path); !st) return st.error();
  const std::string key = Key("template", path);
  if (auto hit = Cached<Template>(key)) return hit;
  auto file = ResourcePath::File(root_, path, ".json");
  if (!IsFile(file)) return MakeError("template '" + std::string(path) + "' not found");
  auto json = JsonFile::Read(file);
  if (!json) return json.error();
  // A value of the wrong type deep inside the template would throw; Guarded turns that into an
  // error with the path.
  auto parsed =
      Guarded(std::string(path), [&] { return Template::FromJson(*json, std::string(path)); });
  if (!parsed) return parsed.error();
  auto shared = std::make_shared<const Template>(std::move(parsed).value());
  cache_[key] = shared;
  return shared;
}

Result<std::filesystem::path> Resources::FindAudioFile(std::string_view path) const {
  if (auto st = ResourcePath::Validate(path); !st) return st.error();
  // With both files there, the .ogg wins. Just the path is returned; nothing is decoded or cached.
  for (const char* suffix : {".ogg", ".wav"}) {
    auto file = ResourcePath::File(root_, path, suffix);
    if (IsFile(file)) return file;
  }
  return MakeError("audio clip '" + std::string(path) + "' not found");
}

Result<std::shared_ptr<Texture>> Resources::PictureTexture(const std::filesystem::path& file) {
  Result<Bitmap> bitmap = Bitmap();
  // Preload stores failures as well, so a picture that failed there reports its error here without
  // a second decode.
  if (auto it = predecoded_.find(file); it != predecoded_.end()) {
    bitmap = std::move(it->second);
    predecoded_.erase(it);
  } else {
    bitmap = PngCodec::DecodeFile(file);
  }
  if (!bitmap) return bitmap.error();
  // Packaged files stay where they are: the renderer's copy is the only one kept.
  return std::make_shared<Texture>(std::move(bitmap).value(),
                                   [file] { return PngCodec::DecodeFile(file); });
}

// Lists what loading the reference would decode, following the loaders' own lookups. Anything
// wrong is skipped in silence, because the load that follows meets the same problem and reports
// it.
void Resources::PictureFiles(const ResourceRef& ref, PartsWanted& out) {
  const std::string_view path = ref.path;
  switch (ref.kind) {
    case ResourceKind::Sprite: {
      if (std::size_t hash = path.find('#'); hash != std::string_view::npos) {
        PictureFiles({ResourceKind::Atlas, std::string(path.substr(0, hash))}, out);
        return;
      }
      if (!ResourcePath::Validate(path).ok() || IsLoaded("sprite", path)) return;
      auto file = ResourcePath::File(root_, path, ".png");
      if (IsFile(file)) out.whole.push_back(std::move(file));
      return;
    }
    case ResourceKind::Atlas: {
      if (!ResourcePath::Validate(path).ok() || IsLoaded("atlas", path)) return;
      auto file = ResourcePath::File(root_, path, ".atlas.json");
      if (!IsFile(file)) return;
      auto json = JsonFile::Read(file);
      if (!json) return;
      auto names = Guarded("atlas", [&] { return SpriteAtlas::PageNames(*json); });
      if (!names) return;
      for (const auto& page : *names) out.whole.push_back(file.parent_path() / page);
      return;
    }
    case ResourceKind::SpriteInk: {
      // No look in the cache here, since LoadSpriteInk stores nothing there.
      if (!ResourcePath::Validate(path).ok()) return;
      auto file = ResourcePath::File(root_, path, ".png");
      if (IsFile(file)) out.ink.push_back(std::move(file));
      return;
    }
    case ResourceKind::SpriteCut: {
      const std::size_t hash = path.find('#');
      if (hash == std::string_view::npos) return;
      auto layout = AtlasLayout(path.substr(0, hash));
      if (!layout) return;
      const Sprite* sprite = (*layout)->atlas->Find(path.substr(hash + 1));
      const std::filesystem::path* file = sprite ? PageFile(**layout, *sprite) : nullptr;
      if (file) out.parts.emplace_back(*file, sprite->rect);
      return;
    }
    case ResourceKind::Animation: {
      if (!ResourcePath::Validate(path).ok() || IsLoaded("anim", path)) return;
      auto file = ResourcePath::File(root_, path, ".anim.json");
      if (!IsFile(file)) return;
      auto json = JsonFile::Read(file);
      if (!json) return;
      auto atlas = Guarded("animation", [&] { return Animation::AtlasPath(*json); });
      if (!atlas) return;
      auto layout = AtlasLayout(*atlas);
      if (!layout) return;
      auto anim =
          Guarded("animation", [&] { return Animation::FromJson(*json, (*layout)->atlas); });
      if (!anim) return;
      // The rectangles come from the same layout that LoadAnimation uses, so its lookups match.
      // Frames that repeat a sprite give the same part twice; Preload drops the repeats.
      for (const AnimationFrame& f : anim->frames())
        if (const std::filesystem::path* page = PageFile(**layout, *f.sprite))
          out.parts.emplace_back(*page, f.sprite->rect);
      return;
    }
  }
}

// Lists the files, decodes them on several threads, then loads on the calling thread. Returns how
// many of the wanted references are loaded or, for cuts and ink, had pixels waiting; one named
// twice counts twice.
std::size_t Resources::Preload(std::span<const ResourceRef> wanted, int workers) {
  predecoded_parts_.clear();  // cuts decoded ahead that nobody took
  predecoded_ink_.clear();
  PartsWanted files;
  for (const ResourceRef& ref : wanted) PictureFiles(ref, files);
  std::sort(files.whole.begin(), files.whole.end());
  files.whole.erase(std::unique(files.whole.begin(), files.whole.end()), files.whole.end());
  // One job a file: the whole picture, or the parts wanted of it (each once).
  struct Job {
    std::filesystem::path file;
    bool whole = false;
    bool ink = false;
    std::vector<PngCodec::Part> parts;
    std::uintmax_t bytes = 0;
    std::optional<Result<Bitmap>> picture;
    std::optional<InkCut> inked;
    std::vector<Bitmap> pieces;
    Status decoded = Status::Ok();
  };
  std::vector<Job> jobs;
  for (auto& file : files.whole) {
    Job job;
    job.file = std::move(file);
    job.whole = true;
    jobs.push_back(std::move(job));
  }
  std::sort(files.ink.begin(), files.ink.end());
  files.ink.erase(std::unique(files.ink.begin(), files.ink.end()), files.ink.end());
  for (auto& file : files.ink) {
    Job job;
    job.file = std::move(file);
    job.ink = true;
    jobs.push_back(std::move(job));
  }
  // Holds positions in jobs, not pointers, because jobs still grows. They are good just until the
  // sort below reorders it.
  std::map<std::filesystem::path, std::size_t> part_job;
  for (const auto& [file, r] : files.parts) {
    auto [it, added] = part_job.emplace(file, jobs.size());
    if (added) {
      Job job;
      job.file = file;
      jobs.push_back(std::move(job));
    }
    auto& parts = jobs[it->second].parts;
    const PngCodec::Part part{r.x, r.y, r.w, r.h};
    if (std::none_of(parts.begin(), parts.end(), [&](const PngCodec::Part& p) {
          return p.x == part.x && p.y == part.y && p.w == part.w && p.h == part.h;
        })) {
      parts.push_back(part);
    }
  }
  // The largest files first: the last job to finish is then a small one.
  for (Job& job : jobs) {
    std::error_code ec;
    // On an error file_size gives the largest value there is, so such a file sorts to the front.
    job.bytes = std::filesystem::file_size(job.file, ec);
  }
  std::stable_sort(jobs.begin(), jobs.end(),
                   [](const Job& a, const Job& b) { return a.bytes > b.bytes; });

  // No more threads than jobs, and a worker count below one is taken as one: 3 jobs with 8 workers
  // give 3, and 5 jobs with 0 workers give 1.
  const int threads_wanted = static_cast<int>(
      std::min<std::size_t>(jobs.size(), static_cast<std::size_t>(std::max(workers, 1))));
  // A worker writes to jobs[i] alone, so the jobs need no lock; the vector must not grow or be
  // reordered while this runs.
  ParallelFor(jobs.size(), threads_wanted - 1, [&](std::size_t i, int) {
    Job& job = jobs[i];
    if (job.whole) {
      job.picture = PngCodec::DecodeFile(job.file);
    } else if (job.ink) {
      // Cut here: the whole picture is held by this worker only for a moment.
      if (auto whole = PngCodec::DecodeFile(job.file))
        job.inked = CutToInk(std::move(whole).value());
    } else {
      auto pieces = PngCodec::DecodeFileParts(job.file, job.parts);
      if (pieces) {
        job.pieces = std::move(pieces).value();
      } else {
        job.decoded = pieces.error();
      }
    }
  });
  // The maps are filled after the workers are done. Errors of whole pictures are stored too;
  // failed ink and parts are not, so their loaders decode again and report the error themselves.
  for (Job& job : jobs) {
    if (job.whole) {
      predecoded_.emplace(job.file, std::move(*job.picture));
    } else if (job.ink) {
      if (job.inked) predecoded_ink_.emplace(job.file, std::move(*job.inked));
    } else if (job.decoded) {
      for (std::size_t i = 0; i < job.parts.size(); ++i) {
        const PngCodec::Part& p = job.parts[i];
        predecoded_parts_[{job.file, {p.x, p.y, p.w, p.h}}] = std::move(job.pieces[i]);
      }
    }
  }

  // Cuts are decoded only: the caller's LoadSpriteCut takes the pixels (counted before the loads
  // below, which may take a part an animation shares).
  std::size_t loaded = 0;
  for (const ResourceRef& ref : wanted) {
    if (ref.kind == ResourceKind::SpriteInk) {
      PartsWanted ink;
      PictureFiles(ref, ink);
      if (!ink.ink.empty() && predecoded_ink_.count(ink.ink[0])) ++loaded;
      continue;
    }
    if (ref.kind != ResourceKind::SpriteCut) continue;
    PartsWanted cut;
    PictureFiles(ref, cut);
    if (!cut.parts.empty() &&
        predecoded_parts_.count({cut.parts[0].first,
                                 {cut.parts[0].second.x, cut.parts[0].second.y,
                                  cut.parts[0].second.w, cut.parts[0].second.h}})) {
      ++loaded;
    }
  }
  // Loads that find the resource already in the cache count as well. The error of a failed one is
  // dropped here; a later load call reports it.
  for (const ResourceRef& ref : wanted) {
    bool ok = false;
    switch (ref.kind) {
      case ResourceKind::Sprite:
        ok = LoadSprite(ref.path).ok();
        break;
      case ResourceKind::Atlas:
        ok = LoadAtlas(ref.path).ok();
        break;
      case ResourceKind::Animation:
        ok = LoadAnimation(ref.path).ok();
        break;
      case ResourceKind::SpriteCut:
      case ResourceKind::SpriteInk:
        continue;
    }
    if (ok) ++loaded;
  }
  // A decode whose resource failed to load has no taker.
  predecoded_.clear();
  // The maps of parts and ink are kept for the caller's own loads, until the next Preload.
  return loaded;
}

// Repeats until a round frees nothing, since freeing one resource can free what it held. An
// animation holds its layout's atlas: once the first loop drops the animation, the second can drop
// the layout. The result counts entries taken from cache_; a layout on its own is not counted.
std::size_t Resources::UnloadUnused() {
  std::size_t freed = 0;
  bool changed = true;
  while (changed) {
    changed = false;
    for (auto it = cache_.begin(); it != cache_.end();) {
      if (it->second.use_count() == 1) {
        it = cache_.erase(it);
        ++freed;
        changed = true;
      } else {
        ++it;
      }
    }
    // A layout nobody else holds (its animations went above), with its cache entry if it is the
    // loaded atlas too.
    for (auto it = layouts_.begin(); it != layouts_.end();) {
      auto cached = cache_.find(Key("atlas", it->first));
      const bool also_cached = cached != cache_.end() && cached->second == it->second.atlas;
      // Both maps may hold the same atlas, which makes two references with no user. A cached atlas
      // that is another object has a count of its own and is left to the loop above.
      if (it->second.atlas.use_count() == (also_cached ? 2 : 1)) {
        if (also_cached) {
          cache_.erase(cached);
          ++freed;
        }
        it = layouts_.erase(it);
        changed = true;
      } else {
        ++it;
      }
    }
  }
  return freed;
}

// Leaves out the cache's own reference. Zero means either not loaded or held by nothing else; for
// an atlas that is also a layout, the layout's reference is in the count.
long Resources::RefCount(std::string_view kind, std::string_view path) const {
  auto it = cache_.find(Key(kind, path));
  return it == cache_.end() ? 0 : it->second.use_count() - 1;
}

bool Resources::IsLoaded(std::string_view kind, std::string_view path) const {
  return cache_.find(Key(kind, path)) != cache_.end();
}

}  // namespace pw
