#pragma once
// Where the recorder's frames come from: the camera whose output is recorded. The recorder
// calls CaptureFrame on the main thread, once per recorded frame, after the frame is rendered.
//
// A source that reads back a frame still to be drawn (DeliversLater) is asked with RequestFrame
// instead and answers through the delivery once that frame is drawn, handing over a buffer the
// recorder then owns: the main thread pays for the read-back alone, with no copy after it.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Result.h"
#include "platform/gif/GifFrameStore.h"

namespace pw {

// RGBA rows of width * 4 bytes, top first unless `bottom_up`.
struct GifOwnedFrame {
  std::vector<std::uint8_t> rgba;
  int width = 0;
  int height = 0;
  bool bottom_up = false;
};

using GifFrameDelivery = std::function<void(Result<GifOwnedFrame>)>;

class GifFrameSource {
 public:
  virtual ~GifFrameSource() = default;

  // The camera's current output as RGBA. The pixels need only stay valid until the next call.
  virtual Result<GifFrame> CaptureFrame() = 0;

  virtual bool DeliversLater() const { return false; }
  // Main thread. `deliver` runs once, on the main thread, with the next drawn frame in `buffer`
  // (storage to reuse, of any size), unless CancelRequest comes first.
  virtual void RequestFrame(std::vector<std::uint8_t> buffer, GifFrameDelivery deliver) {
    (void)buffer;
    (void)deliver;
  }
  virtual void CancelRequest() {}
};

}  // namespace pw
