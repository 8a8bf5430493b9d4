/*
 * Wraps functions of different parameter types in the one Callback signature, so a caller can find
 * one by name and invoke it with whatever argument it holds. The conversion happens inside the
 * wrapper at each call. Adding a name again replaces its callback.
 */
#include "platform/core/CallbackTable.h"

namespace pw {
namespace {

// Text and a missing argument count as 0, so the string "5" gives 0, not 5.
double AsNumber(const CallbackArg& arg) {
  if (const auto* i = std::get_if<std::int64_t>(&arg)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&arg)) return *d;
  if (const auto* b = std::get_if<bool>(&arg)) return *b ? 1 : 0;
  return 0;
}

}  // namespace

void CallbackTable::Add(const std::string& name, std::function<void()> fn) {
  callbacks_[name] = [fn = std::move(fn)](const CallbackArg&) { fn(); };
}

void CallbackTable::AddInt(const std::string& name, std::function<void(int)> fn) {
  callbacks_[name] = [fn = std::move(fn)](const CallbackArg& arg) {
    // The cast drops the fraction: 2.9 arrives as 2, -2.9 as -2.
    fn(static_cast<int>(AsNumber(arg)));
  };
}

void CallbackTable::AddFloat(const std::string& name, std::function<void(float)> fn) {
  callbacks_[name] = [fn = std::move(fn)](const CallbackArg& arg) {
    fn(static_cast<float>(AsNumber(arg)));
  };
}

void CallbackTable::AddString(const std::string& name, std::function<void(const std::string&)> fn) {
  callbacks_[name] = [fn = std::move(fn)](const CallbackArg& arg) {
    const auto* s = std::get_if<std::string>(&arg);
    // Numbers are not formatted as text; anything but a string arrives as an empty one.
    fn(s ? *s : std::string());
  };
}

// The pointer leads into the map, so it must not outlive the table.
const Callback* CallbackTable::Find(const std::string& name) const {
  auto it = callbacks_.find(name);
  return it == callbacks_.end() ? nullptr : &it->second;
}

}  // namespace pw
