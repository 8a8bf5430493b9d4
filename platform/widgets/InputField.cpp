/*
 * Holds the edited text as UTF-8 with two byte offsets, caret_ and anchor_; the range between them
 * is the selection, empty when they are equal. Update turns the frame's input events into editing
 * steps, which do nothing unless the field is focused. Those steps change the text or the offsets,
 * and ShowText then copies the text into the Text widget and has PlaceCaret lay out the caret and
 * selection images from the rasteriser's caret stops. Activate and Deactivate open and close an
 * edit.
 */
#include "platform/widgets/InputField.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/Text.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/screen/FieldReader.h"
#include "platform/text/Grapheme.h"
#include "platform/text/Utf8.h"
#include "platform/widgets/WidgetUtil.h"

namespace pw {
namespace {

// Each box marks one line, so at most eight lines of a selection are highlighted; the selection
// itself may be longer.
constexpr int kSelectionBoxes = 8;

// Swaps byte for byte, so the length stays the same and "\r\n" becomes two spaces.
std::string SingleLine(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '\n', ' ');
  std::replace(out.begin(), out.end(), '\r', ' ');
  return out;
}

}  // namespace

// Searches depth first: a child's own Text comes before those of its descendants, and both before
// the next sibling. The starting node's own Text is not considered.
Text* FirstTextBelow(const Node& node) {
  for (const auto& child : node.children()) {
    if (Text* t = child->GetComponent<Text>()) return t;
    if (Text* t = FirstTextBelow(*child)) return t;
  }
  return nullptr;
}

// A set text_component is final: if its node has no Text the result is null, with no search below
// this node.
Text* InputField::text_widget() const {
  if (Node* n = text_component.get()) return n->GetComponent<Text>();
  if (!node()) return nullptr;
  if (Text* t = FirstTextBelow(*node())) return t;
  return node()->GetComponent<Text>();
}

void InputField::Start() {
  Text* t = text_widget();
  if (!t) return;
  // A value that is already set wins; only an empty field adopts what the Text shows.
  if (text_.empty() && !t->text.empty()) {
    text_ = text::SanitizeUtf8(t->text);
    caret_ = anchor_ = text_.size();
  }
  Node* host = t->node();
  // The caret node doubles as the mark that the overlay exists, so another Start adds no second
  // set.
  if (!caret_node_) {
    // Selection boxes first, so the caret draws over them; all drawn over the text.
    for (int i = 0; i < kSelectionBoxes; ++i) {
      Node* box = host->CreateChild("Selection");
      if (!box) break;
      auto& img = box->AddComponent<Image>();
      img.color = selection_color;
      img.raycast_target = false;
      box->SetActive(false);
      selection_nodes_.emplace_back(box);
    }
    if (Node* caret = host->CreateChild("Caret")) {
      auto& img = caret->AddComponent<Image>();
      img.color = caret_color;
      img.raycast_target = false;
      caret->SetActive(false);
      caret_node_ = caret;
    }
  }
  ShowText();
}

void InputField::SetText(std::string_view value) {
  std::string clean = text::SanitizeUtf8(value);
  // Line breaks are flattened before the cut because "\r\n" is one cluster but two spaces are two.
  // With a limit of 3, "a\r\nb" becomes "a", two spaces and "b", and loses the "b".
  if (!multi_line) clean = SingleLine(clean);
  if (character_limit > 0) clean = std::string(text::TruncateToGraphemes(clean, character_limit));
  text_ = std::move(clean);
  caret_ = anchor_ = text_.size();
  composition_.clear();
  ShowText();
  widgets::Fire(on_value_changed, text_);
}

void InputField::SetInteractable(bool on) {
  // Cleared before Deactivate, so an end-of-edit callback that calls Activate cannot reopen the
  // field.
  interactable_ = on;
  if (!on) Deactivate();
}

void InputField::Activate() {
  if (!interactable_ || !is_active_and_enabled()) return;
  // A field already in focus is only redrawn; the keyboard is not requested twice.
  if (!focused_) {
    focused_ = true;
    blink_ = 0;
    if (services() && services()->input) services()->input->RequestTextInput(true);
  }
  ShowText();
}

void InputField::Deactivate() {
  if (!focused_) return;
  // Focus goes first, so a callback below that calls Deactivate returns at once and the end is
  // reported once. An uncommitted composition is dropped, as it was never part of text_.
  focused_ = false;
  composition_.clear();
  anchor_ = caret_;
  if (services() && services()->input) services()->input->RequestTextInput(false);
  ShowText();
  widgets::Fire(on_end_edit, text_);
  widgets::Fire(template_on_end_edit_);
}

void InputField::OnDisable() { Deactivate(); }

// Works without focus. `from` may lie after `to`, which leaves the caret at the front end of the
// selection.
void InputField::Select(size_t from, size_t to) {
  from = text::SnapToGraphemeBoundary(text_, std::min(from, text_.size()));
  to = text::SnapToGraphemeBoundary(text_, std::min(to, text_.size()));
  anchor_ = from;
  caret_ = to;
  ShowText();
}

std::string InputField::selected_text() const {
  size_t a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  return text_.substr(a, b - a);
}

void InputField::ReplaceSelection(std::string_view insertion) {
  std::string piece = multi_line ? std::string(insertion) : SingleLine(insertion);
  size_t a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  text::LimitedEdit edit = text::ReplaceWithinLimit(text_, a, b, piece, character_limit);
  // The box test starts again from the old text_ with only the piece the character limit let in,
  // so both limits hold. If "xy" went in at a = 1, edit.caret is 3 and the piece is the 2 bytes
  // from 1. When nothing went in, as in a deletion, the test is skipped, so a full box never
  // blocks deleting.
  if (limit_to_box && edit.caret > a) {
    const std::string accepted = edit.text.substr(a, edit.caret - a);
    edit = text::ReplaceWhileHolds(text_, a, b, accepted,
                                   [this](const std::string& t) { return BoxHolds(t); });
  }
  text_ = std::move(edit.text);
  caret_ = anchor_ = edit.caret;
  Changed();
}

void InputField::Changed() {
  // Restarting the blink keeps the caret visible right after an edit.
  blink_ = 0;
  ShowText();
  widgets::Fire(on_value_changed, text_);
}

void InputField::Type(std::string_view utf8) {
  if (!focused_) return;
  // Typed text takes the composition's place; left standing, the composition would show beside it.
  composition_.clear();
  ReplaceSelection(utf8);
}

// The composition stays out of text_, so on_value_changed does not fire for it. An empty string
// removes it from the display.
void InputField::Compose(std::string_view utf8) {
  if (!focused_) return;
  composition_ = text::SanitizeUtf8(utf8);
  ShowText();
}

void InputField::Backspace() {
  if (!focused_) return;
  if (anchor_ != caret_) return ReplaceSelection("");
  if (caret_ == 0) return;
  // Removes a whole cluster: for "e" plus a combining acute accent (3 bytes) with the caret at 3,
  // `from` is 0 and all 3 bytes go.
  size_t from = text::PreviousGraphemeBoundary(text_, caret_);
  text_.erase(from, caret_ - from);
  caret_ = anchor_ = from;
  Changed();
}

void InputField::DeleteForward() {
  if (!focused_) return;
  if (anchor_ != caret_) return ReplaceSelection("");
  if (caret_ >= text_.size()) return;
  size_t to = text::NextGraphemeBoundary(text_, caret_);
  text_.erase(caret_, to - caret_);
  anchor_ = caret_;
  Changed();
}

// With `extend` the anchor stays put, so the selection grows or shrinks at the caret's end.
void InputField::CollapseTo(size_t offset, bool extend) {
  caret_ = offset;
  if (!extend) anchor_ = offset;
  blink_ = 0;
  ShowText();
}

void InputField::MoveCaret(int direction, bool extend) {
  if (!focused_) return;
  // Without shift, a selection collapses to its edge on the side of the arrow instead of moving a
  // cluster: with 2 to 5 selected, left gives 2 and right gives 5.
  if (!extend && anchor_ != caret_) {
    size_t edge = direction < 0 ? std::min(anchor_, caret_) : std::max(anchor_, caret_);
    return CollapseTo(edge, false);
  }
  size_t to = direction < 0 ? text::PreviousGraphemeBoundary(text_, caret_)
                            : text::NextGraphemeBoundary(text_, caret_);
  CollapseTo(to, extend);
}

void InputField::MoveToEdge(bool end, bool extend) {
  if (!focused_) return;
  CollapseTo(end ? text_.size() : 0, extend);
}

// Goes to the stop on the neighbouring line that is nearest in x. From x 50, stops at 30, 45 and
// 70 lie 20, 5 and 20 away, so 45 wins. Above the first or below the last line there are no stops
// and the caret stays. No column is remembered between moves.
void InputField::MoveLine(int direction, bool extend) {
  if (!focused_) return;
  auto stops = Stops(text_);
  auto here =
      std::find_if(stops.begin(), stops.end(), [&](const auto& s) { return s.offset == caret_; });
  if (here == stops.end()) return;
  const int line = here->line + direction;
  const TextRasterizer::CaretStop* best = nullptr;
  for (const auto& s : stops) {
    if (s.line != line) continue;
    if (!best || std::fabs(s.x - here->x) < std::fabs(best->x - here->x)) best = &s;
  }
  if (best) CollapseTo(best->offset, extend);
}

void InputField::Submit() {
  if (!focused_) return;
  // The line break goes through Type, so it replaces the selection and obeys the limits like any
  // other text.
  if (multi_line) return Type("\n");
  Deactivate();
}

TextRequest InputField::RequestFor(const std::string& shown) const {
  TextRequest request;
  Text* t = text_widget();
  if (!t) return request;
  // Carets are measured at one pixel per canvas unit; the display scales them with the text.
  request.utf8 = shown;
  request.font_size = t->font_size;
  request.h_align = t->h_align;
  request.v_align = t->v_align;
  request.wrap = t->wrap;
  request.language = std::max(0, t->language);
  request.best_fit = t->best_fit;  // the caret follows the size the text is drawn at
  request.min_font_size = t->FloorSize();
  RectF r = t->node()->LocalRect();
  request.box_width = static_cast<int>(std::lround(r.w));
  request.box_height = static_cast<int>(std::lround(r.h));
  return request;
}

bool InputField::BoxHolds(const std::string& shown) const {
  TextRasterizer* raster = services() ? services()->text : nullptr;
  // With nothing to measure by, the text counts as fitting, so typing is not blocked.
  if (!raster || !text_widget()) return true;
  TextRequest request = RequestFor(shown);
  // At the size it is typed at: best fit would shrink the text to hold ever more.
  request.best_fit = false;
  const std::optional<TextFit> fit = raster->Fit(request);
  return !fit || fit->inside;
}

std::vector<TextRasterizer::CaretStop> InputField::Stops(const std::string& shown) const {
  TextRasterizer* raster = services() ? services()->text : nullptr;
  if (raster) {
    if (auto stops = raster->Carets(RequestFor(shown))) return *stops;
  }
  // Without measurements: a caret at the end of one line.
  Text* t = text_widget();
  float h = t ? t->font_size : 40;
  return {{shown.size(), 0, 0, h, 0}};
}

void InputField::ShowText() {
  Text* t = text_widget();
  if (!t) return;
  std::string shown = text_;
  // Only the displayed copy gets the composition; text_ keeps the committed text.
  if (focused_ && !composition_.empty()) shown.insert(std::min(caret_, shown.size()), composition_);
  t->text = shown;
  PlaceCaret();
}

// Runs after each ShowText and once per focused frame from Update, which is what makes the caret
// blink.
void InputField::PlaceCaret() {
  Text* t = text_widget();
  Node* caret = caret_node_.get();
  if (!t || !caret) return;
  const bool show = focused_;
  if (!show) {
    caret->SetActive(false);
    for (const NodeRef& box : selection_nodes_)
      if (box) box->SetActive(false);
    return;
  }
  const std::string shown = t->text;
  auto stops = Stops(shown);
  RectF r = t->node()->LocalRect();
  // Bitmap pixels (top-left origin, y down) to the text node's space.
  auto to_local = [&](float x, float y) { return Vec2{r.x + x, r.top() - y}; };
  // While composing, the caret stands behind the composition: caret_ 3 with 2 composed bytes gives
  // 5.
  const size_t at = caret_ + (composition_.empty() ? 0 : composition_.size());
  const TextRasterizer::CaretStop* stop = nullptr;
  // Takes the last stop at or before the caret; when two share an offset, the later one in the
  // list wins.
  for (const auto& s : stops)
    if (s.offset <= at && (!stop || s.offset >= stop->offset)) stop = &s;
  // The colour is read each time: its owner may set it after the field started (a bubble's text
  // takes its colour from the catalogue).
  if (auto* img = caret->GetComponent<Image>()) img->color = caret_color;
  if (stop) {
    Vec2 top = to_local(stop->x, stop->top), bottom = to_local(stop->x, stop->bottom);
    caret->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    caret->set_pivot({0.5f, 0.5f});
    // A sixteenth of the font size, at least 2 units: size 40 gives 2.5, size 20 gives 2.
    caret->set_size({std::max(2.0f, t->font_size / 16), std::max(1.0f, top.y - bottom.y)});
    caret->SetLocalPosition({top.x, (top.y + bottom.y) / 2, 0});
  }
  // Selection: one box per line between the two ends.
  const size_t a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  std::map<int, std::pair<const TextRasterizer::CaretStop*, const TextRasterizer::CaretStop*>>
      lines;
  // No highlight while composing: the stops then measure a string with extra bytes in it, which a
  // and b do not count.
  if (a != b && composition_.empty()) {
    for (const auto& s : stops) {
      if (s.offset < a || s.offset > b) continue;
      // A new map entry starts with two null pointers, hence the null tests. Ends are picked by x,
      // not offset, so the width is not negative even where offsets run right to left.
      auto& [lo, hi] = lines[s.line];
      if (!lo || s.x < lo->x) lo = &s;
      if (!hi || s.x > hi->x) hi = &s;
    }
  }
  size_t i = 0;
  for (const auto& [line, ends] : lines) {
    if (i >= selection_nodes_.size()) break;
    Node* box = selection_nodes_[i++].get();
    if (!box) continue;
    Vec2 tl = to_local(ends.first->x, ends.first->top);
    Vec2 br = to_local(ends.second->x, ends.second->bottom);
    box->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    box->set_pivot({0.5f, 0.5f});
    box->set_size({std::max(1.0f, br.x - tl.x), std::max(1.0f, tl.y - br.y)});
    box->SetLocalPosition({(tl.x + br.x) / 2, (tl.y + br.y) / 2, 0});
    box->SetActive(true);
  }
  // Switches off boxes left over from a selection that covered more lines.
  for (; i < selection_nodes_.size(); ++i)
    if (Node* box = selection_nodes_[i].get()) box->SetActive(false);
  // Visible for the first half of each second: blink_ 2.3 shows the caret, 2.7 hides it. A
  // selection hides it altogether.
  const bool blink_on = std::fmod(blink_, 1.0) < 0.5;
  caret->SetActive(a == b && blink_on);
}

size_t InputField::OffsetAt(Vec2 world) const {
  Text* t = text_widget();
  if (!t) return text_.size();
  RectF r = t->node()->LocalRect();
  Vec2 local = widgets::ToLocal(*t->node(), world);
  const float px = local.x - r.x, py = r.top() - local.y;
  auto stops = Stops(text_);
  const TextRasterizer::CaretStop* best = nullptr;
  float best_score = 0;
  for (const auto& s : stops) {
    float dy = py < s.top ? s.top - py : py > s.bottom ? py - s.bottom : 0;
    // Vertical distance weighs a thousandfold, so the tapped line wins: a stop 250 pixels along it
    // scores 250, one directly above but 1 pixel off the line scores 1000.
    float score = dy * 1000 + std::fabs(s.x - px);
    if (!best || score < best_score) {
      best = &s;
      best_score = score;
    }
  }
  return best ? std::min(best->offset, text_.size()) : text_.size();
}

void InputField::OnPointerDown(const PointerEventData& e) {
  // During an edit the press already moves the caret; OnPointerClick places it only for the tap
  // that starts the edit.
  if (focused_) CollapseTo(OffsetAt(e.world_position), false);
}

void InputField::OnPointerClick(const PointerEventData& e) {
  if (!AcceptsPointer()) return;
  const bool was = focused_;
  Activate();
  if (!was) CollapseTo(OffsetAt(e.world_position), false);
}

void InputField::Update() {
  Services* s = services();
  if (!focused_ || !s || !s->input) return;
  // Unscaled time keeps the blink rate independent of the time scale.
  blink_ += s->time ? s->time->unscaled_delta() : 1.0 / 60;
  bool ended = false;
  for (const InputEvent& event : s->input->events()) {
    // An earlier event, such as Enter or Back, may have ended the edit; the rest of the frame's
    // events are then ignored.
    if (!focused_) break;
    if (const auto* typed = std::get_if<TextInputEvent>(&event)) {
      Type(typed->utf8);
    } else if (const auto* editing = std::get_if<TextEditingEvent>(&event)) {
      Compose(editing->utf8);
    } else if (const auto* key = std::get_if<KeyEvent>(&event); key && key->down) {
      switch (key->key) {
        case Key::Backspace:
          Backspace();
          break;
        case Key::Delete:
          DeleteForward();
          break;
        case Key::Left:
          MoveCaret(-1, key->shift);
          break;
        case Key::Right:
          MoveCaret(1, key->shift);
          break;
        case Key::Up:
          MoveLine(-1, key->shift);
          break;
        case Key::Down:
          MoveLine(1, key->shift);
          break;
        case Key::Home:
          MoveToEdge(false, key->shift);
          break;
        case Key::End:
          MoveToEdge(true, key->shift);
          break;
        case Key::Enter:
          Submit();
          break;
        case Key::Back:
          Deactivate();
          break;
        default:
          break;
      }
    } else if (const auto* pointer = std::get_if<PointerEvent>(&event);
               pointer && pointer->phase == PointerPhase::Down && s->pointers) {
      // A press anywhere else ends editing.
      Node* pressed = s->pointers->selected();
      bool inside = false;
      // Walks up the parents, so a press on a node inside the field counts as inside; no selected
      // node counts as outside.
      for (Node* n = pressed; n; n = n->parent()) inside = inside || n == node();
      // Ending waits until the loop is done, so text arriving later in the same frame still goes
      // in.
      if (!inside) ended = true;
    }
  }
  if (ended) Deactivate();
  if (focused_) PlaceCaret();
}

Status InputField::Configure(FieldReader& r) {
  if (Status st = r.OnlyKnown({"text", "characterLimit", "multiLine", "interactable",
                               "textComponent", "caretColor", "selectionColor", "onEndEdit"});
      !st)
    return st;
  // The braced list is built in full before the loop runs, so every field is read and the first
  // failure in list order is returned.
  for (Status st :
       {r.String("text", text_), r.Int("characterLimit", character_limit),
        r.Bool("multiLine", multi_line), r.Bool("interactable", interactable_),
        r.NodeReference("textComponent", text_component), r.Colour("caretColor", caret_color),
        r.Colour("selectionColor", selection_color),
        r.Callback("onEndEdit", template_on_end_edit_)}) {
    if (!st) return st;
  }
  if (character_limit < 0) return MakeError(r.where() + ".characterLimit: must not be negative");
  // Written straight to text_, so no callback fires; Start puts it on display. The cut comes after
  // the limit has been read and checked.
  text_ = text::SanitizeUtf8(text_);
  if (character_limit > 0) text_ = std::string(text::TruncateToGraphemes(text_, character_limit));
  caret_ = anchor_ = text_.size();
  return Status::Ok();
}

}  // namespace pw
