#pragma once
// The display tree's texts through the full text engine: fonts by coverage and language, shaping
// of every script, caret stops for text fields. The engine starts with it and falls back to the
// basic rasteriser only when the text engine cannot start (no SDL_ttf, no font at all).

#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/core/TextRasterizer.h"

namespace pw {
namespace text {
class TextEngine;
}

class EngineTextRasterizer : public TextRasterizer {
 public:
  // `bundled_font_dir`: fonts shipped with the app, searched before the system's.
  static Result<std::unique_ptr<EngineTextRasterizer>> Create(const std::string& bundled_font_dir);
  ~EngineTextRasterizer() override;

  Result<Bitmap> Rasterize(const TextRequest& request) override;
  std::optional<std::vector<CaretStop>> Carets(const TextRequest& request) override;
  std::optional<TextFit> Fit(const TextRequest& request) override;
  void ReleaseLanguagesOtherThan(int language) override;
  bool FindArrivedFonts() override;

  text::TextEngine& engine() { return *engine_; }

 private:
  explicit EngineTextRasterizer(std::unique_ptr<text::TextEngine> engine);
  std::unique_ptr<text::TextEngine> engine_;
};

// The text engine when it starts, else the basic rasteriser.
std::unique_ptr<TextRasterizer> MakeDefaultTextRasterizer(const std::string& bundled_font_dir);

}  // namespace pw
