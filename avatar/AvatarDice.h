#pragma once
// A whole avatar by chance that still looks dressed on purpose: a hair texture first (each
// equally likely), then front, back and extra hair of that texture; a top with bottoms that go
// with it (a dress needs none), shoes and now and then socks; a few accessories at most; every
// skin tone equally likely, mostly natural hair colours, make-up rarely. The result is a record
// the screen dresses the rig with, like a saved avatar.

#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "catalog/CatalogLoader.h"
#include "records/ASaveData.h"

namespace pennywhim {

struct HairTexture {
  std::string_view name;
  std::vector<std::string_view> fronts;  // hair-front codes that belong to it
  std::vector<std::string_view> backs;   // hair-back codes; none means short hair is allowed
  std::vector<std::string_view> extras;  // buns, tails, braids of that texture
  bool short_allowed;                    // whether it may go without back hair
};

// The textures the dice chooses among, equally likely.
std::span<const HairTexture> HairTextures();
// Calm bottoms go with any top; the bright ones only with the calm tops.
std::span<const std::string_view> CalmTops();
std::span<const std::string_view> CalmBottoms();

// A throw of the dice: a complete record (picture aside) of codes the catalogues hold.
ASaveData RollAvatar(const AvatarCatalogues& data, std::mt19937& rng);

}  // namespace pennywhim
