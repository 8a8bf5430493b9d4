#pragma once
// What the stage shows behind the placed things: one background of the background catalogue (a
// flat colour, a tiled picture or a tiled animation) or one preset theme, a whole backdrop made
// from its template. Exactly one is active; the saved scene records which.

#include <string>

#include "catalog/CatalogTables.h"
#include "platform/base/Result.h"
#include "platform/core/Color.h"
#include "platform/core/Node.h"

namespace pw {
class Resources;
class TemplateInstantiator;
}  // namespace pw

namespace pennywhim {

class SceneBackground {
 public:
  // `backgrounds` is the background catalogue (letter G); `GO_CanvasBackground` receives the
  // presets, `GO_Background` carries the Image (and, for animations, the Animator).
  SceneBackground(pw::Resources& resources, pw::TemplateInstantiator& templates,
                  const SceneData& backgrounds, pw::Node* GO_CanvasBackground,
                  pw::Node* GO_Background);

  // Each either applies completely or fails and leaves the stage as it was.
  pw::Status ApplyBackground(int iClickedIndex);
  pw::Status ApplyPreset(int iClickedIndex);
  // A choice read from a saved scene: the preset when it is not -1, else the background. A
  // choice that cannot be shown (both -1, a position past the catalogue, a missing theme) shows
  // background 0, so the stage never stays without a backdrop. Returns false when it fell back.
  bool ApplySaved(int iPresetIndex, int iBackgroundIndex);

  int GetPresetIndex() const { return iPresetIndex; }
  int GetBackgroundIndex() const { return iBackgroundIndex; }
  pw::Node* GO_Preset() const { return preset_.get(); }
  pw::Node* GO_Background() const { return background_.get(); }
  const pw::Color& C_Background() const { return C_Background_; }
  int background_count() const { return static_cast<int>(backgrounds_.Llist.size()); }

 private:
  pw::Resources& resources_;
  pw::TemplateInstantiator& templates_;
  const SceneData& backgrounds_;
  pw::NodeRef canvas_background_, background_, preset_;
  int iPresetIndex = -1;
  int iBackgroundIndex = 0;
  pw::Color C_Background_ = pw::Color::White();
};

}  // namespace pennywhim
