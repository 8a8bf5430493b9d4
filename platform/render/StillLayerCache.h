#pragma once
// The window's frames while a finger holds something on a screen of many graphics. Most of them
// stand still then, and drawing them all again for every move of one is what a full stage costs
// a phone in fill rate and battery. The still graphics are kept in off-screen targets of the
// window's size: `under`, everything drawn before the first live graphic, and `all`, every still
// graphic; and the frame itself is kept. A frame draws again only the rectangles where a live
// graphic changed (where it was and where it is now): in each, `under` is copied and the
// graphics from the first live one on that reach into it are drawn in their order; then the kept
// frame is copied into the window. A target is drawn anew only when what it holds changes.
//
// Live: what the finger holds (its subtree), and graphics that changed in the last kSettleFrames
// frames of holding, which takes in animations, fades and whatever follows the finger, without
// the cache knowing who moves them. A graphic that settles joins the targets again.
//
// The pixels are those of drawing every graphic in order: `under` starts from the camera's clear
// like the window does, so it holds exactly the window's pixels at that point of the order; every
// copy is one to one and unblended; and inside a rectangle drawn again the graphics are drawn
// whole, cut only by the clip rectangle. That holds where clipping leaves each pixel's arithmetic
// alone, as a GPU's scissor does; the software renderer moves a clipped, scaled picture's sampling,
// so it does not use the cache (it draws headless runs, which draw only the frames they read).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/CameraView.h"
#include "platform/core/Color.h"
#include "platform/core/DrawList.h"
#include "platform/core/RenderTexture.h"

namespace pw {

class Graphic;
class Node;
class Renderer;

class StillLayerCache {
 public:
  // Fewer graphics than this are drawn faster than they are cached.
  static constexpr std::size_t kMinItems = 48;
  // Held frames a changed graphic stays live: longer than an animation's longest frame, so that
  // an animated picture does not fall into a target between two of its frames.
  static constexpr std::uint64_t kSettleFrames = 60;
  // Live rectangles covering more of the view than this leave too little to gain; and so do
  // frames that draw again more than half of it, kBusyFrames in a row (a list scrolling under the
  // finger, say): the rest of that hold is drawn whole.
  static constexpr float kMaxLiveShare = 0.9f;
  static constexpr int kBusyFrames = 3;

  // Draws `items` (within `clip`, nullptr: all of the view) as the caller draws them.
  using DrawItems = std::function<void(std::span<const DrawItem> items, const PixelViewport* clip)>;

  // One frame of the window's camera: `items` in drawing order, `clear` its clear colour,
  // `context` what else the pixels depend on (the texts' language, say), `held` the nodes a
  // finger holds. False when caching does not pay for this frame; nothing is drawn then.
  bool Draw(Renderer& renderer, std::span<const DrawItem> items, const CameraView& view,
            std::optional<Color> clear, std::uint64_t context, std::span<const Node* const> held,
            const DrawItems& draw);
  // No finger holds anything any more: the targets go (a new hold draws them anew); what is
  // known of which graphics change stays for the next hold.
  void EndHold();
  // The targets' pixels are gone (the device reset them): they are drawn anew next frame.
  void TargetsLost();

  // Times a target was drawn anew as a whole, and rectangles drawn again last frame (tests,
  // benchmarks).
  std::uint64_t target_draws() const { return target_draws_; }
  std::size_t drawn_rectangles() const { return last_rectangles_; }
  // The targets, for tests that spoil their pixels as a lost device would.
  const std::shared_ptr<RenderTexture>& under_target() const { return under_; }
  const std::shared_ptr<RenderTexture>& all_target() const { return all_; }
  const std::shared_ptr<RenderTexture>& frame_target() const { return frame_target_; }

 private:
  struct Seen {
    std::uint64_t signature = 0;
    std::uint64_t changed = 0;  // held frame of the last change; kNever before any
    std::uint64_t seen = 0;
  };
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  // A live graphic as the kept frame shows it.
  struct Shown {
    PixelViewport bounds;
    std::uint64_t signature = 0;
    std::uint64_t frame = 0;
  };

  // Marks `live_` for this frame's items and returns the index of the first live one.
  std::size_t Classify(std::span<const DrawItem> items, std::span<const Node* const> held);
  bool EnsureTargets(int width, int height);
  // Forget: every target is drawn anew next frame. Release: and let go of them.
  void Forget();
  void Release();

  std::unordered_map<const Graphic*, Seen> history_;
  std::vector<std::uint64_t> signatures_;
  std::vector<char> live_;
  std::uint64_t frame_ = 0;
  bool holding_ = false;
  bool given_up_ = false;  // for the rest of this hold
  int busy_frames_ = 0;
  std::shared_ptr<RenderTexture> under_, all_, frame_target_;
  // What `under_` and `all_` hold, and the `all_` that the kept frame was drawn over.
  std::optional<std::uint64_t> under_key_, all_key_, frame_key_;
  std::unordered_map<const Graphic*, Shown> last_live_;
  std::uint64_t target_draws_ = 0;
  std::size_t last_rectangles_ = 0;
};

}  // namespace pw
