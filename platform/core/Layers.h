#pragma once
// Layer names for templates and cameras: "Default" 0 and "UI" 5 always exist; the app names more.

#include <optional>
#include <string>
#include <string_view>

namespace pw {

class Layers {
 public:
  static constexpr int kDefault = 0;
  static constexpr int kUi = 5;

  static std::optional<int> Find(std::string_view name);
  // Fails (false) for an index outside 0..31 or a name already bound to another index.
  static bool Register(std::string name, int index);
};

}  // namespace pw
