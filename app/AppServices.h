#pragma once
// The engine services the app's controllers reach through the global state. The shell owns them
// for the run; tests fill in their own (a silent Audio, a Device with chosen facts, recorders for
// the addresses opened and the quit request).

#include <functional>
#include <string>
#include <string_view>

namespace pw {
class Audio;
class Device;
class Engine;
class Preferences;
class Storage;
}  // namespace pw

namespace pennywhim {

class Localization;
class ProductConfig;

struct AppServices {
  pw::Preferences* preferences = nullptr;
  pw::Storage* storage = nullptr;  // the data directory, where the record stores live
  pw::Audio* audio = nullptr;
  pw::Device* device = nullptr;
  pw::Engine* engine = nullptr;  // frame rate and vertical sync; may be absent in unit tests
  const Localization* texts = nullptr;
  const ProductConfig* product = nullptr;
  // Hands an address to the system (the store app, the browser). Results are not checked.
  std::function<void(std::string_view)> open_url;
  // Ends the app after this frame.
  std::function<void()> quit;
};

}  // namespace pennywhim
