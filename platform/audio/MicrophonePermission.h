#pragma once
// Whether the app may hear the microphone, asked of the platform once the child has been told
// why. The answer may take a while (a browser or a phone shows its own question), so it is
// polled once a frame on the main thread rather than waited for.
//
// The desktop asks by opening SDL's capture device: it opens, or there is no microphone to be
// had. The browser asks through getUserMedia, since SDL's capture there opens at once and only
// hears silence when the family says no. An Android build installs its runtime permission
// request (RECORD_AUDIO) in place of these.

#include <memory>

namespace pw {

enum class MicrophoneAccess {
  kNotAsked,  // nothing asked yet in this run
  kAsking,    // the platform's question is open
  kGranted,
  kRefused,
};

class MicrophonePermission {
 public:
  virtual ~MicrophonePermission() = default;
  // Puts the platform's question; the answer shows in access(). A second call while one is open,
  // or after an answer, changes nothing.
  virtual void Request() = 0;
  virtual MicrophoneAccess access() = 0;
};

// This platform's question: the capture device on the desktop, getUserMedia in a browser.
std::unique_ptr<MicrophonePermission> MakePlatformMicrophonePermission();

// A question answered as told: at once, or only at the `frames`-th look after it was put, as a
// person who thinks before tapping.
class ScriptedMicrophonePermission : public MicrophonePermission {
 public:
  explicit ScriptedMicrophonePermission(bool grants, int frames = 0)
      : grants_(grants), frames_(frames) {}

  void Request() override;
  MicrophoneAccess access() override;
  int requests() const { return requests_; }

 private:
  bool grants_;
  int frames_;
  int looks_ = 0;
  int requests_ = 0;
  MicrophoneAccess access_ = MicrophoneAccess::kNotAsked;
};

}  // namespace pw
