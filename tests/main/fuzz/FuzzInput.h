#pragma once
// The fuzz input as a file the readers open by path, and the checks every ROI that reaches
// the spectrum must pass, whatever file it came from.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CalibrationCoeffs.h"
#include "RoiImport.h"
#include "clsROI.h"

namespace vorn_fuzz {

// Writes the input into one file of a private folder (removed at exit) and returns its path.
inline std::string InputFile(const uint8_t* data, size_t size, const char* name) {
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "vorn-roifuzz-XXXXXX").string();
    if (!::mkdtemp(t.data())) std::abort();
    return Folder{t};
  }();
  const std::filesystem::path file = dir.path / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) std::abort();
  return file.string();
}

inline CalibrationCoeffs DemoCalibration() { return CalibrationCoeffs{-1, 0.5, 1.5, 1e-5}; }

// A ROI made from a file or library is fitted to spectra of several lengths: it is always
// a copy of its own, refused only when it lies wholly outside, and once fitted it lies
// inside the spectrum, so computing it never reads past the counts.
inline void CheckFitted(const clsROI& roi) {
  static const int32_t kChannels[] = {1, 2, 1024, 8192};
  for (int32_t channels : kChannels) {
    const RoiFit fit = RoiFitOf(roi, channels);
    std::shared_ptr<clsROI> added = RoiForSpectrum(roi, channels, DemoCalibration());
    if ((fit == RoiFit::Outside) != (added == nullptr)) __builtin_trap();
    if (!added) continue;
    if (added.get() == &roi) __builtin_trap();
    if (added->lROILCh() < 0 || added->lROILCh() > channels - 1) __builtin_trap();
    if (added->lROIRCh() < 0 || added->lROIRCh() > channels - 1) __builtin_trap();
    if (fit == RoiFit::Inside &&
        (added->lROILCh() != roi.lROILCh() || added->lROIRCh() != roi.lROIRCh()))
      __builtin_trap();
    const std::vector<int32_t> counts(static_cast<size_t>(channels), 7);
    int16_t n = 0;
    float cps = 0, net = 0, back = 0;
    added->bComputeROI(100.0f, n, counts, DemoCalibration(), cps, net, back);
  }
}

}  // namespace vorn_fuzz
