/*
 * Switches the stage's backdrop between a catalogue background drawn on one lasting node and a
 * preset made from a template under the canvas. The two indices record the choice: applying one
 * kind sets its index and puts the other at -1. The background node is only hidden while a preset
 * shows, whereas a preset is destroyed when it is replaced. ApplySaved chooses between the two
 * paths and falls back to background 0.
 */
#include "scene/SceneBackground.h"

#include "catalog/ArtPaths.h"
#include "catalog/HtmlColor.h"
#include "catalog/ItemCodes.h"
#include "platform/animation/Animator.h"
#include "platform/core/Image.h"
#include "platform/resources/Resources.h"
#include "platform/screen/TemplateInstantiator.h"

namespace pennywhim {

namespace {

// The plain picture that a colour background tints.
constexpr const char* kPlainAtlas = "UI/UI";
constexpr const char* kPlainSprite = "138";

}  // namespace

SceneBackground::SceneBackground(pw::Resources& resources, pw::TemplateInstantiator& templates,
                                 const SceneData& backgrounds, pw::Node* GO_CanvasBackground,
                                 pw::Node* GO_Background)
    : resources_(resources),
      templates_(templates),
      backgrounds_(backgrounds),
      canvas_background_(GO_CanvasBackground),
      background_(GO_Background) {}

// The item code decides the look: a colour code tints the plain picture, an animated code goes to
// the Animator, and other codes load a still picture that is tiled.
pw::Status SceneBackground::ApplyBackground(int iClickedIndex) {
  if (!background_) return pw::MakeError("no background node");
  if (iClickedIndex < 0 || iClickedIndex >= background_count()) {
    return pw::MakeError("no background " + std::to_string(iClickedIndex));
  }
  const std::string& code = backgrounds_.Llist[iClickedIndex].sCode;
  auto* image = background_->GetComponent<pw::Image>();
  if (!image) image = &background_->AddComponent<pw::Image>();

  // Everything is loaded before the node changes, so a missing resource leaves the old look.
  std::shared_ptr<const pw::Sprite> sprite;
  pw::Color tint = pw::Color::White();
  pw::ImageMode mode = pw::ImageMode::Tiled;
  // Colour codes are sorted out first, so SceneCodeIsAnimated is asked only about codes that name
  // artwork.
  const bool animated = !IsColorCode(code) && SceneCodeIsAnimated(code);
  if (IsColorCode(code)) {
    auto plain = resources_.LoadSprite(kPlainAtlas, kPlainSprite);
    if (!plain) return plain.error();
    sprite = *plain;
    const Rgba8 c = ParseHtmlColor(code);
    tint = pw::Color::FromBytes(c.r, c.g, c.b, c.a);
    mode = pw::ImageMode::Filled;
  } else if (!animated) {
    auto picture = resources_.LoadSprite(SceneStillImage('G', code));
    if (!picture) return picture.error();
    sprite = *picture;
  }

  auto* animator = background_->GetComponent<pw::Animator>();
  if (animated) {
    if (!animator) animator = &background_->AddComponent<pw::Animator>();
    if (pw::Status st = animator->SetAnimation(SceneAnimation('G', code)); !st) return st;
    animator->SetEnabled(true);
  } else {
    // A leftover Animator is emptied and switched off before the still sprite is set; left
    // running, it could go on driving the same Image.
    if (animator) {
      animator->Clear();
      animator->SetEnabled(false);
    }
    image->sprite = std::move(sprite);
  }
  // Holds the last flat colour applied; pictures and animations use a white tint and leave it
  // unchanged.
  if (IsColorCode(code)) C_Background_ = tint;
  image->color = tint;
  image->mode = mode;
  image->fill_amount = 1;

  // Coming from a preset, the hidden background node is shown again and the preset's node
  // destroyed.
  if (iPresetIndex != -1) {
    background_->SetActive(true);
    if (preset_) preset_->Destroy();
    preset_ = pw::NodeRef();
    iPresetIndex = -1;
  }
  iBackgroundIndex = iClickedIndex;
  return pw::Status::Ok();
}

pw::Status SceneBackground::ApplyPreset(int iClickedIndex) {
  if (!canvas_background_) return pw::MakeError("no background canvas");
  const std::string path = PresetTemplate(iClickedIndex);
  if (iClickedIndex < 0) {
    return pw::MakeError("no preset " + std::to_string(iClickedIndex));
  }
  // The new preset is made before the old backdrop is touched, so a template that fails to load
  // leaves the stage unchanged.
  auto made = templates_.Instantiate(path, *canvas_background_);
  if (!made) return made.error();
  if (background_) background_->SetActive(false);
  if (preset_) preset_->Destroy();
  preset_ = pw::NodeRef(*made);
  // First child, so it is drawn behind its siblings.
  (void)(*made)->SetSiblingIndex(0);
  iPresetIndex = iClickedIndex;
  iBackgroundIndex = -1;
  return pw::Status::Ok();
}

bool SceneBackground::ApplySaved(int iPresetIndexSaved, int iBackgroundIndexSaved) {
  // A saved preset wins over a saved background: (2, 5) applies preset 2, (-1, 5) applies
  // background 5, and (-1, -1) becomes an error that leads to the fallback below.
  const pw::Status applied = iPresetIndexSaved != -1       ? ApplyPreset(iPresetIndexSaved)
                             : iBackgroundIndexSaved != -1 ? ApplyBackground(iBackgroundIndexSaved)
                                                           : pw::MakeError("nothing chosen");
  if (applied) return true;
  (void)ApplyBackground(0);
  return false;
}

}  // namespace pennywhim
