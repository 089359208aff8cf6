/*
 * Maps a FindPeaks2ndDiff status to its macro's name through one switch; the results are string
 * literals, so they stay valid and must not be freed.
 */
#include "pikora/internal.h"

namespace pikora {

const char* StatusName(int32_t status) noexcept {
  switch (status) {
    case PIKORA_OK:
      return "PIKORA_OK";
    case PIKORA_ERR_ALLOC:
      return "PIKORA_ERR_ALLOC";
    case PIKORA_ERR_CAL_TYPE:
      return "PIKORA_ERR_CAL_TYPE";
    case PIKORA_PEAKS_FULL:
      return "PIKORA_PEAKS_FULL";
    case PIKORA_ERR_SIGMA:
      return "PIKORA_ERR_SIGMA";
    case PIKORA_ERR_THRESHOLD:
      return "PIKORA_ERR_THRESHOLD";
    default:
      return "unknown status";
  }
}

}  // namespace pikora
