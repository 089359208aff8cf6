// Fuzz entry for the simulator's spectrum-file reader: any bytes must read without a crash,
// and the record must keep a channel range inside its counts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "SimFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto record = std::make_unique<ravlink::SimRecord>();
  ravlink::ReadSimText(std::string_view(reinterpret_cast<const char*>(data), size), *record);
  const bool inRange = record->firstChannel >= 0 && record->lastChannel >= record->firstChannel &&
                       record->lastChannel < ravlink::SimRecord::kChannels;
  const bool untouched = record->firstChannel == 0 && record->lastChannel == 0;
  if (!inRange && !untouched) __builtin_trap();
  if (record->spectrumId.size() > ravlink::SimRecord::kMaxText ||
      record->measureDate.size() > ravlink::SimRecord::kMaxText)
    __builtin_trap();
  return 0;
}
