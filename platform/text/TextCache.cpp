/*
 * Encodes text, style and box as one byte string and keeps the rendered result under it in a hash
 * map, with a linked list holding the same keys by recency. Find moves a hit to the front; Insert
 * adds at the front and evicts from the back. Map, list and byte total describe the same set of
 * entries, so a change to one has to be made in all three.
 */
#include "platform/text/TextCache.h"

#include <cstring>

namespace pw::text {
namespace {

template <typename T>
void AppendRaw(std::string& key, const T& value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  key.append(bytes, sizeof(T));
}

}  // namespace

std::string TextCache::Key(std::string_view text, const TextStyle& style, TextBox box) {
  std::string key;
  key.reserve(text.size() + 64);
  // Field by field: padding bytes of the structs must not leak into the key.
  AppendRaw(key, style.language);
  AppendRaw(key, style.size);
  AppendRaw(key, style.color.r);
  AppendRaw(key, style.color.g);
  AppendRaw(key, style.color.b);
  AppendRaw(key, style.color.a);
  AppendRaw(key, style.horizontal);
  AppendRaw(key, style.vertical);
  AppendRaw(key, style.wrap);
  AppendRaw(key, style.line_spacing);
  AppendRaw(key, style.best_fit);
  AppendRaw(key, style.min_size);
  AppendRaw(key, style.max_size);
  AppendRaw(key, box.width);
  AppendRaw(key, box.height);
  // Last, because only the text varies in length: the fixed-width fields before it need no
  // separator to keep keys unambiguous.
  key.append(text);
  return key;
}

std::shared_ptr<const RenderedText> TextCache::Find(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    ++misses_;
    return nullptr;
  }
  ++hits_;
  // splice relinks the node without copying it, so the stored position stays valid.
  order_.splice(order_.begin(), order_, it->second.position);
  return it->second.value;
}

void TextCache::Insert(const std::string& key, std::shared_ptr<const RenderedText> value) {
  if (auto it = entries_.find(key); it != entries_.end()) {
    // Without taking the replaced entry's bytes off first, they would be counted for good and
    // shrink the usable budget.
    bytes_ -= it->second.bytes;
    order_.erase(it->second.position);
    entries_.erase(it);
  }
  const size_t bytes = value->bytes() + key.size();
  order_.push_front(key);
  entries_.emplace(key, Entry{std::move(value), order_.begin(), bytes});
  bytes_ += bytes;
  // Keep at least the newest entry, even when it alone is over the budget.
  while (bytes_ > max_bytes_ && order_.size() > 1) {
    auto last = entries_.find(order_.back());
    bytes_ -= last->second.bytes;
    entries_.erase(last);
    order_.pop_back();
  }
}

void TextCache::Clear() {
  entries_.clear();
  order_.clear();
  bytes_ = 0;
}

TextCache::Stats TextCache::stats() const { return Stats{hits_, misses_, entries_.size(), bytes_}; }

}  // namespace pw::text
