/*
 * Checks the UTF-8 helpers in three passes that back each other up. A table of hand-picked inputs
 * fixes how many replacement characters each kind of damage yields. A decode walk over one
 * character of each encoded length then checks the steps forward and back, and encodes the result
 * again. Last, random bytes test properties that must hold for any input, such as sanitised text
 * being valid and unchanged by a second pass.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace pw::text {
namespace {

constexpr const char* kFFFD = "\xEF\xBF\xBD";

std::string Repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Utf8, ReplacesEachIllFormedSequence) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  // The count depends on where a sequence breaks. E2 82 could still begin a character, so the pair
  // becomes one U+FFFD. 80 can't follow E0, so each byte of E0 80 AF is replaced on its own,
  // giving three.
  const Case cases[] = {
      {"ascii", "abc", "abc"},
      {"nul is a character", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"two-byte", "\xC3\xA9", "\xC3\xA9"},
      {"four-byte emoji", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"replacement character itself", kFFFD, kFFFD},
      {"lone continuation", "a\x80z", "a" + Repeat(kFFFD, 1) + "z"},
      {"truncated two-byte at end", "a\xC3", "a" + Repeat(kFFFD, 1)},
      {"two-byte lead then ascii", "\xC3(", Repeat(kFFFD, 1) + "("},
      {"truncated three-byte is one replacement", "\xE2\x82", Repeat(kFFFD, 1)},
      {"three-byte broken by ascii", "\xE2\x82(", Repeat(kFFFD, 1) + "("},
      {"truncated four-byte is one replacement", "\xF0\x9F\x98x", Repeat(kFFFD, 1) + "x"},
      {"overlong two-byte", "\xC0\xAF", Repeat(kFFFD, 2)},
      {"overlong three-byte", "\xE0\x80\xAF", Repeat(kFFFD, 3)},
      {"surrogate", "\xED\xA0\x80", Repeat(kFFFD, 3)},
      {"above U+10FFFF", "\xF4\x90\x80\x80", Repeat(kFFFD, 4)},
      {"invalid lead bytes", "\xFE\xFF\xF5", Repeat(kFFFD, 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SanitizeUtf8(c.input), c.expected) << c.name;
    // Input counts as valid exactly when sanitising should leave it alone, so a U+FFFD already in
    // the text is valid.
    EXPECT_EQ(IsValidUtf8(c.input), c.input == c.expected) << c.name;
    EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(c.input))) << c.name;
  }
}

TEST(Utf8, DecodesCodePointsAndLengths) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const char32_t expected[] = {U'a', U'é', U'€', U'😀'};
  const size_t lengths[] = {1, 2, 3, 4};
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const DecodedCodePoint d = DecodeUtf8(text, at);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.code_point, expected[i]);
    EXPECT_EQ(d.length, lengths[i]);
    // Stepping back from the end of a character must land on its start: at runs 0, 1, 3, 6, and
    // the ends are 1, 3, 6, 10.
    EXPECT_EQ(PreviousCodePointStart(text, at + d.length), at);
    at += d.length;
  }
  EXPECT_EQ(CountCodePoints(text), 4u);
  std::string encoded;
  for (char32_t cp : expected) AppendUtf8(encoded, cp);
  EXPECT_EQ(encoded, text);
}

TEST(Utf8, RandomBytesAlwaysSanitizeToValidStableText) {
  // The fixed seed repeats the same inputs on each run, so a failure can be reproduced. Lengths
  // run from 0 to 23, so empty input is covered too.
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(rng() % 24, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() % 256);
    const std::string clean = SanitizeUtf8(bytes);
    ASSERT_TRUE(IsValidUtf8(clean));
    ASSERT_EQ(SanitizeUtf8(clean), clean);
    for (size_t at = 0; at < bytes.size();) {
      const DecodedCodePoint d = DecodeUtf8(bytes, at);
      // Ill-formed bytes must also advance by at least one, or this loop would never end.
      ASSERT_GE(d.length, 1u);
      ASSERT_LE(at + d.length, bytes.size());
      at += d.length;
    }
  }
}

}  // namespace
}  // namespace pw::text
