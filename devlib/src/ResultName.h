#pragma once
// The constant's name of a result code ("ERR_SEND_FAILED"), for log and test messages.
#include <cstdint>

namespace ravlink {

// Never null; a value that is no result code gives "unknown result".
const char* ResultName(int32_t code);

}  // namespace ravlink
