#pragma once
// One saved avatar: the item worn in every category, colours, mirror flags, layer choices and
// the captured picture. Member names and order are those of the stored stream.

#include <cstdint>
#include <string>

namespace pennywhim {

struct ASaveData {
  std::string sHairBack;
  std::string sHairAdd;
  std::string sTail;
  std::string sWing;
  std::string sFace;
  std::string sEye;
  std::string sEyebrow;
  std::string sMouth;
  std::string sFaceAdorment;
  std::string sSocks;
  std::string sShoes;
  std::string sPants;
  std::string sShirt;
  std::string sNecklace;
  std::string sEarring;
  std::string sHairFront;
  std::string sGlass;
  std::string sHat;

  std::int32_t iColorSkinIndex = 0;
  std::int32_t iColorHairIndex = 0;
  std::int32_t iColorEyeIndex = 0;
  std::int32_t iColorEyeMIndex = 0;
  std::int32_t iColorFaceMIndex = 0;
  std::int32_t iColorMouthMIndex = 0;

  bool bMHairBack = false;
  bool bMHairAdd = false;
  bool bMTail = false;
  bool bMWing = false;
  bool bMFace = false;
  bool bMEye = false;
  bool bMEyebrow = false;
  bool bMMouth = false;
  bool bMFaceAdorment = false;
  bool bMSocks = false;
  bool bMShoes = false;
  bool bMPants = false;
  bool bMShirt = false;
  bool bMNecklace = false;
  bool bMEarring = false;
  bool bMHairFront = false;
  bool bMGlass = false;
  bool bMHat = false;

  std::int32_t iLayerWing = 0;
  std::int32_t iLayerShoes = 0;
  std::int32_t iLayerPants = 0;
  std::int32_t iLayerNecklace = 0;
  std::int32_t iLayerEarring = 0;
  std::int32_t iLayerGlass = 0;

  // Base64 text of a PNG with transparency.
  std::string SAvatarImage;
  // The picture is measured in screen pixels; streams without this member read false.
  bool bAvatarNew = false;

  ASaveData Clone() const { return *this; }

  bool operator==(const ASaveData&) const = default;
};

}  // namespace pennywhim
