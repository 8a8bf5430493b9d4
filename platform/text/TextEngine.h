#pragma once
// The text engine: one object the display tree's Text component and the input field use.
//
//   auto engine = pw::text::TextEngine::Create({.bundled_font_dir = resources + "/Fonts"});
//   pw::text::TextStyle style{.language = iLanguage, .size = 40};
//   auto rendered = (*engine)->Render("Hi สวัสดี 你好 😀", style, {600, 200});
//   // rendered->bitmap: RGBA pixels to upload; rendered->layout: lines, caret, hit tests.
//
// Render() returns the cached bitmap while text, style and box stay the same, so calling it
// every frame costs a hash lookup. Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/LayoutEngine.h"
#include "platform/text/TextCache.h"
#include "platform/text/TextRenderer.h"

namespace pw::text {

class TextEngine {
 public:
  struct Options {
    std::string bundled_font_dir;  // fonts shipped with the app; searched before the system's
    bool system_fonts = true;      // look up fonts with fontconfig
    size_t cache_bytes = 32u << 20;
  };

  // Fails when SDL_ttf cannot start or no font at all was found.
  static Result<std::unique_ptr<TextEngine>> Create(Options options);
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // Layout only (measuring, caret and hit tests), not cached.
  TextLayout Layout(std::string_view text, const TextStyle& style, TextBox box = {});
  // Layout and bitmap, cached by text, style and box.
  std::shared_ptr<const RenderedText> Render(std::string_view text, const TextStyle& style,
                                             TextBox box = {});

  FontLibrary& fonts() { return *fonts_; }
  TextCache::Stats cache_stats() const { return cache_.stats(); }
  void ClearCache() { cache_.Clear(); }
  // Only `language` is shown from now on: drops the rendered texts and closes the open faces
  // (they reopen as the new language's texts need them), and hands freed memory back.
  void ReleaseLanguagesOtherThan(int language);
  // Picks up fonts that arrived after the start (FontLibrary::FindArrivedFonts); texts drawn
  // before are drawn again with them.
  // True when some were found.
  bool FindArrivedFonts();

 private:
  explicit TextEngine(const Options& options);

  std::unique_ptr<FontLibrary> fonts_;
  LayoutEngine layout_;
  TextRenderer renderer_;
  TextCache cache_;
};

}  // namespace pw::text
