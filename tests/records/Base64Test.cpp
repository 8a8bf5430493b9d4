#include "records/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace pennywhim {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, KnownVectors) {
  // RFC 4648 section 10, plus bytes that use the last two alphabet symbols.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xfb\xff\xbf", "+/+/"},
  };
  for (const auto& [plain, text] : cases) {
    EXPECT_EQ(Base64Encode(Bytes(plain)), text) << plain;
    auto decoded = Base64Decode(text);
    ASSERT_TRUE(decoded.ok()) << text;
    EXPECT_EQ(*decoded, Bytes(plain)) << text;
  }
}

TEST(Base64, StrictDecodingRefusesEverythingElse) {
  const std::string_view bad[] = {
      "Zg",        // no padding
      "Zg=",       // short padding
      "Zm9v\n",    // line break
      "Zm 9v",     // space
      "Zm9v====",  // padding only group
      "Z===",      // one symbol cannot carry a byte
      "Zh==",      // unused bits set
      "Zm9=",      // unused bits set
      "Zm=v",      // padding in the middle
      "Zg==Zg==",  // padding before the end
      "Zm9-",      // URL-safe alphabet
      "Zm9_",     "Zm9\x80",
  };
  for (std::string_view text : bad) {
    EXPECT_FALSE(Base64Decode(text).ok()) << text;
    EXPECT_FALSE(IsValidBase64(text)) << text;
  }
}

TEST(Base64, RoundTripsEveryLengthAndByte) {
  std::mt19937 rng(7);
  for (std::size_t length = 0; length < 300; ++length) {
    std::vector<std::uint8_t> bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    std::string text = Base64Encode(bytes);
    EXPECT_EQ(text.size() % 4, 0u);
    auto back = Base64Decode(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, bytes);
  }
}

}  // namespace
}  // namespace pennywhim
