#include <emscripten.h>

#include "platform/audio/MicrophonePermission.h"

// SDL's capture in a browser opens at once and hears silence until getUserMedia answers, and
// silence for good when the family says no: so the question is put here, before any recording.
// The answer is kept on the page (0 not asked, 1 asking, 2 granted, 3 refused); the tracks are
// stopped at once, as the recording opens its own.
// clang-format off
EM_JS(void, pw_ask_microphone, (), {
  if (Module.pwMicrophone) return;
  Module.pwMicrophone = 1;
  if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
    Module.pwMicrophone = 3;
    return;
  }
  navigator.mediaDevices.getUserMedia({audio : true, video : false})
      .then(function(stream) {
        stream.getTracks().forEach(function(track) { track.stop(); });
        Module.pwMicrophone = 2;
      }, function() { Module.pwMicrophone = 3; });
});
EM_JS(int, pw_microphone_answer, (), { return Module.pwMicrophone | 0; });
// clang-format on

namespace pw {
namespace {

class BrowserMicrophonePermission : public MicrophonePermission {
 public:
  // The app's loop runs on the page's own thread, where navigator.mediaDevices is.
  void Request() override { pw_ask_microphone(); }
  MicrophoneAccess access() override {
    switch (pw_microphone_answer()) {
      case 1:
        return MicrophoneAccess::kAsking;
      case 2:
        return MicrophoneAccess::kGranted;
      case 3:
        return MicrophoneAccess::kRefused;
      default:
        return MicrophoneAccess::kNotAsked;
    }
  }
};

}  // namespace

std::unique_ptr<MicrophonePermission> MakePlatformMicrophonePermission() {
  return std::make_unique<BrowserMicrophonePermission>();
}

}  // namespace pw
