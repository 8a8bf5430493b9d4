/*
 * Builds constexpr tables that let generic code handle a record member by member. Each entry
 * carries a name, a Kind tag and pointers to members; the small helper functions fill the one
 * pointer that fits the tag and leave the rest null. Code walking a table therefore has to look at
 * the tag first, then apply the matching pointer to a record object. A movie's frame list is the
 * exception, with a tag but no pointer.
 */
#pragma once
// The member tables of the record classes: stream name, kind and where the value lives. The
// writer and the reader both walk these, so member order and names are stated once.

#include <array>
#include <optional>
#include <string>

#include "records/ASaveData.h"
#include "records/MovieData.h"
#include "records/SSaveData.h"

namespace pennywhim::fields {

// The tag decides which pointer of Field may be followed. The enum is scoped, which keeps
// Kind::StringArray from clashing with the StringArray type that Field uses.
enum class Kind { String, NullableString, Int, Bool, StringArray, IntArray, BoolArray, FrameList };

template <typename C>
struct Field {
  const char* name;
  Kind kind;
  // The helpers fill these by position, so their order matters: Bools passes six nulls to reach
  // the seventh pointer. Each pointer has its own type, so a wrong position fails to compile.
  std::string C::*text = nullptr;
  std::optional<std::string> C::*nullable = nullptr;
  std::int32_t C::*number = nullptr;
  bool C::*flag = nullptr;
  StringArray C::*strings = nullptr;
  IntArray C::*numbers = nullptr;
  BoolArray C::*flags = nullptr;
};

template <typename C>
constexpr Field<C> Text(const char* n, std::string C::*p) {
  return {n, Kind::String, p};
}
// The optional keeps a null string apart from an empty one, which a Text member cannot.
template <typename C>
constexpr Field<C> Nullable(const char* n, std::optional<std::string> C::*p) {
  return {n, Kind::NullableString, nullptr, p};
}
template <typename C>
constexpr Field<C> Int(const char* n, std::int32_t C::*p) {
  return {n, Kind::Int, nullptr, nullptr, p};
}
template <typename C>
constexpr Field<C> Bool(const char* n, bool C::*p) {
  return {n, Kind::Bool, nullptr, nullptr, nullptr, p};
}
template <typename C>
constexpr Field<C> Strings(const char* n, StringArray C::*p) {
  return {n, Kind::StringArray, nullptr, nullptr, nullptr, nullptr, p};
}
template <typename C>
constexpr Field<C> Ints(const char* n, IntArray C::*p) {
  return {n, Kind::IntArray, nullptr, nullptr, nullptr, nullptr, nullptr, p};
}
template <typename C>
constexpr Field<C> Bools(const char* n, BoolArray C::*p) {
  return {n, Kind::BoolArray, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, p};
}

// #m turns the member's own identifier into the stream name, so renaming a member also changes the
// name looked up in files already saved.
#define PW_TEXT(m) Text(#m, &ASaveData::m)
#define PW_INT(m) Int(#m, &ASaveData::m)
#define PW_BOOL(m) Bool(#m, &ASaveData::m)
// The size is written by hand: too many entries fail to compile, but too few leave trailing ones
// with a null name and Kind::String. Here 19 texts, 12 ints and 19 bools make 50.
inline constexpr std::array<Field<ASaveData>, 50> kAvatar = {
    PW_TEXT(sHairBack),      PW_TEXT(sHairAdd),        PW_TEXT(sTail),
    PW_TEXT(sWing),          PW_TEXT(sFace),           PW_TEXT(sEye),
    PW_TEXT(sEyebrow),       PW_TEXT(sMouth),          PW_TEXT(sFaceAdorment),
    PW_TEXT(sSocks),         PW_TEXT(sShoes),          PW_TEXT(sPants),
    PW_TEXT(sShirt),         PW_TEXT(sNecklace),       PW_TEXT(sEarring),
    PW_TEXT(sHairFront),     PW_TEXT(sGlass),          PW_TEXT(sHat),
    PW_INT(iColorSkinIndex), PW_INT(iColorHairIndex),  PW_INT(iColorEyeIndex),
    PW_INT(iColorEyeMIndex), PW_INT(iColorFaceMIndex), PW_INT(iColorMouthMIndex),
    PW_BOOL(bMHairBack),     PW_BOOL(bMHairAdd),       PW_BOOL(bMTail),
    PW_BOOL(bMWing),         PW_BOOL(bMFace),          PW_BOOL(bMEye),
    PW_BOOL(bMEyebrow),      PW_BOOL(bMMouth),         PW_BOOL(bMFaceAdorment),
    PW_BOOL(bMSocks),        PW_BOOL(bMShoes),         PW_BOOL(bMPants),
    PW_BOOL(bMShirt),        PW_BOOL(bMNecklace),      PW_BOOL(bMEarring),
    PW_BOOL(bMHairFront),    PW_BOOL(bMGlass),         PW_BOOL(bMHat),
    PW_INT(iLayerWing),      PW_INT(iLayerShoes),      PW_INT(iLayerPants),
    PW_INT(iLayerNecklace),  PW_INT(iLayerEarring),    PW_INT(iLayerGlass),
    PW_TEXT(SAvatarImage),   PW_BOOL(bAvatarNew),
};
#undef PW_TEXT
#undef PW_INT
#undef PW_BOOL

#define PW_INT(m) Int(#m, &SSaveData::m)
#define PW_STRS(m) Strings(#m, &SSaveData::m)
#define PW_INTS(m) Ints(#m, &SSaveData::m)
#define PW_BOOLS(m) Bools(#m, &SSaveData::m)
inline constexpr std::array<Field<SSaveData>, 36> kScene = {
    Text("SSceneImage", &SSaveData::SSceneImage),
    Nullable("sSceneTitle", &SSaveData::sSceneTitle),
    PW_INT(iCountAvatar),
    PW_INT(iCountEmoticon),
    PW_INT(iCountEtc),
    PW_INT(iCountPet),
    PW_INT(iCountSpeechBubble),
    PW_INT(iCountFont),
    PW_INT(iPresetIndex),
    PW_INT(iBackgroundIndex),
    PW_STRS(SAvatarImage),
    PW_INTS(iAvatarX),
    PW_INTS(iAvatarY),
    PW_BOOLS(bAvatarNew),
    PW_STRS(sEmoticon),
    PW_STRS(sEtc),
    PW_STRS(sPet),
    PW_STRS(sSpeechBubble),
    PW_STRS(sSpeechBubbleText),
    PW_STRS(sFont),
    PW_INTS(iEmoticonX),
    PW_INTS(iEtcX),
    PW_INTS(iPetX),
    PW_INTS(iSpeechBubbleX),
    PW_INTS(iFontX),
    PW_INTS(iEmoticonY),
    PW_INTS(iEtcY),
    PW_INTS(iPetY),
    PW_INTS(iSpeechBubbleY),
    PW_INTS(iFontY),
    PW_BOOLS(bMAvatar),
    PW_BOOLS(bMEmoticon),
    PW_BOOLS(bMEtc),
    PW_BOOLS(bMPet),
    PW_BOOLS(bMSpeechBubble),
    PW_BOOLS(bMFont),
};
#undef PW_INT
#undef PW_STRS
#undef PW_INTS
#undef PW_BOOLS

// Field has no pointer type for a list of frames, so a walker must handle Kind::FrameList by
// naming L_FrameData itself.
inline constexpr std::array<Field<MovieData>, 2> kMovie = {
    Field<MovieData>{"L_FrameData", Kind::FrameList},
    Text("sMovieTitle", &MovieData::sMovieTitle),
};

}  // namespace pennywhim::fields
