#pragma once
// std::make_unique_for_overwrite for arrays, which emscripten's libc++ lacks: an array whose
// elements are left as they come (no zeroing of a buffer that is written whole anyway).

#include <cstddef>
#include <memory>
#include <type_traits>

namespace pw {

template <typename T>
requires std::is_unbounded_array_v<T> std::unique_ptr<T> MakeUniqueForOverwrite(std::size_t count) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<T>(count);
#else
  return std::unique_ptr<T>(new std::remove_extent_t<T>[count]);
#endif
}

}  // namespace pw
