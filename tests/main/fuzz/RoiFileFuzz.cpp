// Fuzz entry for the ROI import window's reader: the input is the ROI file. Each ROI read
// must give a list row and fit any spectrum without reaching past it.
#include "FuzzInput.h"
#include "NumberLocale.h"
#include "RoiImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const RoiFileContents c = ReadRoiFile(vorn_fuzz::InputFile(data, size, "in.roi"));
  if (!c.found) __builtin_trap();  // the file is there
  if (!c.hasSections && !c.rois.empty()) __builtin_trap();
  int32_t n = 0;
  for (const auto& roi : c.rois) {
    if (!roi) __builtin_trap();
    const RoiListRow row = RoiFileRow(*roi, ++n, NumberLocale::point());
    if (row.text != roi->vntID() || row.key != roi->vntID() + ":" + std::to_string(n))
      __builtin_trap();
    vorn_fuzz::CheckFitted(*roi);
  }
  return 0;
}
