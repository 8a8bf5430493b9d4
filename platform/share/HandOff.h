#pragma once
// Gives a file the app just kept (a picture or GIF in the gallery) or shares to the person
// holding the device, where the platform needs a step of its own for that. The desktop needs
// none: the file is in the Pictures folder, or the share folder is opened. The web's files live
// in the page's memory, so a kept file is offered as a download under its own name, and a shared
// one goes to the browser's share sheet (the Web Share API with files) where there is one, else
// it is downloaded too. CMake picks HandOffDesktop.cpp or HandOffWeb.cpp.

#include <filesystem>
#include <string_view>

namespace pw {

enum class HandOffKind { Keep, Share };

void HandOff(const std::filesystem::path& file, HandOffKind kind, std::string_view text);

// True where a kept file leaves the app as a download (the web), so a notice says it was
// downloaded rather than put in the gallery.
bool HandOffDownloads();

// The web's main thread, at each frame's end: hands off what other threads kept meanwhile.
void ServeHandOffs();

}  // namespace pw
