#pragma once
// A stage of placed things: avatars, emoticons, etc items, pets, speech bubbles and fonts, each
// kind in its own layer node, with one list of nodes and one list of mirror flags per kind
// (avatars also a list of new-style flags), named and depth-ordered by list position. The scene
// composer drives one with the finger; the save/load window and the movie player rebuild saved
// scenes on one (RebuildStage). It is not a component: whoever owns the layer nodes owns it.
//
// Invariant: for every kind the node list and the mirror list have the same length and are
// index-aligned (for avatars the new-style list too), whatever the input; an item that cannot
// be built leaves no entry anywhere.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogTables.h"
#include "catalog/ItemCodes.h"
#include "platform/base/Result.h"
#include "platform/core/Geometry.h"
#include "platform/core/Node.h"
#include "platform/core/Sprite.h"
#include "scene/StageKind.h"

namespace pw {
class Resources;
class SpriteAtlas;
class TemplateInstantiator;
}  // namespace pw

namespace pennywhim {

struct StageLayers {
  pw::NodeRef GO_Shadow, GO_Avatar, GO_Emoticon, GO_Etc, GO_Pet, GO_SpeechBubble, GO_Font;
  pw::NodeRef GO_Drag;  // where a grabbed thing hangs; may be empty on a stage nobody drags on
};

struct StageOptions {
  int max_avatars = 20;       // iMaxAvatarCount
  int max_items = 100;        // iMaxItemCount, per kind
  pw::Vec2 proportion{1, 1};  // V_Proportion: canvas units per screen pixel
  // Sizes touch boxes from the catalogue (a stage for the finger); a playback stage keeps the
  // templates' boxes.
  bool size_colliders = true;
  // Frees the drawing device's copies of pictures nothing shows any more; called once cleared
  // things have let theirs go (the screen's renderer collects; may be empty).
  std::function<void()> release_unused;
};

// Typing into a bubble stops where its text would leave the bubble's text box, as laid out at
// its font size (the field measures it), so a script of narrow letters (Thai, Latin) gets as many
// as the box shows and CJK no more. This many letters (grapheme clusters) for a box of w x h
// canvas units at `font_size` is the most any text could take there: letters a quarter of the
// font size wide (i, l) on lines of 1.25 font sizes. It bounds what a paste costs to measure and
// stops typing where nothing can measure the text.
int BubbleTextLimit(float box_width, float box_height, float font_size);

class SceneStage {
 public:
  using Catalogues = std::array<SceneData, kSceneTableCount>;

  SceneStage(pw::Resources& resources, pw::TemplateInstantiator& templates,
             const Catalogues& catalogues, StageLayers layers, StageOptions options = {});
  ~SceneStage();
  SceneStage(const SceneStage&) = delete;
  SceneStage& operator=(const SceneStage&) = delete;

  // Called for every thing built, after it is sized and drawn: the composer adds its pointer
  // handlers here.
  std::function<void(pw::Node&)> wire_item;

  const StageOptions& options() const { return options_; }
  const StageLayers& layers() const { return layers_; }
  const Catalogues& catalogues() const { return catalogues_; }
  const SceneData& Table(int kind) const { return catalogues_[kind - 1]; }

  // The lists (L_Avatar ... L_Font, L_MAvatar ... L_MFont, L_AvatarNew).
  const std::vector<pw::NodeRef>& Nodes(int kind) const { return nodes_[kind]; }
  const std::vector<bool>& Mirrors(int kind) const { return mirrors_[kind]; }
  const std::vector<bool>& AvatarNew() const { return avatar_new_; }
  int Count(int kind) const { return static_cast<int>(nodes_[kind].size()); }
  bool IsFull(int kind) const;
  // Flags at a position; false past the end.
  bool MirrorAt(int kind, int i) const;
  bool AvatarNewAt(int i) const;

  // The appenders the rebuild sequence calls before each LoadAvatar / LoadMultiItem.
  void AddMirror(int kind, bool mirrored) { mirrors_[kind].push_back(mirrored); }
  void AddAvatarNew(bool new_style) { avatar_new_.push_back(new_style); }

  // A pick from the picker: catalogue position `position` of kind 1..5 (speech bubbles: button
  // `position`, rows 2k and 2k + 1), placed at the row's position, mirrored or not; then the
  // kind is renamed. Refused (nothing changes) when the kind is full or the row is missing.
  pw::Result<pw::Node*> PlacePicked(int kind, int position, bool mirrored);

  // One non-avatar thing of a saved scene at catalogue row `row`, at (x, y), with a bubble's
  // text; its mirror flag is the one the caller appended last. A row that is out of the table
  // (or the text row of a bubble) builds row 0. On failure the appended flag is taken back.
  pw::Result<pw::Node*> LoadMultiItem(int kind, int row, int x, int y, std::string_view text);

  // An avatar showing `picture` (named `image_name`) at (x, y), from `template_path`; its
  // mirror and new-style flags are the ones appended last. The image sizing rule applies.
  pw::Result<pw::Node*> LoadAvatarPicture(std::shared_ptr<const pw::Sprite> picture,
                                          std::string image_name, int x, int y,
                                          std::string_view template_path = kLoadAvatarTemplate);
  // A picked avatar from the strip: appends its flags, places it at the layer's origin and
  // renames the avatars. Refused when the stage holds the most avatars.
  pw::Result<pw::Node*> PlaceAvatar(std::shared_ptr<const pw::Sprite> picture,
                                    std::string image_name, bool new_style, bool mirrored);

  // Names "Image_<Kind>" + i and depth values for every position of the kind's list.
  void Rename(int kind);

  // Removes every thing of every kind / of one kind (nodes and list entries).
  void InitMultiItems();
  void DeleteAllItems(int kind);
  // Removes one placed thing: its kind comes from its tag, its position in the list from the
  // node itself; node and list entries go together. False when the node is not on this stage.
  bool RemoveItem(pw::Node& node);

  // The layer a thing of this stage belongs in (by its tag; emoticons by their picture: shadow
  // emoticons in GO_Shadow); null for other nodes.
  pw::Node* LayerFor(const pw::Node& node) const;
  // The kind of a thing on this stage, from its tag; -1 for other nodes.
  int KindOf(const pw::Node& node) const;
  // The item code a saved scene stores for a thing (its catalogue code), empty for none.
  static std::string CodeOf(const pw::Node& node);
  // The text of a speech bubble's field, empty for other things.
  static std::string BubbleText(const pw::Node& node);

  // Loads the art of these catalogue things ({kind, row} as a rebuild reads them) all at once,
  // their pictures decoded side by side, so that placing them finds it loaded.
  void PreloadArt(std::span<const std::pair<int, int>> kind_rows);

  // A still thing shows its own cut of its atlas sprite (a bubble: of its picture, trimmed to its
  // ink), shared by every thing showing the same one, so the device holds the pictures in use,
  // not the atlases' pages; a cut is decoded from the rows of its page it covers, and no page is
  // held whole. A rebuild holds the cuts
  // shown so far (the next scene may show them again) and, once built, lets go of those unused and
  // of the pages' pixels.
  void HoldStillCuts();
  void LetAtlasPagesGo();

  // The still-item atlas of a letter (B, C, D, F), loaded on first use; its pages decode only
  // when read.
  pw::Result<std::shared_ptr<const pw::SpriteAtlas>> Atlas(char letter);

 private:
  pw::Node* Layer(int kind, bool shadow) const;
  // Valid catalogue row for a rebuild, or 0.
  int RowOrFallback(int kind, int row) const;
  pw::Result<pw::Node*> Create(int kind, int row, bool mirrored);
  void Size(pw::Node& node, const SceneData::Contents& row) const;
  void SetUpBubbleText(pw::Node& node, int row, bool mirrored, std::string_view text) const;
  pw::Status Draw(pw::Node& node, int kind, int row);
  void Finish(pw::Node& node);
  void Clear(int kind);
  static void DropPictures(pw::Node& node);
  // The shared cut of the still sprite of catalogue row `row` of `letter`'s atlas.
  pw::Result<std::shared_ptr<const pw::Sprite>> StillCut(char letter, int row);
  const pw::Bitmap* PagePixels(const std::shared_ptr<pw::Texture>& page);
  // Lets the pages decoded for cutting go and forgets cuts nothing shows any more.
  void ReleaseSources();
  // The shared cut of a bubble picture (file `path`, item code `code`) to its ink.
  pw::Result<std::shared_ptr<const pw::Sprite>> BubbleCut(const std::string& path,
                                                          const std::string& code);

  pw::Resources& resources_;
  pw::TemplateInstantiator& templates_;
  Catalogues catalogues_;
  StageLayers layers_;
  StageOptions options_;
  std::array<std::vector<pw::NodeRef>, kKindCount> nodes_;
  std::array<std::vector<bool>, kKindCount> mirrors_;
  std::vector<bool> avatar_new_;
  std::array<std::shared_ptr<const pw::SpriteAtlas>, kKindCount> atlases_;
  std::map<std::string, std::weak_ptr<const pw::Sprite>, std::less<>> cuts_;
  std::vector<std::shared_ptr<const pw::Sprite>> held_cuts_;
  // Pages and bubble pictures decoded whole for cuts not decoded ahead, until LetAtlasPagesGo.
  std::map<const pw::Texture*, pw::Bitmap> pages_;
  std::vector<std::shared_ptr<pw::Texture>> bubble_pictures_;
  // While PreloadArt makes its cuts: of the parts and ink decoded ahead.
  bool cutting_ahead_ = false;
};

}  // namespace pennywhim
