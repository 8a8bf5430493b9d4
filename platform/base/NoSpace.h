#pragma once
// Whether a failure was the disk running full. The engine's file writers (storage, GIF and MP4
// files) all end their messages with the system's text for the error, so one test on that text
// tells a full disk from any other failure wherever the error was made.

#include <cerrno>
#include <cstring>

#include "platform/base/Result.h"

namespace pw {

inline bool IsNoSpaceLeft(const Error& error) {
  return error.message.find(std::strerror(ENOSPC)) != std::string::npos;
}

}  // namespace pw
