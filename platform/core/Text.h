#pragma once
// A basic text label: one font, a size in canvas units, a colour and an alignment inside the node's
// rectangle, wrapped at its width. The renderer rasterises it when something changes.

#include <memory>
#include <string>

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

  // Renderer cache: the bitmap of the last request.
  struct Cache {
    TextRequest request;
    std::shared_ptr<Texture> texture;
    bool failed = false;
  };
  Cache& cache() const { return cache_; }

 private:
  mutable Cache cache_;
};

}  // namespace pw
