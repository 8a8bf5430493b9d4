/*
 * Turns a string into positioned lines, glyph runs and caret stops for a text box. Layout runs
 * Prepare once for the work that does not depend on size: cleaning the text, cutting it into
 * clusters, picking faces and scripts, and marking where a line may break. LayoutAtSize then
 * measures, fills lines, shapes runs and aligns them at one pixel size, and best fit repeats it on
 * the same Prepared. Each pass overwrites the cluster widths kept there, while the faces and break
 * marks stay. Lines are filled by cluster index, but the result speaks in byte offsets of the
 * cleaned text.
 */
#include "platform/text/LayoutEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/text/Grapheme.h"
#include "platform/text/Utf8.h"
#include "platform/text/WordBreaks.h"

namespace pw::text {
namespace {

bool IsStrong(Script s) { return s != Script::kCommon && s != Script::kInherited; }

// Tells whether a cluster asks for the emoji face ahead of the text chain. U+2764 alone does not,
// but followed by U+FE0F it does; a U+FE0E anywhere in the cluster overrules every emoji sign.
// `cps` must not be empty, because its first element is read unchecked.
bool WantsEmojiPresentation(const std::vector<char32_t>& cps) {
  bool text_selector = false, emoji = false;
  for (char32_t cp : cps) {
    if (cp == 0xFE0E) text_selector = true;
    if (cp == 0xFE0F || cp == 0x200D || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
        (cp >= 0x1F1E6 && cp <= 0x1F1FF)) {
      emoji = true;
    }
  }
  if (cps[0] >= 0x1F000 && IsExtendedPictographic(cps[0])) emoji = true;
  return emoji && !text_selector;
}

}  // namespace

// Tries the emoji face, the previous cluster's face, the chain and then a system fallback, and
// takes the first that covers the whole cluster, so a mark is drawn from the same font as its
// base. `missing` becomes true only when none of them does; the result is -1 only if the chain is
// empty as well.
int LayoutEngine::ChooseFace(const std::vector<char32_t>& cps, Script script, int previous_face,
                             const std::vector<int>& chain, bool& missing) {
  missing = false;
  const auto covers = [&](int face) {
    for (char32_t cp : cps) {
      // Joiners and variation selectors draw nothing themselves, so a font without them can still
      // cover the cluster.
      if (IsDefaultIgnorable(cp)) continue;
      if (!fonts_.Provides(face, cp)) return false;
    }
    return true;
  };
  const int emoji = fonts_.RoleFace(FontRole::kEmoji);
  if (emoji >= 0 && WantsEmojiPresentation(cps) && covers(emoji)) return emoji;
  // Spaces, digits and punctuation stay in the font of the text around them; not in the emoji
  // face, whose spaces and digits are emoji-wide.
  if (!IsStrong(script) && previous_face >= 0 && previous_face != emoji && covers(previous_face)) {
    return previous_face;
  }
  for (int face : chain) {
    if (covers(face)) return face;
  }
  // Only the first character that no chain face provides is looked up, since a fallback has to
  // cover the whole cluster anyway. If the chain provides each character but in different faces,
  // no lookup happens and the cluster counts as missing.
  for (char32_t cp : cps) {
    if (IsDefaultIgnorable(cp)) continue;
    const bool in_chain =
        std::any_of(chain.begin(), chain.end(), [&](int f) { return fonts_.Provides(f, cp); });
    if (in_chain) continue;
    const int fallback = fonts_.FallbackFor(cp);
    if (fallback >= 0 && covers(fallback)) return fallback;
    break;
  }
  // With no full cover, the face that at least has the base character is preferred, so the letter
  // shows even if a mark does not.
  missing = true;
  for (int face : chain) {
    if (fonts_.Provides(face, cps[0])) return face;
  }
  return chain.empty() ? -1 : chain[0];
}

// Does the size-independent half of the layout. The order matters: scripts are settled over the
// finished cluster list, and Thai word starts are marked before the break rules read them.
LayoutEngine::Prepared LayoutEngine::Prepare(std::string_view input, int language) {
  Prepared p;
  p.text = SanitizeUtf8(input);
  const std::vector<int>& chain = fonts_.Chain(language);
  p.primary_face = chain.empty() ? -1 : chain[0];
  const std::string& text = p.text;
  const std::vector<size_t> bounds = GraphemeBoundaries(text);

  std::vector<char32_t> cps;
  int previous_face = -1;
  // Empty text has the single boundary 0, so the loop does not run and there are no clusters.
  for (size_t i = 0; i + 1 < bounds.size(); ++i) {
    Cluster c;
    c.begin = bounds[i];
    c.end = bounds[i + 1];
    cps.clear();
    for (size_t at = c.begin; at < c.end;) {
      // The text was sanitized above, so the decoded value is used without checking `valid`.
      const DecodedCodePoint d = DecodeUtf8(text, at);
      cps.push_back(d.code_point);
      at += d.length;
    }
    c.first = cps[0];
    for (char32_t cp : cps) {
      const Script s = ScriptOf(cp);
      if (IsStrong(s)) {
        c.script = s;
        break;
      }
    }
    c.hard_break = IsHardLineBreak(c.first);
    c.space = IsBreakingSpace(c.first);
    // Controls and lone ignorable characters are not given a face here. Like hard breaks, they
    // leave `previous_face` alone, so punctuation after them can still stay in the font used
    // before them.
    c.control = !c.hard_break && (GraphemeBreakOf(c.first) == GraphemeBreak::kControl ||
                                  (IsDefaultIgnorable(c.first) && cps.size() == 1));
    c.thai = c.script == Script::kThai;
    c.katakana = IsKatakanaWord(c.first);
    c.ideographic = IsIdeographicBreak(c.first);
    // A Thai vowel written before or after its consonant can be a cluster of its own; these two
    // flags tie it to the consonant even where no dictionary is available.
    c.no_break_before = IsNoBreakBefore(c.first) || (c.thai && IsThaiFollowingVowel(c.first));
    c.no_break_after = IsNoBreakAfter(cps.back()) || (c.thai && IsThaiLeadingVowel(c.first));
    if (!c.hard_break && !c.control) {
      c.face = ChooseFace(cps, c.script, previous_face, chain, c.missing);
      previous_face = c.face;
    }
    p.clusters.push_back(c);
  }

  // Neutral clusters shape with the script of their neighbours in the same face.
  std::vector<Cluster>& cl = p.clusters;
  // Going forward lets a script travel over several neutrals in a row: in "a, b" the comma and
  // then the space become Latin if they share the face. The backward pass serves neutrals with
  // nothing strong before them, such as the bracket in "(a". Fewer script changes mean fewer,
  // longer runs in LayoutAtSize.
  for (size_t i = 1; i < cl.size(); ++i) {
    if (!IsStrong(cl[i].script) && cl[i].face == cl[i - 1].face) cl[i].script = cl[i - 1].script;
  }
  for (size_t i = cl.size(); i-- > 1;) {
    if (!IsStrong(cl[i - 1].script) && cl[i - 1].face == cl[i].face) {
      cl[i - 1].script = cl[i].script;
    }
  }

  MarkThaiWordStarts(p);
  // Entry i says whether a line may start with cluster i; entry 0 stays false. The first matching
  // rule below decides, so their order is part of the behaviour.
  p.break_before.assign(cl.size(), false);
  for (size_t i = 1; i < cl.size(); ++i) {
    const Cluster& prev = cl[i - 1];
    const Cluster& cur = cl[i];
    bool allowed = false;
    if (cur.space || cur.hard_break) {
      allowed = false;  // spaces hang at the end of the line they follow
    } else if (prev.space) {
      // French sets a space before "?", "!", ":", ";" and inside guillemets: the mark stays on the
      // line of the word it belongs to.
      allowed = !IsNoBreakBeforeEvenAfterSpace(cur.first) &&
                !(i >= 2 && IsNoBreakAfterEvenBeforeSpace(cl[i - 2].first));
    } else if (prev.first == '/' && i >= 2 && !cl[i - 2].space && cur.first != '/' &&
               !(cur.first >= '0' && cur.first <= '9') &&
               (!cur.no_break_before || cur.first == '.')) {
      // A folder path is one long word: it wraps after a slash, so each line ends with a whole
      // folder name, never inside one; a hidden folder (".local") starts its line with its dot.
      // "1/2" and "//" stay together.
      allowed = true;
    } else if (cur.no_break_before || prev.no_break_after) {
      // Stands before the ideographic and Thai rules so that it overrides them: a closing mark
      // after an ideograph does not start a line.
      allowed = false;
    } else if (prev.katakana && cur.katakana) {
      allowed = false;
    } else if (prev.ideographic || cur.ideographic) {
      allowed = true;
    } else if (prev.thai && cur.thai) {
      // Reached only when both neighbours are Thai; the edge between a Thai run and other text is
      // left to the other rules.
      allowed = cur.thai_word_start;
    } else if (prev.first == '-' && i >= 2 && !cl[i - 2].space && cur.script != Script::kCommon) {
      // "well-known" may wrap after its hyphen, but a hyphen that opens the text or follows a
      // space stays with what comes next.
      allowed = true;
    }
    p.break_before[i] = allowed;
  }
  return p;
}

// A run of Thai breaks only between its words. Without a dictionary every cluster boundary the
// vowel rules allow is a candidate, which can split a word but never overflows a line.
void LayoutEngine::MarkThaiWordStarts(Prepared& p) {
  std::vector<Cluster>& cl = p.clusters;
  for (size_t first = 0; first < cl.size();) {
    if (!cl[first].thai) {
      ++first;
      continue;
    }
    size_t last = first + 1;
    while (last < cl.size() && cl[last].thai) ++last;
    // Word starts are counted in bytes from the start of the run: in a run beginning at byte 10,
    // the cluster at byte 16 is compared with 6.
    const size_t begin = cl[first].begin;
    const auto starts =
        ThaiWordStarts(std::string_view(p.text).substr(begin, cl[last - 1].end - begin));
    // Moves only forward, which relies on the word starts being in ascending order. A start that
    // falls inside a cluster matches none and is passed over, so no cluster is split.
    size_t next = 0;
    for (size_t i = first + 1; i < last; ++i) {
      if (!starts) {
        cl[i].thai_word_start = true;
        continue;
      }
      const size_t at = cl[i].begin - begin;
      while (next < starts->size() && (*starts)[next] < at) ++next;
      cl[i].thai_word_start = next < starts->size() && (*starts)[next] == at;
    }
    first = last;
  }
}

// Lays the prepared text out at `px`. Lines are filled using widths of clusters measured alone,
// then each run is measured whole for its final width. Positions start at the left and top, and
// alignment shifts them at the end, once the line widths and total height are known.
TextLayout LayoutEngine::LayoutAtSize(Prepared& p, const TextStyle& style, TextBox box, int px) {
  TextLayout out;
  out.text_ = p.text;
  out.pixel_size_ = px;
  std::vector<Cluster>& cl = p.clusters;
  const size_t n = cl.size();
  for (Cluster& c : cl) {
    if (c.face < 0) {
      c.width = c.rise = c.drop = 0;
      continue;
    }
    const FontLibrary::Extent e = fonts_.MeasureCached(c.face, px, ScriptTag(c.script),
                                                       p.text.substr(c.begin, c.end - c.begin));
    c.width = e.width;
    c.rise = e.rise;
    c.drop = e.drop;
  }

  // Greedy line filling over cluster indices.
  struct LineRange {
    size_t first, last;  // clusters [first, last)
    size_t end_byte;     // end of the line's text (before a hard break)
    size_t next_byte;    // where the next line starts
  };
  std::vector<LineRange> ranges;
  const bool wrapping = style.wrap && box.width > 0;
  const float max_width = static_cast<float>(box.width);
  bool emergency = false;
  size_t start = 0;
  while (true) {
    float x = 0;
    // 0 can stand for "no break yet" because only positions after `start` are recorded.
    size_t best_break = 0;
    bool hard = false;
    size_t i = start;
    for (; i < n; ++i) {
      const Cluster& c = cl[i];
      if (c.hard_break) {
        hard = true;
        break;
      }
      // Recorded before the width test so that a break just before the overflowing cluster counts.
      // With clusters 15 wide and a box of 80, "aaa bbb" overflows at the second b (90), and the
      // line ends at the remembered break before the first b.
      if (i > start && p.break_before[i]) best_break = i;
      const float next_x = x + c.width;
      // Spaces may run past the edge, and the first cluster of a line is taken however wide it is;
      // otherwise a box narrower than one cluster would loop forever. The 0.01 absorbs rounding in
      // the summed widths.
      if (wrapping && !c.space && i > start && next_x > max_width + 0.01f) {
        if (best_break > start) {
          i = best_break;
        } else {
          // The word does not fit a whole line: break inside it, where closing punctuation or a
          // small kana would not start the next line if that is possible.
          emergency = true;
          // Walks back from the overflow to an acceptable split; if there is none, `i` stays put
          // and the line is cut exactly where it overflowed.
          for (size_t k = i; k > start; --k) {
            if (!cl[k].no_break_before && !cl[k - 1].no_break_after) {
              i = k;
              break;
            }
          }
        }
        break;
      }
      x = next_x;
    }
    const size_t end_byte = i < n ? cl[i].begin : p.text.size();
    const size_t next_byte = hard ? cl[i].end : end_byte;
    // Reached at least once, so empty text still gets one line for the caret. "ab" plus a line
    // break gives the range of clusters 0 to 2, then an empty one at the end of the text.
    ranges.push_back({start, i, end_byte, next_byte});
    if (i >= n) break;
    start = hard ? i + 1 : i;
    if (start >= n && !hard) break;
    if (start >= n) {
      // Text ending in a line break has an empty last line the caret can go to.
      ranges.push_back({n, n, p.text.size(), p.text.size()});
      break;
    }
  }

  const FontMetrics primary =
      p.primary_face >= 0 ? fonts_.Metrics(p.primary_face, px) : FontMetrics{};
  float top = 0;
  float content_width = 0;
  for (size_t li = 0; li < ranges.size(); ++li) {
    const LineRange& r = ranges[li];
    LineBox line;
    line.begin = r.first < n ? cl[r.first].begin : p.text.size();
    if (r.first == r.last) line.begin = li == 0 ? 0 : ranges[li - 1].next_byte;
    line.end = r.end_byte;
    float ascent = 0, descent = 0;
    float pen = 0;
    float visible = 0;
    // Every line opens with its own stop, so at a soft wrap the same byte offset has two: the end
    // of one line and the start of the next.
    out.stops_.push_back({line.begin, 0, static_cast<int>(li)});
    size_t i = r.first;
    while (i < r.last) {
      if (cl[i].face < 0) {
        out.stops_.push_back({cl[i].end, pen, static_cast<int>(li)});
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < r.last && cl[j].face == cl[i].face && cl[j].script == cl[i].script) ++j;
      GlyphRun run;
      run.begin = cl[i].begin;
      run.end = cl[j - 1].end;
      run.face = cl[i].face;
      run.pixel_size = px;
      run.script = cl[i].script;
      run.line = static_cast<int>(li);
      run.x = pen;
      run.blank = true;
      float sum = 0, rise = 0, drop = 0;
      for (size_t k = i; k < j; ++k) {
        sum += cl[k].width;
        rise = std::max(rise, cl[k].rise);
        drop = std::max(drop, cl[k].drop);
        if (!cl[k].space) run.blank = false;
      }
      // Shaping the run whole can change its width through kerning or joined letters; a run of one
      // cluster was already measured as such.
      run.width = j - i == 1 ? cl[i].width
                             : fonts_
                                   .MeasureCached(run.face, px, ScriptTag(run.script),
                                                  p.text.substr(run.begin, run.end - run.begin))
                                   .width;
      // Spreads that difference over the caret stops: two clusters of 10 in a run measuring 18
      // give a scale of 0.9 and stops at 9 and 18. A zero sum would divide by zero, hence the 1.
      const float scale = sum > 0 ? run.width / sum : 1.0f;
      float cum = 0;
      for (size_t k = i; k < j; ++k) {
        cum += cl[k].width;
        out.stops_.push_back({cl[k].end, pen + cum * scale, static_cast<int>(li)});
        // Stops moving at the last cluster that is not a space, so trailing spaces do not shift
        // centred or right-aligned lines.
        if (!cl[k].space) visible = pen + cum * scale;
      }
      const FontMetrics m = fonts_.Metrics(run.face, px);
      // Lines grow to hold accents stacked above the ascent, so no ink is cut off.
      ascent = std::max(ascent, m.ascent + rise);
      descent = std::max(descent, m.descent + drop);
      pen += run.width;
      out.runs_.push_back(run);
      i = j;
    }
    // A line with no drawable cluster, such as an empty one, takes the height of the primary face
    // instead of collapsing.
    if (ascent == 0 && descent == 0) {
      ascent = primary.ascent;
      descent = primary.descent;
    }
    const float natural = ascent + descent;
    line.height = natural * style.line_spacing;
    line.top = top;
    // Extra spacing is split evenly above and below: a natural height of 20 at spacing 1.5 gives a
    // line of 30 with 5 added on top.
    line.baseline = top + (line.height - natural) / 2 + ascent;
    line.width = visible;
    top += line.height;
    content_width = std::max(content_width, visible);
    out.lines_.push_back(line);
  }
  for (const Cluster& c : cl) out.missing_glyphs_ += c.missing ? 1 : 0;

  out.content_width_ = content_width;
  out.content_height_ = top;
  // A box side of 0 or less is open and takes the size of the content, rounded up to whole pixels.
  out.width_ = box.width > 0 ? box.width : static_cast<int>(std::ceil(content_width));
  out.height_ = box.height > 0 ? box.height : static_cast<int>(std::ceil(top));
  out.inside_ = content_width <= out.width_ + 0.5f && top <= out.height_ + 0.5f;
  // A word broken inside counts as not fitting even when all lines lie in the box, which makes
  // best fit go on to smaller sizes.
  out.fits_ = !emergency && out.inside_;

  const float h_factor = style.horizontal == HorizontalAlign::kLeft     ? 0.0f
                         : style.horizontal == HorizontalAlign::kCenter ? 0.5f
                                                                        : 1.0f;
  const float v_factor = style.vertical == VerticalAlign::kTop      ? 0.0f
                         : style.vertical == VerticalAlign::kMiddle ? 0.5f
                                                                    : 1.0f;
  // Negative when the text is taller than the box: 120 in a box of 100, aligned to the middle,
  // starts at -10 and overflows equally on both sides.
  const float dy = (static_cast<float>(out.height_) - top) * v_factor;
  std::vector<float> dx(out.lines_.size());
  for (size_t li = 0; li < out.lines_.size(); ++li) {
    LineBox& line = out.lines_[li];
    dx[li] = (static_cast<float>(out.width_) - line.width) * h_factor;
    line.x = dx[li];
    line.top += dy;
    line.baseline += dy;
  }
  // Must follow the loop over the lines, since it copies their final baselines.
  for (GlyphRun& run : out.runs_) {
    run.x += dx[run.line];
    run.baseline = out.lines_[run.line].baseline;
  }
  for (TextLayout::CaretStop& stop : out.stops_) stop.x += dx[stop.line];
  return out;
}

// Best fit needs at least one limited box side; otherwise the rounded `size` is used, never below
// 1 pixel.
TextLayout LayoutEngine::Layout(std::string_view text, const TextStyle& style, TextBox box) {
  Prepared prepared = Prepare(text, style.language);
  if (!style.best_fit || (box.width <= 0 && box.height <= 0)) {
    const int px = std::max(1, static_cast<int>(std::lround(style.size)));
    return LayoutAtSize(prepared, style, box, px);
  }
  const int low = std::max(1, static_cast<int>(std::floor(style.min_size)));
  // The size a text is drawn at without best fit, so a text that fits looks the same either way.
  const int high = std::max(low, static_cast<int>(std::lround(style.max_size)));
  TextLayout best = LayoutAtSize(prepared, style, box, high);
  if (best.fits()) return best;
  // Largest fitting size: fitting is monotonic in the size for all but freak texts.
  int lo = low, hi = high - 1;
  int found = -1;
  // Binary search over whole pixel sizes. With limits 10 and 20 and 15 the largest that fits, 20
  // fails first, then 14 fits, 17 fails, 15 fits and 16 fails, leaving the layout at 15 in `best`.
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    TextLayout candidate = LayoutAtSize(prepared, style, box, mid);
    if (candidate.fits()) {
      found = mid;
      best = std::move(candidate);
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // Nothing fitted, so the smallest size is returned although `fits()` is false for it; `best`
  // still holds the layout at the largest size here.
  if (found < 0) return LayoutAtSize(prepared, style, box, low);
  return best;
}

}  // namespace pw::text
