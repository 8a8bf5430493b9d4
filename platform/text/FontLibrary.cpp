/*
 * Finds a font face for each role, trying bundled files before fontconfig, and orders the faces
 * into a fallback chain per language. Candidates from either source pass through AddFace, which
 * opens them as a test, and then Verify, which asks SDL_ttf for the role's probe characters. A
 * face id is an index into faces_, and the chains, the open-font cache and the width cache all
 * refer to faces by it. Handles come from Open, which may close the least recently used one, so a
 * handle must not be kept across calls that open other fonts.
 */
#include "platform/text/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#if PW_TEXT_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/text/Utf8.h"

namespace pw::text {
namespace {

struct RoleSpec {
  const char* family;      // fontconfig family wanted (nullptr: any)
  bool family_required;    // a different family is no substitute
  const char* lang;        // fontconfig language, or nullptr
  bool color;              // ask for a colour font
  char32_t probes[3];      // characters the face must provide (0 ends the list)
  const char* bundled[3];  // file names in the bundled folder (nullptr ends the list)
  int bundled_index;       // face index inside the first (collection) file name
};

// Probes make sure a substitute that fontconfig offers really serves the role.
constexpr RoleSpec kRoles[] = {
    {"Andika", true, nullptr, false, {'A', 0x1EBF, 0x0416}, {"Andika-Regular.ttf"}, 0},
    {"Noto Sans", false, "en", false, {'A', 0x1EBF, 0x0416}, {"NotoSans-Regular.ttf"}, 0},
    {"Noto Sans Thai", false, "th", false, {0x0E01, 0x0E48}, {"NotoSansThai-Regular.ttf"}, 0},
    {"Noto Sans CJK JP",
     false,
     "ja",
     false,
     {0x3042, 0x6F22},
     {"NotoSansCJK-Regular.ttc", "NotoSansCJKjp-Regular.otf", "NotoSansJP-Regular.otf"},
     0},
    {"Noto Sans CJK KR",
     false,
     "ko",
     false,
     {0xAC00, 0x6F22},
     {"NotoSansCJK-Regular.ttc", "NotoSansCJKkr-Regular.otf", "NotoSansKR-Regular.otf"},
     1},
    {"Noto Sans CJK SC",
     false,
     "zh-cn",
     false,
     {0x6C49, 0x4E2D},
     {"NotoSansCJK-Regular.ttc", "NotoSansCJKsc-Regular.otf", "NotoSansSC-Regular.otf"},
     2},
    {"Noto Sans CJK TC",
     false,
     "zh-tw",
     false,
     {0x6F22, 0x4E2D},
     {"NotoSansCJK-Regular.ttc", "NotoSansCJKtc-Regular.otf", "NotoSansTC-Regular.otf"},
     3},
    {"Noto Color Emoji", false, nullptr, true, {0x1F600}, {"NotoColorEmoji.ttf"}, 0},
};
// Rows are looked up by FontRole's numeric value, so they must stand in the enum's order; this
// check proves only that the count agrees.
static_assert(std::size(kRoles) == static_cast<size_t>(FontRole::kCount));

// Whether a face has a glyph does not depend on size, so probes of a face share one small handle.
constexpr int kProbeSize = 16;
constexpr size_t kWidthCacheLimit = 1 << 16;
constexpr int kFallbackLimit = 16;

// How CBDT strikes relate their line height to their em: Noto Color Emoji has 109 ppem
// strikes with 128 px lines.
constexpr float kFixedLineToEm = 128.0f / 109.0f;
// Emoji advance about 1.25 em in the scalable Noto emoji; a fixed strike is scaled to that.
constexpr float kEmojiAdvanceEm = 1.25f;

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes of non-ASCII names can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

const char* FontRoleName(FontRole role) {
  static const char* const kNames[] = {
      "display", "sans", "thai", "japanese", "korean", "simplified-chinese", "traditional-chinese",
      "emoji"};
  return kNames[static_cast<int>(role)];
}

#if PW_TEXT_FONTCONFIG
struct FontLibrary::FontconfigState {
  FcConfig* config = nullptr;
  ~FontconfigState() {
    if (config) FcConfigDestroy(config);
  }

  // The best match for a pattern, or nothing when the match lacks a probe character.
  bool Match(const char* family, const char* lang, bool color, const char32_t* probes,
             size_t probe_count, FontFace& out) {
    FcPattern* pattern = FcPatternCreate();
    if (family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (lang) {
      FcLangSet* langs = FcLangSetCreate();
      FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang));
      FcPatternAddLangSet(pattern, FC_LANG, langs);
      FcLangSetDestroy(langs);
    }
    // The charset only steers the choice: FcFontMatch returns the closest font it has, so the
    // probes are tested again on the result below.
    FcCharSet* wanted = FcCharSetCreate();
    for (size_t i = 0; i < probe_count; ++i) FcCharSetAddChar(wanted, probes[i]);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    if (color) FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    // Both substitutions have to run before FcFontMatch, which expects a pattern with the
    // configuration's rules and the defaults filled in.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool ok = true;
    FcChar8* file = nullptr;
    FcChar8* found_family = nullptr;
    FcCharSet* charset = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) ok = false;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetString(match, FC_FAMILY, 0, &found_family);
    // A match that reports no charset is let through here; the callers then ask the opened face
    // itself through Provides.
    if (ok && FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch) {
      for (size_t i = 0; i < probe_count; ++i) {
        if (!FcCharSetHasChar(charset, probes[i])) ok = false;
      }
    }
    if (ok) {
      // The strings belong to the match, so they are copied out before it is destroyed.
      out.path = reinterpret_cast<const char*>(file);
      out.index = index;
      out.family = found_family ? reinterpret_cast<const char*>(found_family) : "";
    }
    FcPatternDestroy(match);
    return ok;
  }
};
#else
// Builds without fontconfig (mobile) use their bundled fonts only.
struct FontLibrary::FontconfigState {
  bool Match(const char*, const char*, bool, const char32_t*, size_t, FontFace&) { return false; }
};
#endif

FontLibrary::FontLibrary(Options options) : options_(std::move(options)) {
  std::fill(std::begin(roles_), std::end(roles_), -1);
  if (options_.system_fonts) {
#if PW_TEXT_FONTCONFIG
    fontconfig_ = std::make_unique<FontconfigState>();
    fontconfig_->config = FcInitLoadConfigAndFonts();
    // A null pointer stands for "no system fonts"; FindSystem and FallbackFor test it before each
    // use.
    if (!fontconfig_->config) fontconfig_.reset();
#endif
  }
  for (int r = 0; r < static_cast<int>(FontRole::kCount); ++r) {
    const FontRole role = static_cast<FontRole>(r);
    int face = FindBundled(role);
    if (face < 0) face = FindSystem(role);
    roles_[r] = face;
  }
  BuildChains();
}

FontLibrary::~FontLibrary() { CloseOpenFonts(); }

// Retries only the bundled folder, and only for roles still at -1: a role already served by a
// system font keeps it. Chains are rebuilt only when a role was filled.
bool FontLibrary::FindArrivedFonts() {
  bool found = false;
  for (int r = 0; r < static_cast<int>(FontRole::kCount); ++r) {
    if (roles_[r] >= 0) continue;
    roles_[r] = FindBundled(static_cast<FontRole>(r));
    found = found || roles_[r] >= 0;
  }
  if (found) {
    // A character no face had may have one now.
    fallback_.clear();
    BuildChains();
  }
  return found;
}

// Drops handles and measured widths but keeps faces, roles and chains, so the next Open simply
// loads a font again. SDL_ttf must still be initialised here, and therefore also when the
// destructor runs.
void FontLibrary::CloseOpenFonts() {
  for (auto& [key, open] : open_) TTF_CloseFont(open.font);
  open_.clear();
  widths_.clear();
}

int FontLibrary::AddFace(FontFace face) {
  // A file already known keeps its id. The index counts too: faces 0 and 1 of one collection file
  // are two separate entries.
  for (size_t i = 0; i < faces_.size(); ++i) {
    if (faces_[i].path == face.path && faces_[i].index == face.index) return static_cast<int>(i);
  }
  faces_.push_back(std::move(face));
  const int id = static_cast<int>(faces_.size()) - 1;
  // Bitmap-only faces ignore the requested size: SDL_ttf takes it as a strike number.
  TTF_Font* small = Open(id, 12);
  TTF_Font* large = Open(id, 48);
  if (!small || !large) {
    // Unreadable file: forget it, so the chain moves on to the next face.
    for (auto it = open_.begin(); it != open_.end();) {
      if (it->first.first == id) {
        TTF_CloseFont(it->second.font);
        it = open_.erase(it);
      } else {
        ++it;
      }
    }
    // The next face added will get this same id, so handles cached under it had to be closed
    // first.
    faces_.pop_back();
    return -1;
  }
  // Equal heights at 12 and 48 mean that the size had no effect, which marks a bitmap-only face.
  // From then on Open and Metrics treat it differently.
  faces_[id].fixed_size = TTF_FontHeight(small) == TTF_FontHeight(large);
  if (faces_[id].family.empty()) {
    const char* family = TTF_FontFaceFamilyName(small);
    faces_[id].family = family ? family : "";
  }
  return id;
}

bool FontLibrary::Verify(int face, FontRole role) {
  const RoleSpec& wanted = kRoles[static_cast<int>(role)];
  for (char32_t probe : wanted.probes) {
    if (probe && !Provides(face, probe)) return false;
  }
  // The probes alone are not enough for such a role: another family may hold 'A', U+1EBF and
  // U+0416 as well, yet must not stand in for Andika.
  if (wanted.family_required && Lower(faces_[face].family) != Lower(wanted.family)) return false;
  return true;
}

int FontLibrary::FindBundled(FontRole role) {
  if (options_.bundled_dir.empty()) return -1;
  const RoleSpec& wanted = kRoles[static_cast<int>(role)];
  for (int i = 0; i < 3 && wanted.bundled[i]; ++i) {
    const std::filesystem::path path =
        std::filesystem::path(options_.bundled_dir) / wanted.bundled[i];
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    FontFace face;
    face.path = path.string();
    // Only the first name may be a collection. Korean tries index 1 of NotoSansCJK-Regular.ttc,
    // then index 0 of each single-font file.
    face.index = i == 0 ? wanted.bundled_index : 0;
    face.bundled = true;
    const int id = AddFace(face);
    if (id >= 0 && Verify(id, role)) return id;
  }
  return -1;
}

int FontLibrary::FindSystem(FontRole role) {
  if (!fontconfig_) return -1;
  const RoleSpec& wanted = kRoles[static_cast<int>(role)];
  char32_t probes[3];
  size_t count = 0;
  for (char32_t p : wanted.probes) {
    // Unused slots are left out, or fontconfig would be asked for U+0000: the Thai row passes two
    // probes, not three.
    if (p) probes[count++] = p;
  }
  FontFace face;
  if (!fontconfig_->Match(wanted.family, wanted.lang, wanted.color, probes, count, face)) return -1;
  const int id = AddFace(face);
  if (id < 0 || !Verify(id, role)) return -1;
  return id;
}

void FontLibrary::BuildChains() {
  using R = FontRole;
  chains_.assign(kLanguageCount, {});
  for (int index = 0; index < kLanguageCount; ++index) {
    // Chinese, Japanese and Korean share Han code points, so the first CJK face in a chain decides
    // which regional glyph shapes appear. These languages therefore put their own face ahead of
    // the others.
    std::vector<R> order;
    switch (static_cast<Language>(index)) {
      case Language::kJapanese:
        order = {R::kJapanese, R::kDisplay, R::kSans, R::kThai, R::kEmoji};
        break;
      case Language::kKorean:
        order = {R::kKorean, R::kDisplay, R::kSans, R::kThai, R::kEmoji};
        break;
      case Language::kSimplifiedChinese:
        order = {R::kSimplifiedChinese, R::kDisplay, R::kSans, R::kThai, R::kEmoji};
        break;
      case Language::kTraditionalChinese:
        order = {R::kTraditionalChinese, R::kDisplay, R::kSans, R::kThai, R::kEmoji};
        break;
      case Language::kThai:
        order = {R::kThai, R::kDisplay, R::kSans, R::kJapanese, R::kEmoji};
        break;
      default:
        order = {R::kDisplay, R::kSans, R::kJapanese, R::kThai, R::kEmoji};
        break;
    }
    // Any CJK face beats none when the preferred one is missing.
    for (R extra : {R::kJapanese, R::kSimplifiedChinese, R::kTraditionalChinese, R::kKorean}) {
      order.push_back(extra);
    }
    std::vector<int>& chain = chains_[index];
    for (R role : order) {
      const int face = RoleFace(role);
      // Roles without a face are skipped and repeats dropped: Korean comes first in its own order
      // and again among the extras, but enters the chain once, at its earliest place.
      if (face >= 0 && std::find(chain.begin(), chain.end(), face) == chain.end()) {
        chain.push_back(face);
      }
    }
  }
}

// The reference holds until BuildChains runs again, as it does when FindArrivedFonts fills a role.
const std::vector<int>& FontLibrary::Chain(int language) {
  return chains_[static_cast<int>(LanguageFromIndex(language))];
}

bool FontLibrary::Provides(int face, char32_t cp) {
  if (face < 0 || face >= FaceCount()) return false;
  TTF_Font* font = Open(face, kProbeSize);
  return font && TTF_GlyphIsProvided32(font, cp) != 0;
}

int FontLibrary::FallbackFor(char32_t cp) {
  if (auto it = fallback_.find(cp); it != fallback_.end()) return it->second;
  int result = -1;
  // The limit counts characters resolved here. Once 16 are reached, new characters get -1 without
  // a search.
  if (fontconfig_ && fallback_faces_ < kFallbackLimit) {
    FontFace face;
    if (fontconfig_->Match(nullptr, nullptr, false, &cp, 1, face)) {
      const int id = AddFace(face);
      if (id >= 0 && Provides(id, cp)) {
        result = id;
        ++fallback_faces_;
      }
    }
  }
  // Failures are remembered as well, so a character no font has costs one search until
  // FindArrivedFonts clears the map.
  fallback_.emplace(cp, result);
  return result;
}

TTF_Font* FontLibrary::Open(int face, int pixel_size) {
  if (face < 0 || face >= FaceCount()) return nullptr;
  pixel_size = std::clamp(pixel_size, 1, 1000);
  // Must follow the clamp, which would turn 0 into 1. All requested sizes of a fixed face thus
  // share strike 0 and one cache entry.
  if (faces_[face].fixed_size) pixel_size = 0;
  const auto key = std::make_pair(face, pixel_size);
  if (auto it = open_.find(key); it != open_.end()) {
    it->second.last_use = ++use_counter_;
    return it->second.font;
  }
  // Makes room before loading by closing the handle with the smallest last_use; cache hits renew
  // that number.
  if (open_.size() >= kOpenFontLimit) {
    auto oldest = std::min_element(open_.begin(), open_.end(), [](const auto& a, const auto& b) {
      return a.second.last_use < b.second.last_use;
    });
    TTF_CloseFont(oldest->second.font);
    open_.erase(oldest);
  }
  const FontFace& f = faces_[face];
  TTF_Font* font = TTF_OpenFontIndex(f.path.c_str(), pixel_size, f.index);
  if (!font) return nullptr;
  TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
  open_[key] = OpenFont{font, ++use_counter_};
  return font;
}

FontMetrics FontLibrary::Metrics(int face, int pixel_size) {
  FontMetrics m;
  TTF_Font* font = Open(face, pixel_size);
  if (!font) return m;
  if (faces_[face].fixed_size) {
    // A strike with 128 px lines gives an em of 128 / (128 / 109) = 109, so a request for 32 px is
    // scaled by 32 / 109, about 0.29.
    const float native_em = static_cast<float>(TTF_FontHeight(font)) / kFixedLineToEm;
    m.scale = native_em > 0 ? static_cast<float>(pixel_size) / native_em : 1.0f;
    int advance = 0;
    if (TTF_GlyphIsProvided32(font, 0x1F600) &&
        TTF_GlyphMetrics32(font, 0x1F600, nullptr, nullptr, nullptr, nullptr, &advance) == 0 &&
        advance > 0) {
      // Replaces the estimate from the line height when the advance is known: 32 px with an
      // advance of 136 gives 1.25 * 32 / 136, about 0.29.
      m.scale = kEmojiAdvanceEm * static_cast<float>(pixel_size) / static_cast<float>(advance);
    }
  }
  m.ascent = static_cast<float>(TTF_FontAscent(font)) * m.scale;
  // SDL_ttf reports the descent as a negative number; callers get it as a positive depth below the
  // baseline.
  m.descent = static_cast<float>(-TTF_FontDescent(font)) * m.scale;
  return m;
}

// Estimates how far the ink stands above the font's ascent. It looks at single glyphs rather than
// their shaped positions, so the result is capped by the surface's extra height: ascent 20 and a
// glyph top of 24 give 4, but only 2 when the surface is 30 high and the font 28.
int FontLibrary::EstimateRise(TTF_Font* font, const std::string& utf8, int surface_height) {
  const int ascent = TTF_FontAscent(font);
  int rise = 0;
  for (size_t at = 0; at < utf8.size();) {
    const DecodedCodePoint d = DecodeUtf8(utf8, at);
    at += d.length;
    int maxy = 0;
    if (TTF_GlyphMetrics32(font, d.code_point, nullptr, nullptr, nullptr, &maxy, nullptr) == 0) {
      rise = std::max(rise, maxy - ascent);
    }
  }
  return std::clamp(rise, 0, std::max(0, surface_height - TTF_FontHeight(font)));
}

FontLibrary::Extent FontLibrary::Measure(int face, int pixel_size, const char* script_tag,
                                         const std::string& utf8) {
  Extent e;
  TTF_Font* font = Open(face, pixel_size);
  if (!font || utf8.empty()) return e;
  // The handle is shared and keeps its last script, so the tag is set again before each
  // measurement.
  TTF_SetFontScriptName(font, script_tag);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return e;
  // Metrics asks Open for the same face and size, which finds the cached entry, so font stays
  // valid.
  const float scale = faces_[face].fixed_size ? Metrics(face, pixel_size).scale : 1.0f;
  const int rise = EstimateRise(font, utf8, h);
  // Extra height not explained by the rise lies below: a surface of 34, a font height of 28 and a
  // rise of 4 leave 2.
  const int drop = std::max(0, h - TTF_FontHeight(font) - rise);
  e.width = static_cast<float>(w) * scale;
  e.rise = static_cast<float>(rise) * scale;
  e.drop = static_cast<float>(drop) * scale;
  return e;
}

FontLibrary::Extent FontLibrary::MeasureCached(int face, int pixel_size, const char* script_tag,
                                               const std::string& utf8) {
  std::string key;
  key.reserve(utf8.size() + 16);
  key.append(std::to_string(face)).push_back('/');
  key.append(std::to_string(pixel_size)).push_back('/');
  // Reads exactly four characters, so script_tag must have at least that many. The text goes last,
  // where slashes inside it cannot be confused with the separators.
  key.append(script_tag, 4).push_back('/');
  key.append(utf8);
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  // A full cache is emptied at once; extents are returned by value, so callers hold nothing that
  // this invalidates.
  if (widths_.size() >= kWidthCacheLimit) widths_.clear();
  const Extent e = Measure(face, pixel_size, script_tag, utf8);
  widths_.emplace(std::move(key), e);
  return e;
}

}  // namespace pw::text
