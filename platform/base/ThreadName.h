#pragma once
// Names the calling thread for profilers and debuggers (at most 15 characters are kept), where
// the C library can; emscripten's cannot, and there it does nothing.

#include <pthread.h>

namespace pw {

inline void NameThisThread(const char* name) {
#if defined(__EMSCRIPTEN__)
  (void)name;
#else
  pthread_setname_np(pthread_self(), name);
#endif
}

}  // namespace pw
