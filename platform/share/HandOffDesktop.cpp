#include "platform/share/HandOff.h"

namespace pw {

void HandOff(const std::filesystem::path&, HandOffKind, std::string_view) {}

bool HandOffDownloads() { return false; }

void ServeHandOffs() {}

}  // namespace pw
