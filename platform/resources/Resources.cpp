#include "platform/resources/Resources.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "platform/image/PngCodec.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/ResourcePath.h"

namespace pw {
namespace {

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

}  // namespace

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {}

template <typename T>
std::shared_ptr<const T> Resources::Cached(const std::string& key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return nullptr;
  return std::static_pointer_cast<const T>(it->second);
}

bool Resources::Exists(std::string_view path) const {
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
  auto meta_file = ResourcePath::File(root_, path, ".sprite.json");
  if (IsFile(meta_file)) {
    auto meta = JsonFile::Read(meta_file);
    if (!meta) return meta.error();
    const nlohmann::json& m = *meta;
    auto bad = [&](const char* what) {
      return MakeError("sprite '" + std::string(path) + "': bad " + what + " in .sprite.json");
    };
    if (!m.is_object()) return bad("content");
    if (m.contains("border")) {
      const auto& b = m["border"];
      if (!b.is_array() || b.size() != 4) return bad("border");
      for (const auto& v : b)
        if (!v.is_number() || v.get<float>() < 0) return bad("border");
      sprite->border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
    }
    if (m.contains("pivot")) {
      const auto& p = m["pivot"];
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        return bad("pivot");
      sprite->pivot = {p[0].get<float>(), p[1].get<float>()};
    }
  }
  cache_[key] = sprite;
  return std::shared_ptr<const Sprite>(sprite);
}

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
  auto file = ResourcePath::File(root_, path, ".atlas.json");
  if (!IsFile(file)) return MakeError(where + " not found");
  auto json = JsonFile::Read(file);
  if (!json) return json.error();
  auto names = Guarded(where, [&] { return SpriteAtlas::PageNames(*json); });
  if (!names) return MakeError(where + ": " + names.error().message);
  std::vector<std::shared_ptr<Texture>> pages;
  for (const auto& page : *names) {
    auto texture = PictureTexture(file.parent_path() / page);
    if (!texture) return MakeError(where + ": page " + page + ": " + texture.error().message);
    pages.push_back(std::move(texture).value());
  }
  auto atlas = Guarded(where, [&] { return SpriteAtlas::FromJson(*json, std::move(pages)); });
  if (!atlas) return MakeError(where + ": " + atlas.error().message);
  auto shared = std::make_shared<const SpriteAtlas>(std::move(atlas).value());
  cache_[key] = shared;
  return shared;
}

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
  auto atlas = LoadAtlas(*atlas_path);
  if (!atlas) return MakeError(where + ": " + atlas.error().message);
  auto anim = Guarded(where, [&] { return Animation::FromJson(*json, *atlas); });
  if (!anim) return MakeError(where + ": " + anim.error().message);
  auto shared = std::make_shared<const Animation>(std::move(anim).value());
  cache_[key] = shared;
  return shared;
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
  auto parsed =
      Guarded(std::string(path), [&] { return Template::FromJson(*json, std::string(path)); });
  if (!parsed) return parsed.error();
  auto shared = std::make_shared<const Template>(std::move(parsed).value());
  cache_[key] = shared;
  return shared;
}

Result<std::filesystem::path> Resources::FindAudioFile(std::string_view path) const {
  if (auto st = ResourcePath::Validate(path); !st) return st.error();
  for (const char* suffix : {".ogg", ".wav"}) {
    auto file = ResourcePath::File(root_, path, suffix);
    if (IsFile(file)) return file;
  }
  return MakeError("audio clip '" + std::string(path) + "' not found");
}

Result<std::shared_ptr<Texture>> Resources::PictureTexture(const std::filesystem::path& file) {
  Result<Bitmap> bitmap = Bitmap();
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

std::vector<std::filesystem::path> Resources::PictureFiles(const ResourceRef& ref) const {
  const std::string_view path = ref.path;
  switch (ref.kind) {
    case ResourceKind::Sprite: {
      if (std::size_t hash = path.find('#'); hash != std::string_view::npos) {
        return PictureFiles({ResourceKind::Atlas, std::string(path.substr(0, hash))});
      }
      if (!ResourcePath::Validate(path).ok() || IsLoaded("sprite", path)) return {};
      auto file = ResourcePath::File(root_, path, ".png");
      if (!IsFile(file)) return {};
      return {file};
    }
    case ResourceKind::Atlas: {
      if (!ResourcePath::Validate(path).ok() || IsLoaded("atlas", path)) return {};
      auto file = ResourcePath::File(root_, path, ".atlas.json");
      if (!IsFile(file)) return {};
      auto json = JsonFile::Read(file);
      if (!json) return {};
      auto names = Guarded("atlas", [&] { return SpriteAtlas::PageNames(*json); });
      if (!names) return {};
      std::vector<std::filesystem::path> files;
      for (const auto& page : *names) files.push_back(file.parent_path() / page);
      return files;
    }
    case ResourceKind::Animation: {
      if (!ResourcePath::Validate(path).ok() || IsLoaded("anim", path)) return {};
      auto file = ResourcePath::File(root_, path, ".anim.json");
      if (!IsFile(file)) return {};
      auto json = JsonFile::Read(file);
      if (!json) return {};
      auto atlas = Guarded("animation", [&] { return Animation::AtlasPath(*json); });
      if (!atlas) return {};
      return PictureFiles({ResourceKind::Atlas, std::move(atlas).value()});
    }
  }
  return {};
}

std::size_t Resources::Preload(std::span<const ResourceRef> wanted, int workers) {
  std::vector<std::filesystem::path> files;
  for (const ResourceRef& ref : wanted) {
    for (auto& file : PictureFiles(ref)) files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());

  std::vector<std::optional<Result<Bitmap>>> decoded(files.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < files.size(); i = next++)
      decoded[i] = PngCodec::DecodeFile(files[i]);
  };
  const int threads_wanted = static_cast<int>(
      std::min<std::size_t>(files.size(), static_cast<std::size_t>(std::max(workers, 1))));
  std::vector<std::thread> threads;
  for (int w = 1; w < threads_wanted; ++w) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < files.size(); ++i)
    predecoded_.emplace(files[i], std::move(*decoded[i]));

  std::size_t loaded = 0;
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
    }
    if (ok) ++loaded;
  }
  // A decode whose resource failed to load has no taker.
  predecoded_.clear();
  return loaded;
}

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
  }
  return freed;
}

long Resources::RefCount(std::string_view kind, std::string_view path) const {
  auto it = cache_.find(Key(kind, path));
  return it == cache_.end() ? 0 : it->second.use_count() - 1;
}

bool Resources::IsLoaded(std::string_view kind, std::string_view path) const {
  return cache_.find(Key(kind, path)) != cache_.end();
}

}  // namespace pw
