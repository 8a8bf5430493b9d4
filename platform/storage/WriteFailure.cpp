/*
 * Sorts the errno carried by a failed operation into the few causes a user message tells apart;
 * unlisted codes become Other.
 */
#include "platform/storage/WriteFailure.h"

#include <cerrno>

namespace pw {

WriteFailure WriteFailureOf(const Error& error) {
  switch (error.code) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WriteFailure::NoSpace;
    case EROFS:
    case EACCES:
    case EPERM:
      return WriteFailure::ReadOnly;
    case ENOTDIR:
    case ELOOP:
      return WriteFailure::NotAFolder;
    default:
      return WriteFailure::Other;
  }
}

}  // namespace pw
