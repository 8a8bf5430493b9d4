#pragma once
// Named callbacks a controller publishes so templates can bind controls to its methods by name
// ("onClick": "OnClickMirror"). An argument from the template is passed as a CallbackArg.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace pw {

using CallbackArg = std::variant<std::monostate, std::int64_t, double, bool, std::string>;
using Callback = std::function<void(const CallbackArg&)>;

class CallbackTable {
 public:
  void Add(const std::string& name, std::function<void()> fn);
  void AddInt(const std::string& name, std::function<void(int)> fn);
  void AddFloat(const std::string& name, std::function<void(float)> fn);
  void AddString(const std::string& name, std::function<void(const std::string&)> fn);
  void AddRaw(const std::string& name, Callback fn) { callbacks_[name] = std::move(fn); }

  const Callback* Find(const std::string& name) const;
  bool empty() const { return callbacks_.empty(); }

 private:
  std::map<std::string, Callback> callbacks_;
};

}  // namespace pw
