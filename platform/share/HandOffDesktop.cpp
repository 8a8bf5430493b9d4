#include "platform/share/HandOff.h"

namespace pw {

void HandOff(const std::filesystem::path&, HandOffKind, std::string_view) {}

void ServeHandOffs() {}

}  // namespace pw
