#pragma once
// Finds the fonts for every language of the app and keeps them open.
//
// SDL_ttf has no font fallback, so the engine keeps a chain of faces per language and picks,
// for each grapheme cluster, the first face that provides all of its characters. Faces come
// from a bundled font folder first (mobile builds ship their fonts), then from fontconfig. A
// face that cannot be found or opened is left out silently: the chain moves on to the next.
//
// Main thread only: SDL_ttf fonts are not thread safe.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/Language.h"

typedef struct _TTF_Font TTF_Font;

namespace pw::text {

// The faces the chains are built from.
enum class FontRole : uint8_t {
  kDisplay,  // the app's friendly face for Latin and Cyrillic (Andika)
  kSans,     // a plain, wide-coverage sans (Noto Sans)
  kThai,
  kJapanese,  // the CJK faces: the same ideograph is drawn the way each region writes it
  kKorean,
  kSimplifiedChinese,
  kTraditionalChinese,
  kEmoji,
  kCount,
};

const char* FontRoleName(FontRole role);

struct FontFace {
  std::string path;
  int index = 0;  // face index inside a collection (.ttc)
  std::string family;
  bool fixed_size = false;  // bitmap-only face (colour emoji): drawn at its strike and scaled
  bool bundled = false;
};

struct FontMetrics {
  float ascent = 0;   // above the baseline, pixels
  float descent = 0;  // below the baseline, pixels (positive)
  float scale = 1;    // drawn size / native size; below 1 for fixed-size faces
};

class FontLibrary {
 public:
  struct Options {
    std::string bundled_dir;   // searched first; empty for none
    bool system_fonts = true;  // ask fontconfig
  };

  // Needs TTF_Init to have been called (the text engine does it).
  explicit FontLibrary(Options options);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Face ids to try, in order, for text shown in `language` (an app language index; others
  // behave as English). Never empty while any font was found.
  const std::vector<int>& Chain(int language);

  // Face id for a role, or -1 when no font for it was found.
  int RoleFace(FontRole role) const { return roles_[static_cast<int>(role)]; }
  const FontFace& Face(int id) const { return faces_[id]; }
  int FaceCount() const { return static_cast<int>(faces_.size()); }

  bool Provides(int face, char32_t cp);

  // A system face that provides `cp`, found through fontconfig and added after the chains'
  // faces; -1 when there is none. Cached, also when nothing was found.
  int FallbackFor(char32_t cp);

  // The face opened at `pixel_size` pixels per em (fixed-size faces at their own strike).
  // Pointers stay valid until more than kOpenFontLimit other sizes were opened since.
  TTF_Font* Open(int face, int pixel_size);
  FontMetrics Metrics(int face, int pixel_size);

  // Size of `utf8` shaped as one piece, in pixels at `pixel_size` (scaled for fixed-size
  // faces): its advance, and how far its ink reaches above the face's ascent (rise) and below
  // its descent (drop), as stacked accents on capitals do.
  struct Extent {
    float width = 0;
    float rise = 0;
    float drop = 0;
  };
  // Cached per face, size, script and text.
  Extent MeasureCached(int face, int pixel_size, const char* script_tag, const std::string& utf8);
  Extent Measure(int face, int pixel_size, const char* script_tag, const std::string& utf8);
  // Pixels (unscaled) SDL_ttf's drawing of `utf8` reaches above the ascent, from the glyph
  // boxes; SDL_ttf grows its surface by that much without saying so.
  static int EstimateRise(TTF_Font* font, const std::string& utf8, int surface_height);

  // Closes every open size of every face and forgets measured widths; faces reopen on their next
  // use. What a language no longer shown held (CJK faces at many sizes) goes back to the system.
  void CloseOpenFonts();
  // Looks again in the bundled folder for the roles that had no face (a font that arrived after
  // the start, as the web build's big fonts do) and rebuilds the chains; the faces found before
  // keep their ids. True when a role has a face now that had none.
  bool FindArrivedFonts();
  size_t open_font_count() const { return open_.size(); }

  static constexpr size_t kOpenFontLimit = 64;

 private:
  struct OpenFont {
    TTF_Font* font = nullptr;
    uint64_t last_use = 0;
  };

  int AddFace(FontFace face);
  int FindBundled(FontRole role);
  int FindSystem(FontRole role);
  bool Verify(int face, FontRole role);
  void BuildChains();

  Options options_;
  std::vector<FontFace> faces_;
  int roles_[static_cast<int>(FontRole::kCount)];
  std::vector<std::vector<int>> chains_;  // per language
  std::map<std::pair<int, int>, OpenFont> open_;
  uint64_t use_counter_ = 0;
  std::unordered_map<char32_t, int> fallback_;
  int fallback_faces_ = 0;
  std::unordered_map<std::string, Extent> widths_;
  struct FontconfigState;
  std::unique_ptr<FontconfigState> fontconfig_;
};

}  // namespace pw::text
