#include "platform/resources/ResourceGroups.h"

namespace pw {
namespace {

// The desktop's resource root holds every file from the start.
class AllHere final : public ResourceGroups {
 public:
  void RequestScreen(std::string_view) override {}
  Progress ScreenProgress(std::string_view) override { return {}; }
  void RequestLanguage(std::string_view) override {}
  void FetchAllInBackground() override {}
  int arrived_count() override { return 0; }
};

}  // namespace

std::unique_ptr<ResourceGroups> MakeResourceGroups() { return std::make_unique<AllHere>(); }

}  // namespace pw
