#include "platform/text/Grapheme.h"

#include <algorithm>

#include "platform/text/UnicodeData.h"
#include "platform/text/Utf8.h"

namespace pw::text {
namespace {

using GB = GraphemeBreak;

// What the rules need to remember about the cluster so far.
struct BreakState {
  GB previous = GB::kOther;
  bool pictographic_run = false;  // inside ExtPict Extend*
  bool after_pictographic_zwj = false;
  int regional_count = 0;  // regional indicators in a row just before
};

bool IsControlLike(GB gb) { return gb == GB::kControl || gb == GB::kCR || gb == GB::kLF; }

// True when a boundary lies between the character described by `state` and `cp`; updates
// `state` to include `cp`.
bool BreaksBefore(BreakState& state, char32_t cp) {
  const GB prev = state.previous;
  const GB cur = GraphemeBreakOf(cp);
  bool boundary = true;
  if (prev == GB::kCR && cur == GB::kLF) {
    boundary = false;
  } else if (IsControlLike(prev) || IsControlLike(cur)) {
    boundary = true;
  } else if (prev == GB::kL &&
             (cur == GB::kL || cur == GB::kV || cur == GB::kLV || cur == GB::kLVT)) {
    boundary = false;
  } else if ((prev == GB::kLV || prev == GB::kV) && (cur == GB::kV || cur == GB::kT)) {
    boundary = false;
  } else if ((prev == GB::kLVT || prev == GB::kT) && cur == GB::kT) {
    boundary = false;
  } else if (cur == GB::kExtend || cur == GB::kZWJ || cur == GB::kSpacingMark) {
    boundary = false;
  } else if (prev == GB::kPrepend) {
    boundary = false;
  } else if (state.after_pictographic_zwj && IsExtendedPictographic(cp)) {
    boundary = false;
  } else if (prev == GB::kRegionalIndicator && cur == GB::kRegionalIndicator &&
             state.regional_count % 2 == 1) {
    boundary = false;
  }

  const bool pictographic = IsExtendedPictographic(cp);
  state.after_pictographic_zwj = state.pictographic_run && cur == GB::kZWJ;
  state.pictographic_run =
      pictographic || (state.pictographic_run && cur == GB::kExtend && !boundary);
  if (cur == GB::kRegionalIndicator) {
    state.regional_count = boundary ? 1 : state.regional_count + 1;
  } else {
    state.regional_count = 0;
  }
  state.previous = cur;
  return boundary;
}

// Cluster end for a cluster known to start at `start`.
size_t ClusterEnd(std::string_view text, size_t start) {
  if (start >= text.size()) return text.size();
  BreakState state;
  DecodedCodePoint d = DecodeUtf8(text, start);
  BreaksBefore(state, d.valid ? d.code_point : kReplacementCharacter);
  size_t at = start + d.length;
  while (at < text.size()) {
    d = DecodeUtf8(text, at);
    if (BreaksBefore(state, d.valid ? d.code_point : kReplacementCharacter)) break;
    at += d.length;
  }
  return at;
}

char32_t CodePointAt(std::string_view text, size_t at) {
  const DecodedCodePoint d = DecodeUtf8(text, at);
  return d.valid ? d.code_point : kReplacementCharacter;
}

// True when the rules put a boundary before the code point at `at` whatever comes earlier:
// only the code point just before matters then. Regional indicators, marks, joiners and jamo
// vowels and trailers depend on more context and never qualify.
bool CertainBoundaryBefore(std::string_view text, size_t at) {
  if (at == 0 || at >= text.size()) return true;
  const char32_t cp = CodePointAt(text, at);
  const GB cur = GraphemeBreakOf(cp);
  const GB prev = GraphemeBreakOf(CodePointAt(text, PreviousCodePointStart(text, at)));
  if (prev == GB::kCR) return cur != GB::kLF;
  if (IsControlLike(prev) || IsControlLike(cur)) return true;
  if (prev == GB::kPrepend) return false;
  switch (cur) {
    case GB::kOther:
      return !IsExtendedPictographic(cp) || prev != GB::kZWJ;
    case GB::kL:
    case GB::kLV:
    case GB::kLVT:
      return prev != GB::kL;
    default:
      return false;
  }
}

// The nearest position at or before `offset` that is surely a boundary; usually a code point
// or two back, so moving the caret costs the same anywhere in a long text.
size_t SafeStartAtOrBefore(std::string_view text, size_t offset) {
  size_t at = std::min(offset, text.size());
  // Inside a multi-byte sequence (well-formed or not): start at the sequence's first byte.
  for (size_t back = 1; back <= 3 && back <= at && at < text.size(); ++back) {
    const size_t lead = at - back;
    if ((static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) continue;
    if (lead + DecodeUtf8(text, lead).length > at) at = lead;
    break;
  }
  while (at > 0 && !CertainBoundaryBefore(text, at)) at = PreviousCodePointStart(text, at);
  return at;
}

}  // namespace

size_t SnapToGraphemeBoundary(std::string_view text, size_t offset) {
  if (offset >= text.size()) return text.size();
  size_t at = SafeStartAtOrBefore(text, offset);
  while (at < offset) {
    const size_t end = ClusterEnd(text, at);
    if (end > offset) return at;
    at = end;
  }
  return at;
}

size_t NextGraphemeBoundary(std::string_view text, size_t offset) {
  if (offset >= text.size()) return text.size();
  return ClusterEnd(text, SnapToGraphemeBoundary(text, offset));
}

size_t PreviousGraphemeBoundary(std::string_view text, size_t offset) {
  if (offset == 0) return 0;
  if (offset > text.size()) offset = text.size();
  size_t at = SafeStartAtOrBefore(text, PreviousCodePointStart(text, offset));
  size_t previous = at;
  while (at < offset) {
    previous = at;
    at = ClusterEnd(text, at);
  }
  return previous;
}

std::vector<size_t> GraphemeBoundaries(std::string_view text) {
  std::vector<size_t> out{0};
  for (size_t at = 0; at < text.size();) {
    at = ClusterEnd(text, at);
    out.push_back(at);
  }
  return out;
}

bool IsGraphemeBoundary(std::string_view text, size_t offset) {
  if (offset == 0 || offset == text.size()) return true;
  if (offset > text.size()) return false;
  return SnapToGraphemeBoundary(text, offset) == offset;
}

size_t CountGraphemes(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); at = ClusterEnd(text, at)) ++count;
  return count;
}

std::string_view TruncateToGraphemes(std::string_view text, size_t limit) {
  size_t at = 0;
  for (size_t n = 0; n < limit && at < text.size(); ++n) at = ClusterEnd(text, at);
  return text.substr(0, at);
}

namespace {

// The edited text: the first `bytes` of the cleaned insertion put in place of [from, to).
struct Splice {
  std::string_view head, tail;
  std::string clean;
  size_t from = 0;

  Splice(std::string_view current, size_t from_at, size_t to, std::string_view insertion) {
    to = std::min(to, current.size());
    from = std::min(from_at, to);
    clean = SanitizeUtf8(insertion);
    head = current.substr(0, from);
    tail = current.substr(to);
  }

  std::string With(size_t bytes) const {
    std::string out;
    out.reserve(head.size() + bytes + tail.size());
    out.append(head).append(clean, 0, bytes).append(tail);
    return out;
  }

  LimitedEdit Taking(size_t bytes) const {
    LimitedEdit edit;
    edit.text = With(bytes);
    edit.caret = from + bytes;
    edit.clipped = bytes < clean.size();
    return edit;
  }
};

}  // namespace

LimitedEdit ReplaceWithinLimit(std::string_view current, size_t from, size_t to,
                               std::string_view insertion, size_t limit) {
  if (limit == 0) {
    const Splice splice(current, from, to, insertion);
    return splice.Taking(splice.clean.size());
  }
  LimitedEdit edit = ReplaceWhileHolds(current, from, to, insertion, [limit](const std::string& s) {
    return CountGraphemes(s) <= limit;
  });
  if (CountGraphemes(edit.text) > limit) {
    // Already over the limit before the edit (text set from code): never grow, only shrink.
    edit.text = std::string(TruncateToGraphemes(edit.text, limit));
    edit.caret = std::min(edit.caret, edit.text.size());
    edit.caret = SnapToGraphemeBoundary(edit.text, edit.caret);
    edit.clipped = true;
  }
  return edit;
}

LimitedEdit ReplaceWhileHolds(std::string_view current, size_t from, size_t to,
                              std::string_view insertion,
                              const std::function<bool(const std::string&)>& holds) {
  // Take clusters of the insertion one by one while the whole text holds. Joining can merge
  // clusters (a mark typed after a letter adds nothing), so the whole text decides, not the
  // insertion alone.
  const Splice splice(current, from, to, insertion);
  size_t accepted = 0;
  if (!splice.clean.empty() && holds(splice.With(0))) {
    for (size_t at = 0; at < splice.clean.size();) {
      const size_t next = ClusterEnd(splice.clean, at);
      if (!holds(splice.With(next))) break;
      accepted = next;
      at = next;
    }
  }
  return splice.Taking(accepted);
}

}  // namespace pw::text
