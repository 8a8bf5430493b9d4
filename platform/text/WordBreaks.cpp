#include "platform/text/WordBreaks.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <memory>

#include "platform/text/Utf8.h"

namespace pw::text {
namespace {

struct BreakerDeleter {
  void operator()(ThBrk* brk) const { th_brk_delete(brk); }
};

// Opened on first use and kept: loading the dictionary trie costs a few milliseconds, and the
// text engine runs on the main thread only. LIBTHAI_DICTDIR points it elsewhere (libthai's own
// variable), which is how a bundled dictionary is found where no system one exists.
ThBrk* Breaker() {
  static const std::unique_ptr<ThBrk, BreakerDeleter> breaker{th_brk_new(nullptr)};
  return breaker.get();
}

}  // namespace

std::optional<std::vector<size_t>> ThaiWordStarts(std::string_view thai) {
  ThBrk* brk = Breaker();
  if (!brk) return std::nullopt;
  std::vector<thwchar_t> wide;
  std::vector<size_t> byte_of;  // byte offset of each code point
  for (size_t at = 0; at < thai.size();) {
    const DecodedCodePoint d = DecodeUtf8(thai, at);
    wide.push_back(static_cast<thwchar_t>(d.code_point));
    byte_of.push_back(at);
    at += d.length > 0 ? d.length : 1;
  }
  std::vector<size_t> starts;
  if (wide.size() < 2) return starts;
  wide.push_back(0);
  std::vector<int> pos(wide.size());
  const int n = th_brk_wc_find_breaks(brk, wide.data(), pos.data(), pos.size());
  for (int i = 0; i < n; ++i) {
    const int p = pos[i];
    if (p > 0 && static_cast<size_t>(p) < byte_of.size()) starts.push_back(byte_of[p]);
  }
  return starts;
}

}  // namespace pw::text
