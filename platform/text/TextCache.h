#pragma once
// Rendered texts by content and style, least recently used dropped first once the bitmaps
// exceed a byte budget. A text whose content or style changes is simply a new key; the old
// bitmap ages out.

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/text/TextLayout.h"
#include "platform/text/TextRenderer.h"
#include "platform/text/TextStyle.h"

namespace pw::text {

struct RenderedText {
  TextLayout layout;
  TextBitmap bitmap;
  size_t bytes() const { return bitmap.pixels.size() + layout.text().size() + 256; }
};

class TextCache {
 public:
  explicit TextCache(size_t max_bytes) : max_bytes_(max_bytes) {}

  static std::string Key(std::string_view text, const TextStyle& style, TextBox box);

  std::shared_ptr<const RenderedText> Find(const std::string& key);
  void Insert(const std::string& key, std::shared_ptr<const RenderedText> value);
  void Clear();

  struct Stats {
    size_t hits = 0;
    size_t misses = 0;
    size_t entries = 0;
    size_t bytes = 0;
  };
  Stats stats() const;

 private:
  using Order = std::list<std::string>;
  struct Entry {
    std::shared_ptr<const RenderedText> value;
    Order::iterator position;
    size_t bytes;
  };
  size_t max_bytes_;
  size_t bytes_ = 0;
  size_t hits_ = 0, misses_ = 0;
  Order order_;  // most recent first
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace pw::text
