#pragma once
// Where the recorder's frames come from: the camera whose output is recorded. The recorder
// calls CaptureFrame on the main thread, once per recorded frame, after the frame is rendered.

#include "platform/base/Result.h"
#include "platform/gif/GifFrameStore.h"

namespace pw {

class GifFrameSource {
 public:
  virtual ~GifFrameSource() = default;

  // The camera's current output as RGBA. The pixels need only stay valid until the next call.
  virtual Result<GifFrame> CaptureFrame() = 0;
};

}  // namespace pw
