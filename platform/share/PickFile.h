#pragma once
// Lets the person hand the app one file of their own, where the platform has a picker for that
// (the web's <input type=file>): the chosen file is copied whole to a path of the app's choice.
// The desktop has none; its restore lists the backups in the gallery instead. CMake picks
// PickFileDesktop.cpp or PickFileWeb.cpp. Main thread only: the page's picker answers between
// frames, so the caller polls.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pw {

enum class PickState {
  None,       // nothing asked, or the answer was already taken
  Waiting,    // the picker is open
  Copied,     // the chosen file is at the path asked for
  Cancelled,  // the person closed the picker without a file
  TooLarge,   // the chosen file is over the size asked for; nothing was copied
  Failed,     // the file could not be read or written
};

bool CanPickFile();

// Opens the picker for files like `accept` (".zip"); a file over `max_bytes` is refused unread.
// A pick still waiting is given up: its answer, should one come, is never reported.
void StartPickFile(const std::filesystem::path& into, std::string_view accept,
                   std::uint64_t max_bytes);

// The picker's state; an answer (Copied and after) is given once, then None.
PickState PollPickFile();

}  // namespace pw
