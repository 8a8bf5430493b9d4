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

// How a file left the app, for the notice that tells the child where it went: into a folder of
// the desktop (the gallery's, or the share folder), a download, or the browser's share sheet.
enum class HandOffWay { Folder, Download, ShareSheet };

// How a kept file leaves: a folder on the desktop, a download on the web.
HandOffWay KeepWay();

// How the last shared file left. The web uses the share sheet where the browser can share files
// and the tap that asked for it still counts as the person's (browsers refuse the sheet
// otherwise); else the file is downloaded. Decided as the file is handed off on the main thread.
HandOffWay LastShareWay();

// The web's main thread, at each frame's end: hands off what other threads kept meanwhile.
void ServeHandOffs();

}  // namespace pw
