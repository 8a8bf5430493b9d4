/*
 * Restyles a scroll bar's track and handle as rectangles without sprites, adding an Image where a
 * node has none, and sets the handle's minimum length.
 */
#include "platform/widgets/ListScrollbarLook.h"

#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/widgets/Scrollbar.h"

namespace pw {
namespace {

void Plain(Node& node, Color colour) {
  Image* image = node.GetComponent<Image>();
  if (!image) image = &node.AddComponent<Image>();
  image->sprite = nullptr;
  image->mode = ImageMode::Simple;
  image->color = colour;
}

}  // namespace

void ApplyListScrollbarLook(Scrollbar& bar, float min_handle_length, Color colour) {
  Color faint = colour;
  // The default colour's 0.85 opacity gives a track of 0.85 * 0.25 = 0.2125.
  faint.a *= kListScrollbarTrackShare;
  if (Node* track = bar.node()) Plain(*track, faint);
  if (Node* handle = bar.handle.get()) Plain(*handle, colour);
  bar.min_handle_length = min_handle_length;
  bar.SetSize(bar.size());
}

}  // namespace pw
