// Fuzz entry for the reading of a nuclide library into ROIs: the input is the library
// file, read with both decimal separators. Each line read must give a list row whose text
// starts its key, and a ROI that fits any spectrum without reaching past it.
#include "FuzzInput.h"
#include "NumberLocale.h"
#include "RoiFromLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vorn_fuzz::InputFile(data, size, "in.nli");
  for (const NumberLocale& loc : {NumberLocale::point(), NumberLocale::comma()}) {
    NucRoiScale scale;
    scale.calibration = vorn_fuzz::DemoCalibration();
    scale.locale = loc;
    const NucLibContents c = ReadNucLibFile(path, scale);
    for (const NucLibContents::Line& l : c.lines) {
      if (!l.roi) __builtin_trap();
      if (l.row.key.compare(0, l.row.text.size() + 1, l.row.text + ":") != 0) __builtin_trap();
      if (SplitNucLine(l.row.tag).size() < 7) __builtin_trap();
      vorn_fuzz::CheckFitted(*l.roi);
    }
  }
  return 0;
}
