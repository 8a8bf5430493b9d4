#pragma once
// An editable text: shows `text` in a Text widget (the first one below this node, or
// `text_component`), with a caret and the selection drawn over it while editing. A tap starts
// editing (the platform keyboard opens), typing goes through the platform's text input (the
// composition of an input method shows at the caret until committed), backspace, delete and the
// arrows move by grapheme cluster, shift + arrows select. The character limit counts clusters and
// is never exceeded, whatever is typed or set; a field limited to its box takes no more clusters
// once the text would leave it. Enter ends a single-line edit, a tap outside ends
// any; each end of editing reports the final text. Not interactable: no editing, and an edit in
// progress ends.

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/TextRasterizer.h"
#include "platform/core/Trackable.h"
#include "platform/input/PointerTarget.h"

namespace pw {

class Text;
class FieldReader;

class InputField : public Behaviour, public PointerTarget {
 public:
  NodeRef text_component;
  int character_limit = 0;  // 0: none
  // Typing stops where the text would leave its Text's rectangle at the Text's font size (a
  // speech bubble): measured by the text rasteriser, so it holds as many letters as the script's
  // widths allow. The character limit still applies; text set from code is never cut by this.
  bool limit_to_box = false;
  bool multi_line = false;
  Color caret_color{0.1f, 0.1f, 0.1f, 1};
  Color selection_color{0.55f, 0.75f, 1.0f, 0.6f};
  std::function<void(const std::string&)> on_end_edit;
  std::function<void(const std::string&)> on_value_changed;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit, bad UTF-8 replaced); the caret goes to the end.
  void SetText(std::string_view text);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  bool focused() const { return focused_; }
  void Activate();
  void Deactivate();
  size_t caret() const { return caret_; }
  size_t selection_anchor() const { return anchor_; }
  // Byte offsets, snapped to cluster boundaries.
  void Select(size_t from, size_t to);
  void SelectAll() { Select(0, text_.size()); }
  std::string selected_text() const;
  const std::string& composition() const { return composition_; }

  // Editing steps (the per-frame update feeds the platform's events through these).
  void Type(std::string_view utf8);
  void Compose(std::string_view utf8);
  void Backspace();
  void DeleteForward();
  void MoveCaret(int direction, bool extend);  // -1 left, +1 right, by cluster
  void MoveLine(int direction, bool extend);   // -1 up, +1 down (multi-line)
  void MoveToEdge(bool end, bool extend);
  void Submit();  // Enter

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  bool AcceptsPointer() const override { return interactable_ && is_active_and_enabled(); }

  Status Configure(FieldReader& r);
  const char* TypeName() const override { return "InputField"; }

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  Text* text_widget() const;
  TextRequest RequestFor(const std::string& shown) const;
  bool BoxHolds(const std::string& shown) const;
  std::vector<TextRasterizer::CaretStop> Stops(const std::string& shown) const;
  void ShowText();
  void PlaceCaret();
  void Changed();
  void ReplaceSelection(std::string_view insertion);
  void CollapseTo(size_t offset, bool extend);
  size_t OffsetAt(Vec2 world) const;

  std::string text_;
  std::string composition_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  bool focused_ = false;
  bool interactable_ = true;
  double blink_ = 0;
  NodeRef caret_node_;
  std::vector<NodeRef> selection_nodes_;
  std::function<void()> template_on_end_edit_;
};

}  // namespace pw
