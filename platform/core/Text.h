#pragma once
// A basic text label: one font, a size in canvas units, a colour and an alignment inside the node's
// rectangle, wrapped at its width. The renderer rasterises it when something changes.
//
// Best fit (on unless turned off): a text that does not fit its rectangle at `font_size` is drawn
// at the largest smaller size, down to the floor, at which it does; it wraps onto more lines only
// where the rectangle is tall enough for them and never breaks inside a word to fit. So one
// caption serves every language: a long translation shrinks instead of spilling out.

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/Graphic.h"
#include "platform/core/TextRasterizer.h"
#include "platform/core/Texture.h"

namespace pw {

class Text : public Graphic {
 public:
  Text() : Graphic(GraphicKind::Text) { color = Color::Black(); }
  explicit Text(std::string text) : Text() { this->text = std::move(text); }

  std::string text;
  float font_size = 40;
  HAlign h_align = HAlign::Center;
  VAlign v_align = VAlign::Middle;
  bool wrap = true;
  int language = -1;  // language index for font choice; -1: the app's (Engine::SetTextLanguage)
  bool best_fit = true;
  float min_font_size = 0;  // the best fit's floor, canvas units; 0: kDefaultFloor of font_size
  // Which text of the app's tables this label shows ("" for none): the app fills the text in,
  // and layout checks find every label's texts through it.
  std::string key;

  static constexpr float kDefaultFloor = 0.5f;
  float FloorSize() const {
    return min_font_size > 0 ? std::min(min_font_size, font_size) : font_size * kDefaultFloor;
  }

  // Renderer cache: the bitmap of the last request.
  struct Cache {
    TextRequest request;
    // The rasterized text's ink only; `ink` is where that sits in the whole `full` box (pixels,
    // top-left origin), so the draw puts the same pixels where the whole box would.
    std::shared_ptr<Texture> texture;
    Vec2 ink;
    Vec2 full;
    bool failed = false;
    int fonts = 0;  // the renderer's fonts generation it was drawn with
  };
  Cache& cache() const { return cache_; }

 private:
  mutable Cache cache_;
};

}  // namespace pw
