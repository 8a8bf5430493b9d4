#pragma once
// Why a write failed, as the user is told: the message names what happened (a full device, a
// folder that may not be written, a file or a broken link where a folder belongs), never
// "check the free space" for all of them.

#include "platform/base/Result.h"

namespace pw {

enum class WriteFailure {
  NoSpace,     // the device (or the user's quota) is full
  ReadOnly,    // the folder or the device may not be written: read-only, immutable, no access
  NotAFolder,  // a file or a link, dangling or not, holds the name of a folder on the way
  Other,
};

WriteFailure WriteFailureOf(const Error& error);

}  // namespace pw
