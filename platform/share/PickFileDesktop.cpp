/*
 * Offers no picker: a start is ignored and polling answers None.
 */
#include "platform/share/PickFile.h"

namespace pw {

bool CanPickFile() { return false; }

void StartPickFile(const std::filesystem::path&, std::string_view, std::uint64_t) {}

PickState PollPickFile() { return PickState::None; }

}  // namespace pw
