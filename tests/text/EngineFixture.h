#pragma once
// One text engine over the system's fonts for all tests of a binary (opening the CJK
// collection for every test would dominate the run time).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/text/TextEngine.h"

namespace pw::text {

class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!engine_) {
      auto created = TextEngine::Create({});
      ASSERT_TRUE(created.ok()) << created.error().message;
      engine_ = std::move(created.value());
    }
  }
  static void TearDownTestSuite() { engine_.reset(); }

  TextEngine& engine() { return *engine_; }
  FontLibrary& fonts() { return engine_->fonts(); }

  static TextStyle Style(int language = 0, float size = 32) {
    TextStyle s;
    s.language = language;
    s.size = size;
    return s;
  }

  // The text of each line, for readable expectations.
  static std::vector<std::string> LineTexts(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const LineBox& line : layout.lines()) {
      out.push_back(layout.text().substr(line.begin, line.end - line.begin));
    }
    return out;
  }

  static inline std::unique_ptr<TextEngine> engine_;
};

}  // namespace pw::text
