/*
 * Asks fontconfig for the best match to a pattern and returns that font's file path. Each call
 * loads its own configuration and destroys it before returning, so nothing is cached between
 * calls.
 */
#include "platform/render/FontLocator.h"

#include <fontconfig/fontconfig.h>

namespace pw {

Result<std::filesystem::path> FontLocator::Find(const std::string& pattern) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return MakeError("fontconfig unavailable");
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  std::filesystem::path found;
  if (pat) {
    // Both substitutions must precede FcFontMatch, which expects a pattern already completed with
    // configured rules and defaults.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pat, &result);
    if (match) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        // The string belongs to the match, so it is copied into the path before the match is
        // destroyed.
        found = reinterpret_cast<const char*>(file);
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  if (found.empty()) return MakeError("no font matches '" + pattern + "'");
  return found;
}

}  // namespace pw
