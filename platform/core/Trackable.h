#pragma once
// Weak handles. Every node and component carries a shared "alive" flag; a Ref<T> keeps a copy of
// that flag and reads as empty once the object is destroyed, so nothing but the owner ever holds a
// dangling pointer.

#include <memory>
#include <type_traits>

namespace pw {

class Trackable {
 public:
  Trackable() : alive_(std::make_shared<bool>(true)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() { *alive_ = false; }

  // Whether work owned by this object (tasks) may run now; behaviours answer false while disabled.
  virtual bool Runnable() const { return true; }

  const std::shared_ptr<bool>& alive_token() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(T* object) : object_(object) {  // NOLINT: implicit from a live object is the common use
    if (object) alive_ = object->alive_token();
  }
  Ref(T& object) : Ref(&object) {}  // NOLINT
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : object_(other.object_), alive_(other.alive_) {}  // NOLINT

  T* get() const { return alive_ && *alive_ ? object_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool expired() const { return get() == nullptr; }
  void reset() {
    object_ = nullptr;
    alive_.reset();
  }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  template <typename U>
  friend class Ref;
  T* object_ = nullptr;
  std::shared_ptr<bool> alive_;
};

class Node;
using NodeRef = Ref<Node>;

}  // namespace pw
