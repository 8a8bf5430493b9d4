#include "platform/text/WordBreaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pw::text {
namespace {

// Every build, the web's included, finds Thai's words through the dictionary: the segmenter's
// answer is where each word but the first starts, so the words joined again give each offset.
TEST(WordBreaks, ThaiRunsSplitIntoTheDictionarysWords) {
  const std::vector<std::vector<std::string>> cases = {
      {"ถ้า", "อยาก", "ใช้", "อวตาร"},
      {"ตกแต่ง", "ฉาก", "หลัง"},
      {"บันทึก", "หรือ", "ลบ"},
      {"ต้อง", "บันทึก", "อวตาร", "ก่อน"},
  };
  for (const std::vector<std::string>& words : cases) {
    std::string text;
    std::vector<size_t> starts;
    for (const std::string& word : words) {
      if (!text.empty()) starts.push_back(text.size());
      text += word;
    }
    const std::optional<std::vector<size_t>> found = ThaiWordStarts(text);
    ASSERT_TRUE(found.has_value()) << "no Thai dictionary was opened";
    EXPECT_EQ(*found, starts) << text;
  }
}

}  // namespace
}  // namespace pw::text
