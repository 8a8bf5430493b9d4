#include "scene/SceneStage.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "catalog/ArtPaths.h"
#include "catalog/HtmlColor.h"
#include "platform/animation/Animator.h"
#include "platform/base/UsableCores.h"
#include "platform/collision/BoxCollider.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/resources/Resources.h"
#include "platform/resources/SpriteCut.h"
#include "platform/screen/TemplateInstantiator.h"
#include "platform/widgets/InputField.h"
#include "scene/PlacedItem.h"
#include "scene/SpeechBubbleDisable.h"

namespace pennywhim {

namespace {

// Decoding the art of a full stage is most of a first rebuild; the avatar pictures decode on
// their own workers meanwhile. Up to twelve decoders, never more than the app may use cores.
int PreloadWorkers() {
  const int cores = pw::UsableCores();
  return std::clamp(cores, 2, 12);
}

std::string StillAtlasPath(char letter) { return std::string("Atlas/Scene/") + letter; }

// A touch box is never smaller than one unit, so a tiny picture can still be grabbed and the
// trash still sees it.
pw::Vec2 AtLeastOne(float w, float h) { return {std::max(w, 1.0f), std::max(h, 1.0f)}; }

// An avatar's touch box is 100 narrower and 200 lower than its picture, around the template's
// offset. A small picture would keep a sliver of a box beside the body, or none, and could never
// be grabbed again: the box keeps at least half of each side, and its offset is held so the
// box stays inside the picture and well over the picture's middle.
void FitAvatarBox(pw::BoxCollider& box, pw::Vec2 picture) {
  box.size = AtLeastOne(std::max(picture.x - 100, picture.x / 2),
                        std::max(picture.y - 200, picture.y / 2));
  auto hold = [](float offset, float side, float inner) {
    const float limit = std::min((side - inner) / 2, inner / 4);
    return std::clamp(offset, -limit, limit);
  };
  box.offset = {hold(box.offset.x, picture.x, box.size.x),
                hold(box.offset.y, picture.y, box.size.y)};
}

pw::InputField* BubbleField(const pw::Node& node) {
  for (const auto& child : node.children())
    if (auto* field = child->GetComponent<pw::InputField>()) return field;
  return nullptr;
}

}  // namespace

int BubbleTextLimit(float box_width, float box_height, float font_size) {
  if (font_size <= 0) return 1;
  const int columns = static_cast<int>(box_width / (font_size / 4));
  // A line takes about 1.25 font sizes with its spacing.
  const int lines = static_cast<int>(box_height / (font_size * 1.25f));
  return std::max(1, columns) * std::max(1, lines);
}

SceneStage::SceneStage(pw::Resources& resources, pw::TemplateInstantiator& templates,
                       const Catalogues& catalogues, StageLayers layers, StageOptions options)
    : resources_(resources),
      templates_(templates),
      catalogues_(catalogues),
      layers_(std::move(layers)),
      options_(options) {}

SceneStage::~SceneStage() = default;

bool SceneStage::IsFull(int kind) const {
  const int most = kind == kKindAvatar ? options_.max_avatars : options_.max_items;
  return Count(kind) >= most;
}

bool SceneStage::MirrorAt(int kind, int i) const {
  const auto& m = mirrors_[kind];
  return i >= 0 && i < static_cast<int>(m.size()) && m[i];
}

bool SceneStage::AvatarNewAt(int i) const {
  return i >= 0 && i < static_cast<int>(avatar_new_.size()) && avatar_new_[i];
}

pw::Node* SceneStage::Layer(int kind, bool shadow) const {
  switch (kind) {
    case kKindAvatar:
      return layers_.GO_Avatar.get();
    case kKindEmoticon:
      return shadow ? layers_.GO_Shadow.get() : layers_.GO_Emoticon.get();
    case kKindEtc:
      return layers_.GO_Etc.get();
    case kKindPet:
      return layers_.GO_Pet.get();
    case kKindSpeechBubble:
      return layers_.GO_SpeechBubble.get();
    case kKindFont:
      return layers_.GO_Font.get();
    default:
      return nullptr;
  }
}

int SceneStage::KindOf(const pw::Node& node) const {
  std::optional<int> kind = KindOfTag(node.tag());
  if (!kind) return -1;
  for (const pw::NodeRef& n : nodes_[*kind])
    if (n.get() == &node) return *kind;
  return -1;
}

pw::Node* SceneStage::LayerFor(const pw::Node& node) const {
  std::optional<int> kind = KindOfTag(node.tag());
  if (!kind) return nullptr;
  bool shadow = false;
  if (*kind == kKindEmoticon) {
    auto* image = node.GetComponent<pw::Image>();
    shadow = image && image->sprite && IsShadowEmoticonImage(image->sprite->name);
  }
  return Layer(*kind, shadow);
}

std::string SceneStage::CodeOf(const pw::Node& node) {
  auto* item = node.GetComponent<PlacedItem>();
  return item ? item->code : std::string();
}

std::string SceneStage::BubbleText(const pw::Node& node) {
  pw::InputField* field = BubbleField(node);
  return field ? field->text() : std::string();
}

pw::Result<std::shared_ptr<const pw::SpriteAtlas>> SceneStage::Atlas(char letter) {
  const int kind = letter - 'A';
  if (kind < kKindEmoticon || kind > kKindFont || kind == kKindSpeechBubble) {
    return pw::MakeError(std::string("no still atlas for letter ") + letter);
  }
  if (!atlases_[kind]) {
    auto atlas = resources_.LoadAtlasLayout(StillAtlasPath(letter));
    if (!atlas) return atlas.error();
    atlases_[kind] = *atlas;
  }
  return atlases_[kind];
}

pw::Result<std::shared_ptr<const pw::Sprite>> SceneStage::StillCut(char letter, int row) {
  const std::string name = SceneStillSpriteName(letter, row);
  auto& cached = cuts_[name];
  if (auto hit = cached.lock()) return hit;
  if (cutting_ahead_) {
    auto cut = resources_.LoadSpriteCut(StillAtlasPath(letter) + "#" + name);
    if (!cut) return cut.error();
    cached = *cut;
    return cut;
  }
  // Not decoded ahead: a restore places many things one by one, so their pages decode once each,
  // whole, and are held until LetAtlasPagesGo.
  auto atlas = Atlas(letter);
  if (!atlas) return atlas.error();
  const pw::Sprite* found = (*atlas)->Find(name);
  if (!found) return pw::MakeError("no sprite " + name + " in the atlas of " + letter);
  const pw::Bitmap* page = PagePixels(found->texture);
  if (!page) return pw::MakeError("the page of sprite " + name + " does not decode");
  std::shared_ptr<const pw::Sprite> cut = pw::CutSprite(*found, *page);
  cached = cut;
  return cut;
}

const pw::Bitmap* SceneStage::PagePixels(const std::shared_ptr<pw::Texture>& page) {
  if (!page) return nullptr;
  if (page->holds_pixels()) return &page->pixels();
  auto it = pages_.find(page.get());
  if (it == pages_.end()) {
    auto again = page->CopyPixels();
    if (!again || again->empty()) return nullptr;
    it = pages_.emplace(page.get(), std::move(again).value()).first;
  }
  return &it->second;
}

pw::Result<std::shared_ptr<const pw::Sprite>> SceneStage::BubbleCut(const std::string& path,
                                                                    const std::string& code) {
  auto& cached = cuts_[path];
  if (auto hit = cached.lock()) return hit;
  // The device never needs the whole picture: only its ink is kept.
  std::shared_ptr<pw::Sprite> cut;
  if (cutting_ahead_) {
    auto ink = resources_.LoadSpriteInk(path);
    if (!ink) return ink.error();
    cut = std::make_shared<pw::Sprite>(**ink);
  } else {
    // As for still cuts, the picture is held until LetAtlasPagesGo.
    auto whole = resources_.LoadSprite(path);
    if (!whole) return whole.error();
    const pw::Bitmap* pixels = PagePixels((*whole)->texture);
    if (!pixels) return pw::MakeError("picture " + path + " does not decode");
    cut = pw::CutSpriteToInk(**whole, *pixels);
    bubble_pictures_.push_back((*whole)->texture);
  }
  cut->name = code;  // what every bubble showing it bears
  cached = cut;
  return std::shared_ptr<const pw::Sprite>(std::move(cut));
}

void SceneStage::HoldStillCuts() {
  for (auto& [name, cut] : cuts_)
    if (auto alive = cut.lock()) held_cuts_.push_back(std::move(alive));
}

void SceneStage::LetAtlasPagesGo() {
  held_cuts_.clear();
  ReleaseSources();
}

void SceneStage::ReleaseSources() {
  pages_.clear();
  for (const auto& picture : bubble_pictures_) picture->ReleasePixels();
  bubble_pictures_.clear();
  for (auto it = cuts_.begin(); it != cuts_.end();)
    it = it->second.expired() ? cuts_.erase(it) : ++it;
}

void SceneStage::PreloadArt(std::span<const std::pair<int, int>> kind_rows) {
  // Every picture decodes side by side: the still sprites' cuts straight from their pages (the
  // rows they cover; no page is ever held whole), the bubble pictures' ink, the animations'
  // frames.
  std::vector<pw::ResourceRef> wanted;
  std::set<std::string> seen;
  for (auto [kind, row] : kind_rows) {
    if (kind < kKindEmoticon || kind > kKindFont || Table(kind).Llist.empty()) continue;
    row = RowOrFallback(kind, row);
    const std::string& code = Table(kind).Llist[row].sCode;
    const char letter = KindInfo(kind).letter;
    pw::ResourceRef ref;
    if (SceneCodeIsAnimated(code)) {
      ref = {pw::ResourceKind::Animation, SceneAnimation(letter, code)};
    } else if (kind == kKindSpeechBubble) {
      if (auto it = cuts_.find(SceneStillImage(letter, code));
          it != cuts_.end() && !it->second.expired()) {
        continue;
      }
      ref = {pw::ResourceKind::SpriteInk, SceneStillImage(letter, code)};
    } else {
      const std::string name = SceneStillSpriteName(letter, row);
      if (auto it = cuts_.find(name); it != cuts_.end() && !it->second.expired()) continue;
      ref = {pw::ResourceKind::SpriteCut, StillAtlasPath(letter) + "#" + name};
    }
    if (seen.insert(ref.path).second) wanted.push_back(std::move(ref));
  }
  resources_.Preload(wanted, PreloadWorkers());

  // The cuts are made now, of what was decoded ahead, and held until the things are built.
  cutting_ahead_ = true;
  for (auto [kind, row] : kind_rows) {
    if (kind < kKindEmoticon || kind > kKindFont || Table(kind).Llist.empty()) continue;
    row = RowOrFallback(kind, row);
    const std::string& code = Table(kind).Llist[row].sCode;
    if (SceneCodeIsAnimated(code)) continue;
    auto cut = kind == kKindSpeechBubble
                   ? BubbleCut(SceneStillImage(KindInfo(kind).letter, code), code)
                   : StillCut(KindInfo(kind).letter, row);
    if (cut) held_cuts_.push_back(std::move(cut).value());
  }
  cutting_ahead_ = false;
  ReleaseSources();
}

int SceneStage::RowOrFallback(int kind, int row) const {
  const auto& rows = Table(kind).Llist;
  const int n = static_cast<int>(rows.size());
  if (kind == kKindSpeechBubble) {
    // A bubble needs its row and its text row; a text row is no bubble.
    return row >= 0 && row % 2 == 0 && row + 1 < n ? row : 0;
  }
  return row >= 0 && row < n ? row : 0;
}

pw::Result<pw::Node*> SceneStage::Create(int kind, int row, bool mirrored) {
  const bool shadow = kind == kKindEmoticon && IsShadowEmoticonPosition(row);
  pw::Node* layer = Layer(kind, shadow);
  if (!layer) return pw::MakeError("the stage has no layer for " + std::string(KindInfo(kind).tag));
  // The template names a sprite of the kind's still atlas, and the thing shows a cut instead:
  // that atlas is loaded as sprites only, so that no page of it decodes for the template.
  if (kind != kKindSpeechBubble) (void)Atlas(KindInfo(kind).letter);
  auto made = templates_.Instantiate(KindInfo(kind).template_path, *layer);
  if (!made) return made.error();
  pw::Node* node = *made;
  node->SetLocalPosition({0, 0, 0});
  node->set_scale({mirrored ? -1.0f : 1.0f, 1, 1});
  // The tag is what tells the kind later (grab, trash, clearing), so it never depends on art.
  node->set_tag(std::string(KindInfo(kind).tag));
  return node;
}

void SceneStage::Size(pw::Node& node, const SceneData::Contents& row) const {
  node.set_size({static_cast<float>(row.iWidth), static_cast<float>(row.iHeight)});
  if (!options_.size_colliders) return;
  if (auto* box = node.GetComponent<pw::BoxCollider>()) {
    box->size =
        AtLeastOne(static_cast<float>(row.iWidthCollider), static_cast<float>(row.iHeightCollider));
    box->offset = {static_cast<float>(row.iOffsetX), static_cast<float>(row.iOffsetY)};
  }
}

void SceneStage::SetUpBubbleText(pw::Node& node, int row, bool mirrored,
                                 std::string_view text) const {
  pw::InputField* field = BubbleField(node);
  const auto& rows = Table(kKindSpeechBubble).Llist;
  if (!field || row + 1 >= static_cast<int>(rows.size())) return;
  const SceneData::Contents& t = rows[row + 1];
  pw::Node& fn = *field->node();
  fn.set_size({static_cast<float>(t.iWidth), static_cast<float>(t.iHeight)});
  fn.SetLocalPosition({static_cast<float>(t.iXPosition), static_cast<float>(t.iYPosition), 0});
  // Mirrored twice reads normally.
  fn.set_scale({mirrored ? -1.0f : 1.0f, 1, 1});
  pw::Text* shown = field->text_component ? field->text_component->GetComponent<pw::Text>()
                                          : fn.FindChild<pw::Text>("Text");
  if (shown) {
    const Rgba8 c = ParseHtmlColor(t.sCode);
    shown->color = pw::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    // The caret in the text's own colour: the near-black default vanishes on a dark bubble.
    field->caret_color = shown->color;
  }
  const float font = shown ? shown->font_size : 40;
  // A saved text of any length is shown whole; the cap only stops typing.
  field->character_limit = 0;
  field->SetText(text);
  field->character_limit =
      BubbleTextLimit(static_cast<float>(t.iWidth), static_cast<float>(t.iHeight), font);
  field->limit_to_box = true;
  // Editing ends → the field switches off again, so the next touch drags the bubble.
  auto* disable = fn.GetComponent<SpeechBubbleDisable>();
  if (!disable) disable = &fn.AddComponent<SpeechBubbleDisable>();
  field->on_end_edit = [off = pw::Ref<SpeechBubbleDisable>(disable)](const std::string&) {
    if (off) off->DisableSpeechBubble();
  };
  field->SetInteractable(false);
}

pw::Status SceneStage::Draw(pw::Node& node, int kind, int row) {
  const SceneData::Contents& r = Table(kind).Llist[row];
  const char letter = KindInfo(kind).letter;
  auto* image = node.GetComponent<pw::Image>();
  auto* animator = node.GetComponent<pw::Animator>();
  if (!SceneCodeIsAnimated(r.sCode)) {
    if (animator) {
      animator->Clear();
      animator->SetEnabled(false);
    }
    pw::Result<std::shared_ptr<const pw::Sprite>> sprite =
        kind == kKindSpeechBubble ? BubbleCut(SceneStillImage(letter, r.sCode), r.sCode)
                                  : StillCut(letter, row);
    if (!sprite) return sprite.error();
    if (image) {
      // The picture bears exactly the item code as its name.
      if ((*sprite)->name == r.sCode) {
        image->sprite = *sprite;
      } else {
        auto named = std::make_shared<pw::Sprite>(**sprite);
        named->name = r.sCode;
        image->sprite = std::move(named);
      }
    }
  } else {
    if (!animator) animator = &node.AddComponent<pw::Animator>();
    animator->SetEnabled(true);
    if (pw::Status st = animator->SetAnimation(SceneAnimation(letter, r.sCode)); !st) return st;
  }
  node.AddComponent<PlacedItem>(kind, row, r.sCode);
  return pw::Status::Ok();
}

void SceneStage::Finish(pw::Node& node) {
  if (wire_item) wire_item(node);
  node.SetActive(true);
}

pw::Result<pw::Node*> SceneStage::PlacePicked(int kind, int position, bool mirrored) {
  if (kind < kKindEmoticon || kind > kKindFont) return pw::MakeError("not a catalogue kind");
  if (IsFull(kind)) return pw::MakeError("the stage holds the most of this kind");
  const int row = kind == kKindSpeechBubble ? 2 * position : position;
  const int rows = static_cast<int>(Table(kind).Llist.size());
  if (position < 0 || row >= rows || (kind == kKindSpeechBubble && row + 1 >= rows)) {
    return pw::MakeError("no catalogue row " + std::to_string(row));
  }
  auto made = Create(kind, row, mirrored);
  if (!made) return made.error();
  pw::Node* node = *made;
  const SceneData::Contents& r = Table(kind).Llist[row];
  Size(*node, r);
  node->SetLocalPosition({static_cast<float>(r.iXPosition), static_cast<float>(r.iYPosition), 0});
  if (kind == kKindSpeechBubble) SetUpBubbleText(*node, row, mirrored, "");
  const pw::Status drawn = Draw(*node, kind, row);
  LetAtlasPagesGo();
  if (!drawn) {
    node->Destroy();
    return drawn.error();
  }
  mirrors_[kind].push_back(mirrored);
  nodes_[kind].emplace_back(node);
  Finish(*node);
  Rename(kind);
  return node;
}

pw::Result<pw::Node*> SceneStage::LoadMultiItem(int kind, int row, int x, int y,
                                                std::string_view text) {
  if (kind < kKindEmoticon || kind > kKindFont) return pw::MakeError("not a catalogue kind");
  auto& flags = mirrors_[kind];
  // The caller appended this item's flag; a caller that did not gets "not mirrored".
  if (flags.size() <= nodes_[kind].size()) flags.resize(nodes_[kind].size() + 1, false);
  const bool mirrored = flags.back();
  auto fail = [&](pw::Error e) -> pw::Result<pw::Node*> {
    flags.resize(nodes_[kind].size());
    return e;
  };
  if (Table(kind).Llist.empty()) return fail(pw::MakeError("empty catalogue"));
  row = RowOrFallback(kind, row);
  auto made = Create(kind, row, mirrored);
  if (!made) return fail(made.error());
  pw::Node* node = *made;
  if (kind == kKindSpeechBubble) SetUpBubbleText(*node, row, mirrored, text);
  Size(*node, Table(kind).Llist[row]);
  node->SetLocalPosition({static_cast<float>(x), static_cast<float>(y), 0});
  if (pw::Status st = Draw(*node, kind, row); !st) {
    node->Destroy();
    return fail(st.error());
  }
  nodes_[kind].emplace_back(node);
  Finish(*node);
  return node;
}

pw::Result<pw::Node*> SceneStage::LoadAvatarPicture(std::shared_ptr<const pw::Sprite> picture,
                                                    std::string image_name, int x, int y,
                                                    std::string_view template_path) {
  auto& flags = mirrors_[kKindAvatar];
  const std::size_t n = nodes_[kKindAvatar].size();
  if (flags.size() <= n) flags.resize(n + 1, false);
  if (avatar_new_.size() <= n) avatar_new_.resize(n + 1, false);
  auto fail = [&](pw::Error e) -> pw::Result<pw::Node*> {
    flags.resize(n);
    avatar_new_.resize(n);
    return e;
  };
  if (!picture || !picture->texture) return fail(pw::MakeError("no avatar picture"));
  pw::Node* layer = layers_.GO_Avatar.get();
  if (!layer) return fail(pw::MakeError("the stage has no avatar layer"));
  auto made = templates_.Instantiate(template_path, *layer);
  if (!made) return fail(made.error());
  pw::Node* node = *made;
  node->set_tag(std::string(KindInfo(kKindAvatar).tag));
  node->SetLocalPosition({static_cast<float>(x), static_cast<float>(y), static_cast<float>(n)});
  node->set_scale({flags.back() ? -1.0f : 1.0f, 1, 1});
  auto named = std::make_shared<pw::Sprite>(*picture);
  named->name = image_name;
  if (auto* image = node->GetComponent<pw::Image>()) image->sprite = named;
  // The sizing rule: a new-style picture was measured in screen pixels. The size is the whole
  // picture's, of which a trimmed sprite holds the ink.
  const float w = picture->full_size.x;
  const float h = picture->full_size.y;
  pw::Vec2 size{w, h};
  if (avatar_new_.back()) {
    size = {std::trunc(options_.proportion.x * w), std::trunc(options_.proportion.y * h)};
  }
  node->set_size(size);
  if (options_.size_colliders) {
    if (auto* box = node->GetComponent<pw::BoxCollider>()) FitAvatarBox(*box, size);
  }
  node->AddComponent<PlacedItem>(kKindAvatar, -1, image_name);
  node->set_name(std::string(KindInfo(kKindAvatar).node_name) + std::to_string(n));
  nodes_[kKindAvatar].emplace_back(node);
  Finish(*node);
  return node;
}

pw::Result<pw::Node*> SceneStage::PlaceAvatar(std::shared_ptr<const pw::Sprite> picture,
                                              std::string image_name, bool new_style,
                                              bool mirrored) {
  if (IsFull(kKindAvatar)) return pw::MakeError("the stage holds the most avatars");
  AddMirror(kKindAvatar, mirrored);
  AddAvatarNew(new_style);
  auto placed = LoadAvatarPicture(std::move(picture), std::move(image_name), 0, 0,
                                  KindInfo(kKindAvatar).template_path);
  if (placed) Rename(kKindAvatar);
  return placed;
}

void SceneStage::Rename(int kind) {
  auto& list = nodes_[kind];
  for (std::size_t i = 0; i < list.size(); ++i) {
    pw::Node* node = list[i].get();
    if (!node) continue;
    node->set_name(std::string(KindInfo(kind).node_name) + std::to_string(i));
    bool shadow = false;
    if (kind == kKindEmoticon) {
      auto* image = node->GetComponent<pw::Image>();
      shadow = image && image->sprite && IsShadowEmoticonImage(image->sprite->name);
    }
    pw::Vec3 p = node->LocalPosition();
    p.z = static_cast<float>(
        DepthValue(kind, static_cast<int>(i), options_.max_avatars, options_.max_items, shadow));
    node->SetLocalPosition(p);
  }
}

void SceneStage::Clear(int kind) {
  std::vector<pw::NodeRef> doomed = std::move(nodes_[kind]);
  nodes_[kind].clear();
  mirrors_[kind].clear();
  if (kind == kKindAvatar) avatar_new_.clear();
  // Also strays carrying the tag in the stage's layers (a thing left in the drag layer).
  const std::string_view tag = KindInfo(kind).tag;
  for (const pw::NodeRef* layer :
       {&layers_.GO_Shadow, &layers_.GO_Avatar, &layers_.GO_Emoticon, &layers_.GO_Etc,
        &layers_.GO_Pet, &layers_.GO_SpeechBubble, &layers_.GO_Font, &layers_.GO_Drag}) {
    if (!*layer) continue;
    for (const auto& child : (*layer)->children())
      if (child->tag() == tag) doomed.emplace_back(child.get());
  }
  for (pw::NodeRef& n : doomed) {
    if (!n) continue;
    // The node itself goes at the end of the frame; it stops showing now and its pictures go now,
    // so that a stage built right after never holds the old things' pictures and the new ones
    // together.
    n->SetActive(false);
    DropPictures(*n);
    n->Destroy();
  }
  if (options_.release_unused) options_.release_unused();
}

void SceneStage::DropPictures(pw::Node& node) {
  if (auto* animator = node.GetComponent<pw::Animator>()) animator->Clear();
  if (auto* image = node.GetComponent<pw::Image>()) image->sprite.reset();
  if (auto* text = node.GetComponent<pw::Text>()) text->cache().texture.reset();
  for (const auto& child : node.children()) DropPictures(*child);
}

void SceneStage::InitMultiItems() {
  for (int kind = 0; kind < kKindCount; ++kind) Clear(kind);
}

void SceneStage::DeleteAllItems(int kind) {
  if (kind >= 0 && kind < kKindCount) Clear(kind);
}

bool SceneStage::RemoveItem(pw::Node& node) {
  const int kind = KindOf(node);
  if (kind < 0) return false;
  auto& list = nodes_[kind];
  const auto at = std::find_if(list.begin(), list.end(),
                               [&](const pw::NodeRef& n) { return n.get() == &node; });
  const auto i = at - list.begin();
  list.erase(at);
  auto& flags = mirrors_[kind];
  if (i < static_cast<std::ptrdiff_t>(flags.size())) flags.erase(flags.begin() + i);
  if (kind == kKindAvatar && i < static_cast<std::ptrdiff_t>(avatar_new_.size())) {
    avatar_new_.erase(avatar_new_.begin() + i);
  }
  node.Destroy();
  Rename(kind);
  return true;
}

}  // namespace pennywhim
