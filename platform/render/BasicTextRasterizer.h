#pragma once
// One font through SDL_ttf: wrapped lines aligned inside the box, coverage as alpha over the
// request's colour. Enough for labels until the full text engine takes over.

#include <filesystem>
#include <map>

#include "platform/core/TextRasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace pw {

class BasicTextRasterizer : public TextRasterizer {
 public:
  // `font_file` empty: the system's sans-serif font.
  explicit BasicTextRasterizer(std::filesystem::path font_file = {});
  ~BasicTextRasterizer() override;
  BasicTextRasterizer(const BasicTextRasterizer&) = delete;
  BasicTextRasterizer& operator=(const BasicTextRasterizer&) = delete;

  Result<Bitmap> Rasterize(const TextRequest& request) override;

 private:
  Result<TTF_Font*> FontOfSize(int pixels);

  std::filesystem::path font_file_;
  std::map<int, TTF_Font*> fonts_;
  bool ttf_ready_ = false;
};

}  // namespace pw
