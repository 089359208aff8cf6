/*
 * Maps a result code to its constant's name through a table whose index is the negated code.
 */
#include "ResultName.h"

#include <iterator>

#include "ravlink/ravlink.h"

namespace ravlink {

namespace {

// Indexed by -code: the codes run from ERR_NONE (0) down to ERR_OUT_OF_RANGE (-16).
constexpr const char* kNames[] = {
    "ERR_NONE",
    "ERR_NOT_OPEN",
    "ERR_ALREADY_OPEN",
    "ERR_INVALID_SOCKET",
    "ERR_BIND_FAILED",
    "ERR_INVALID_PARAMETER",
    "ERR_INVALID_ARGUMENT",
    "ERR_NOT_SUPPORTED",
    "ERR_CONNECTION_FAILED",
    "ERR_CONNECTION_CLOSED",
    "ERR_INVALID_RESPONSE",
    "ERR_SEND_FAILED",
    "ERR_RECEIVE_FAILED",
    "ERR_MCA_FAILURE",
    "ERR_INVALID_DEVICE",
    "ERR_INVALID_HANDLE",
    "ERR_OUT_OF_RANGE",
};
// 1 - (-16) is 17: the build stops unless the table has exactly 17 entries.
static_assert(std::size(kNames) == 1 - ERR_OUT_OF_RANGE);

}  // namespace

const char* ResultName(int32_t code) {
  // Tested before negating, so the index stays within 0 to 16.
  if (code > 0 || code < ERR_OUT_OF_RANGE) return "unknown result";
  return kNames[-code];
}

}  // namespace ravlink
