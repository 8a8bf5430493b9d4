#pragma once
// A read-back of the very frame being drawn to the window, for recorders: the frame is drawn
// without the `DrawnAfter` subtrees, Grab reads the window's pixels, and then those subtrees are
// drawn over it. The user sees them; the read-back does not, and nothing is drawn twice. Being
// drawn last they also come out above anything they would otherwise sit beneath, so they are
// meant for controls and notices on top of everything.

#include <vector>

#include "platform/core/Trackable.h"

namespace pw {

class Node;
class Renderer;

class FrameGrab {
 public:
  virtual ~FrameGrab() = default;

  // A read-back is wanted from the next drawn frame; the engine then draws that frame even when
  // it would look like the last one.
  virtual bool Armed() const = 0;
  virtual const std::vector<NodeRef>& DrawnAfter() const = 0;
  // Main thread, with the window as the renderer's target, everything else drawn.
  virtual void Grab(Renderer& renderer) = 0;
};

}  // namespace pw
