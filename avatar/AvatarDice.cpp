/*
 * Rolls a random but matching avatar as a plain record, without touching the rig or the avatar now
 * worn. RollAvatar draws the face, hair, outfit, accessories and colours in turn from the loaded
 * catalogues, and OnClickDice hands the finished record to DressAs. Hand-picked code lists steer
 * the hair and the bottoms, and they are checked against the item tables before a draw. All chance
 * comes from the caller's generator, so adding, dropping or moving a draw changes what a given
 * seed yields from there on.
 */
#include "avatar/AvatarDice.h"

#include <algorithm>
#include <array>
#include <string>

#include "avatar/AvatarCategories.h"
#include "avatar/AvatarLook.h"
#include "avatar/AvatarRecord.h"
#include "catalog/ItemCodes.h"

namespace pennywhim {
namespace {

// Calm bottoms go with any top; the bright ones only with calm tops.
constexpr std::array<std::string_view, 9> kCalmBottoms = {"L000", "L001", "L002", "L006", "L010",
                                                          "M001", "M004", "M007", "M011"};
constexpr std::array<std::string_view, 8> kCalmTops = {"I005U", "I006D", "I007D", "I011U",
                                                       "K001D", "K006D", "K008D", "I003D"};
// Hair colours a child meets every day (grey and the bright ones come one throw in four).
constexpr std::array<int, 9> kNaturalHair = {0, 1, 2, 3, 4, 5, 6, 7, 15};

bool Chance(std::mt19937& rng, double p) { return std::bernoulli_distribution(p)(rng); }

// Gives an index from 0 to n - 1. For n of 0 or 1 it returns 0 without drawing, so a caller that
// indexes a list must rule out an empty one first.
int Uniform(std::mt19937& rng, int n) {
  return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng);
}

bool InTable(const AvatarData& table, std::string_view code) {
  return std::any_of(table.Llist.begin(), table.Llist.end(),
                     [&](const AvatarData::Contents& c) { return c.sCode == code; });
}

// One of `codes` that the table holds, or empty.
std::string OneOf(const AvatarData& table, std::span<const std::string_view> codes,
                  std::mt19937& rng) {
  // Filtering before the draw keeps the odds even among the codes the table really holds. An empty
  // result leaves the fallback to the caller: OrNone for hair, AnyOf for bottoms.
  std::vector<std::string_view> there;
  for (std::string_view c : codes) {
    if (InTable(table, c)) there.push_back(c);
  }
  if (there.empty()) return {};
  return std::string(there[static_cast<std::size_t>(Uniform(rng, static_cast<int>(there.size())))]);
}

std::string AnyOf(const AvatarData& table, std::mt19937& rng) {
  if (table.Llist.empty()) return {};
  return table.Llist[static_cast<std::size_t>(Uniform(rng, static_cast<int>(table.Llist.size())))]
      .sCode;
}

std::string OrNone(std::string code) { return code.empty() ? std::string(kNoItem) : code; }

}  // namespace

std::span<const std::string_view> CalmTops() { return kCalmTops; }
std::span<const std::string_view> CalmBottoms() { return kCalmBottoms; }

std::span<const HairTexture> HairTextures() {
  // Built on the first call and kept for the rest of the run, so the returned span stays valid.
  static const std::vector<HairTexture> kTextures = {
      {"straight",
       {"F000", "F001", "F004", "F005", "F006", "F007", "F009", "F011", "F012", "F013", "F014",
        "F015", "F016", "F017", "F019"},
       {"G000", "G001", "G006", "G007", "G011", "G015"},
       {"H000", "H001", "H002", "H005", "H006", "H007", "H009"},
       true},
      {"wavy",
       {"F000", "F001", "F005", "F007", "F009", "F013", "F014", "F015", "F019"},
       {"G005", "G013"},
       {"H001", "H002", "H006", "H009"},
       false},
      {"curly", {"F002", "F010", "F014", "F019"}, {"G004", "G010"}, {"H002", "H004", "H009"}, true},
      {"coily",
       {"F002", "F003", "F008", "F010", "F018"},
       {"G003", "G008", "G012"},
       {"H003", "H004"},
       true},
      {"locs", {"F000", "F004", "F008", "F012", "F018"}, {"G002", "G009", "G014"}, {"H008"}, true},
  };
  return kTextures;
}

ASaveData RollAvatar(const AvatarCatalogues& data, std::mt19937& rng) {
  const auto& t = data.avatar;
  ASaveData r;
  // The face: any eyebrows, eyes, mouth and face go together.
  r.sEyebrow = AnyOf(t[kCategoryEyebrows], rng);
  r.sEye = AnyOf(t[kCategoryEyes], rng);
  r.sMouth = AnyOf(t[kCategoryMouth], rng);
  r.sFace = AnyOf(t[kCategoryFace], rng);
  r.sFaceAdorment = Chance(rng, 0.2) ? AnyOf(t[kCategoryFaceAdornment], rng) : kNoItem;

  const auto textures = HairTextures();
  // The texture is drawn first, each with equal odds however many codes it lists; front, back and
  // extra hair then all come from that one texture.
  const HairTexture& hair =
      textures[static_cast<std::size_t>(Uniform(rng, static_cast<int>(textures.size())))];
  r.sHairFront = OrNone(OneOf(t[kCategoryHairFront], hair.fronts, rng));
  // A texture that does not allow short hair skips this draw, so its back hair is left off only
  // when the table holds none of its codes.
  const bool short_hair = hair.short_allowed && Chance(rng, 0.3);
  r.sHairBack = short_hair ? kNoItem : OrNone(OneOf(t[kCategoryHairBack], hair.backs, rng));
  r.sHairAdd = Chance(rng, 0.35) ? OrNone(OneOf(t[kCategoryHairAdd], hair.extras, rng)) : kNoItem;
  // Hair that is mirrored is mirrored as a whole.
  const bool mirrored = Chance(rng, 0.5);
  // A piece that is not worn keeps its mirror flag off.
  r.bMHairFront = mirrored && r.sHairFront != kNoItem;
  r.bMHairBack = mirrored && r.sHairBack != kNoItem;
  r.bMHairAdd = mirrored && r.sHairAdd != kNoItem;

  // The outfit: a top, a dress or a jacket; bottoms that go with it.
  const int top_kind = 8 + Uniform(rng, 3);  // I tops, J dresses, K jackets and hoodies
  r.sShirt = AnyOf(t[static_cast<std::size_t>(top_kind)], rng);
  const bool calm_top = std::find(kCalmTops.begin(), kCalmTops.end(), r.sShirt) != kCalmTops.end();
  if (top_kind == 9) {
    r.sPants = kNoItem;  // a dress is the whole outfit
  } else {
    const int bottom_kind = 11 + Uniform(rng, 2);  // L trousers, M skirts
    const AvatarData& bottoms = t[static_cast<std::size_t>(bottom_kind)];
    // A calm top such as "I005U" has an even chance of a bottom from the whole table; otherwise
    // the bottom comes from the calm list. That list mixes L and M codes, and OneOf keeps just
    // those in the table rolled.
    std::string code =
        calm_top && Chance(rng, 0.5) ? AnyOf(bottoms, rng) : OneOf(bottoms, kCalmBottoms, rng);
    // With no calm bottom in the table, any bottom is better than none, even under a bright top.
    r.sPants = code.empty() ? AnyOf(bottoms, rng) : code;
  }
  r.sShoes = Chance(rng, 0.9) ? AnyOf(t[kCategoryShoes], rng) : kNoItem;
  r.sSocks = Chance(rng, 0.4) ? AnyOf(t[kCategorySocks], rng) : kNoItem;

  // Now and then an accessory or two, rarely wings or a tail.
  r.sNecklace = r.sEarring = r.sGlass = r.sHat = r.sWing = r.sTail = kNoItem;
  std::array<std::pair<std::string*, int>, 4> small = {{{&r.sNecklace, kCategoryNecklace},
                                                        {&r.sEarring, kCategoryEarring},
                                                        {&r.sGlass, kCategoryGlasses},
                                                        {&r.sHat, kCategoryHat}}};
  // Shuffling the slots and filling the first ones means no slot is picked twice.
  std::shuffle(small.begin(), small.end(), rng);
  // The weights add up to 100: no accessory in 35 throws, one in 40, two in 25.
  const int accessories = std::discrete_distribution<int>({35, 40, 25})(rng);
  for (int i = 0; i < accessories; ++i) *small[i].first = OrNone(AnyOf(t[small[i].second], rng));
  if (Chance(rng, 0.12)) {
    // Wings or a tail, never both: about 6 throws in 100 for each.
    if (Chance(rng, 0.5)) {
      r.sWing = OrNone(AnyOf(t[kCategoryWings], rng));
    } else {
      r.sTail = OrNone(AnyOf(t[kCategoryTail], rng));
    }
  }

  // A choice can span several palette entries, so 12 entries at 3 per choice give the indices 0 to
  // 3. The floor of 1 prevents a division by zero.
  const auto choices = [&](int palette) {
    return static_cast<int>(data.palettes[static_cast<std::size_t>(palette)].Llist.size()) /
           std::max(1, EntriesPerChoice(palette));
  };
  r.iColorSkinIndex = Uniform(rng, choices(kPaletteSkin));
  std::vector<int> natural;
  for (int c : kNaturalHair) {
    // Indices beyond the loaded palette are dropped; with 10 choices, 15 goes and the other eight
    // stay.
    if (c < choices(kPaletteHair)) natural.push_back(c);
  }
  r.iColorHairIndex =
      natural.empty() || Chance(rng, 0.25)
          ? Uniform(rng, choices(kPaletteHair))
          : natural[static_cast<std::size_t>(Uniform(rng, static_cast<int>(natural.size())))];
  r.iColorEyeIndex = Uniform(rng, choices(kPaletteEye));
  r.iColorEyeMIndex = Chance(rng, 0.15) ? Uniform(rng, choices(kPaletteEyeM)) : kNoMakeUp;
  r.iColorFaceMIndex = Chance(rng, 0.4) ? Uniform(rng, choices(kPaletteFaceM)) : kNoMakeUp;
  r.iColorMouthMIndex = Chance(rng, 0.15) ? Uniform(rng, choices(kPaletteMouthM)) : kNoMakeUp;

  // The starting avatar's draw orders.
  const AvatarLook start;
  r.iLayerWing = start.iLayerWing;
  r.iLayerShoes = start.iLayerShoes;
  r.iLayerPants = start.iLayerPants;
  r.iLayerNecklace = start.iLayerNecklace;
  r.iLayerEarring = start.iLayerEarring;
  r.iLayerGlass = start.iLayerGlass;
  return r;
}

}  // namespace pennywhim
