/*
 * Leaves files where they are: handing off does nothing, and both ways are Folder.
 */
#include "platform/share/HandOff.h"

namespace pw {

void HandOff(const std::filesystem::path&, HandOffKind, std::string_view) {}

HandOffWay KeepWay() { return HandOffWay::Folder; }

HandOffWay LastShareWay() { return HandOffWay::Folder; }

void ServeHandOffs() {}

}  // namespace pw
