/*
 * Joins font lookup, layout, drawing and a cache of finished bitmaps in one object. Render looks
 * for its key first and runs layout and drawing only on a miss, while Layout bypasses the cache.
 * Layout and renderer share one font library, so newly found fonts or closed faces also empty the
 * cache.
 */
#include "platform/text/TextEngine.h"

#include <SDL_ttf.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pw::text {

Result<std::unique_ptr<TextEngine>> TextEngine::Create(Options options) {
  if (TTF_Init() != 0) return MakeError(std::string("SDL_ttf did not start: ") + TTF_GetError());
  // From here the destructor balances TTF_Init, on the error return below too; a failed start
  // returns before an engine exists.
  std::unique_ptr<TextEngine> engine(new TextEngine(options));
  if (engine->fonts_->Chain(0).empty()) return MakeError("no usable font was found");
  return engine;
}

TextEngine::TextEngine(const Options& options)
    : fonts_(std::make_unique<FontLibrary>(
          FontLibrary::Options{options.bundled_font_dir, options.system_fonts})),
      layout_(*fonts_),
      renderer_(*fonts_),
      cache_(options.cache_bytes) {}

TextEngine::~TextEngine() {
  cache_.Clear();
  // Reset by hand, since members are destroyed after this body and the library would then outlive
  // TTF_Quit.
  fonts_.reset();
  TTF_Quit();
}

bool TextEngine::FindArrivedFonts() {
  if (!fonts_->FindArrivedFonts()) return false;
  cache_.Clear();
  return true;
}

void TextEngine::ReleaseLanguagesOtherThan(int language) {
  (void)language;  // every face reopens on demand, so all can go
  cache_.Clear();
  fonts_->CloseOpenFonts();
#if defined(__GLIBC__)
  // The faces' tables were many small blocks; without a trim glibc keeps them for later.
  malloc_trim(0);
#endif
}

TextLayout TextEngine::Layout(std::string_view text, const TextStyle& style, TextBox box) {
  return layout_.Layout(text, style, box);
}

std::shared_ptr<const RenderedText> TextEngine::Render(std::string_view text,
                                                       const TextStyle& style, TextBox box) {
  const std::string key = TextCache::Key(text, style, box);
  if (auto hit = cache_.Find(key)) return hit;
  auto rendered = std::make_shared<RenderedText>();
  rendered->layout = layout_.Layout(text, style, box);
  rendered->bitmap = renderer_.Render(rendered->layout, style.color);
  cache_.Insert(key, rendered);
  return rendered;
}

}  // namespace pw::text
