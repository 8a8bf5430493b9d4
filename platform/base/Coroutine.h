#pragma once
// The coroutine library types under one name, pw::coro: the standard <coroutine> where the
// library has it, else the Coroutines TS header that older libc++ builds (emscripten's) still
// carry, which the compiler accepts for C++20 coroutines all the same.

#if __has_include(<coroutine>)
#include <coroutine>
namespace pw::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace pw::coro
#else
#include <experimental/coroutine>
namespace pw::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace pw::coro
#endif
