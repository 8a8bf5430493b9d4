#include "platform/share/AndroidPlugin.h"

namespace pw {

std::unique_ptr<AndroidPlugin> AndroidPlugin::Instance(std::string_view class_name) {
  // The Java side exists only inside an Android package; desktop builds have no plug-in to reach.
  return nullptr;
}

}  // namespace pw
