/*
 * Builds movie streams in the NRBF binary layout piece by piece, so that a little data is referred
 * to many times over. Both public functions assemble the names, types and values of one frame's
 * members plus the shared array they point to, then hand these to one helper that wraps them in
 * the root, list and frame array. Ids tie the pieces together: frame 6 points at array 7, and in
 * the string variant array 7 holds string 9, so these numbers must agree across the functions.
 */
#include "tests/records/CraftedMovies.h"

#include <string>

#include "tests/records/StreamBytes.h"

namespace pennywhim::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test_bytes::Cat;
using test_bytes::Le;
using test_bytes::Lps;

// Root, frame list and frame array (ids 1, 3, 5; title 4), every element naming frame 6, which
// the caller writes with `frame_members` (names, types, infos, values), then `objects`.
Bytes Movie(std::int32_t frames, const std::string& title, const Bytes& names, const Bytes& types,
            const Bytes& infos, const Bytes& values, std::int32_t member_count,
            const Bytes& objects) {
  const std::string list = "System.Collections.Generic.List`1[[SSaveData]]";
  Bytes frame_refs;
  // Each entry is a five-byte reference to id 6, so 1,000 more frames add only 5,000 bytes to the
  // stream.
  for (std::int32_t i = 0; i < frames; ++i) frame_refs = Cat({frame_refs, {0x09}, Le(6)});
  // Values carry no names of their own, so they must come in the order of the names and types. The
  // frame declares member_count + 1 members because SSceneImage goes first, ahead of the caller's,
  // with its text as object 8.
  return Cat({{0x00},
              Le(1),
              Le(-1),
              Le(1),
              Le(0),
              {0x0C},
              Le(2),
              Lps("L"),
              {0x05},
              Le(1),
              Lps("MovieData"),
              Le(2),
              Lps("L_FrameData"),
              Lps("sMovieTitle"),
              {0x03, 0x01},
              Lps(list),
              Le(2),
              {0x09},
              Le(3),
              {0x06},
              Le(4),
              Lps(title),
              {0x04},
              Le(3),
              Lps(list),
              Le(3),
              Lps("_items"),
              Lps("_size"),
              Lps("_version"),
              {0x04, 0x00, 0x00},
              Lps("SSaveData[]"),
              Le(2),
              {0x08, 0x08},
              {0x09},
              Le(5),
              Le(frames),
              Le(frames),
              {0x07},
              Le(5),
              {0x00},
              Le(1),
              Le(frames),
              {0x04},
              Lps("SSaveData"),
              Le(2),
              frame_refs,
              {0x05},
              Le(6),
              Lps("SSaveData"),
              Le(member_count + 1),
              Lps("SSceneImage"),
              names,
              {0x01},
              types,
              infos,
              Le(2),
              {0x06},
              Le(8),
              Lps("AAAA"),
              values,
              objects,
              {0x0B}});
}

}  // namespace

std::vector<std::uint8_t> SharedArrayMovie(std::int32_t frames, std::int32_t flags) {
  const char* members[] = {"bAvatarNew", "bMAvatar", "bMEmoticon", "bMEtc", "bMPet", "bMFont"};
  Bytes names, types, infos, values;
  for (const char* m : members) {
    names = Cat({names, Lps(m)});
    // A primitive array type needs an info entry for its element type, so types and infos grow
    // together here.
    types.push_back(0x07);
    infos.push_back(0x01);
    values = Cat({values, {0x09}, Le(7)});
  }
  // Array 7 is written once, as `flags` bytes of value 1. With 11 frames of 1,000,000 flags the
  // file stays near a megabyte but expands to 11 * 6 * 1,000,000 = 66 million flags.
  return Movie(frames, "t", names, types, infos, values, 6,
               Cat({{0x0F}, Le(7), Le(flags), {0x01}, Bytes(flags, 1)}));
}

std::vector<std::uint8_t> SharedStringMovie(std::int32_t frames, std::int32_t slots,
                                            std::size_t text_bytes, std::size_t title_bytes) {
  const char* members[] = {"SAvatarImage",  "sEmoticon",         "sEtc", "sPet",
                           "sSpeechBubble", "sSpeechBubbleText", "sFont"};
  Bytes names, types, values;
  for (const char* m : members) {
    names = Cat({names, Lps(m)});
    types.push_back(0x06);
    values = Cat({values, {0x09}, Le(7)});
  }
  // The first slot carries string 9 itself and the loop adds slots - 1 references to it, so
  // `slots` must be at least 1 for the declared length to hold.
  Bytes array = Cat({{0x11}, Le(7), Le(slots), {0x06}, Le(9), Lps(std::string(text_bytes, 'A'))});
  for (std::int32_t i = 1; i < slots; ++i) array = Cat({array, {0x09}, Le(9)});
  // The infos stay empty because a string array type has no extra type information; an entry here
  // would shift every byte after it.
  return Movie(frames, std::string(title_bytes, 't'), names, types, {}, values, 7, array);
}

}  // namespace pennywhim::testing
