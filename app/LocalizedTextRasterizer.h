#pragma once
// Draws the display tree's texts with the multi-script text engine, so every language's texts
// (Thai, CJK, Cyrillic, Vietnamese) come out in fitting fonts. The language index picks the
// font order (and the CJK face); it is asked for at each rasterisation.

#include <functional>
#include <memory>

#include "platform/core/TextRasterizer.h"
#include "platform/text/TextEngine.h"

namespace pennywhim {

class LocalizedTextRasterizer : public pw::TextRasterizer {
 public:
  static pw::Result<std::unique_ptr<LocalizedTextRasterizer>> Create(std::function<int()> language);

  pw::Result<pw::Bitmap> Rasterize(const pw::TextRequest& request) override;

 private:
  LocalizedTextRasterizer(std::unique_ptr<pw::text::TextEngine> engine,
                          std::function<int()> language)
      : engine_(std::move(engine)), language_(std::move(language)) {}

  std::unique_ptr<pw::text::TextEngine> engine_;
  std::function<int()> language_;
};

}  // namespace pennywhim
