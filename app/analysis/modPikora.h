#pragma once
// The peak search over the shown spectrum through the peak search library, bound by file
// name from the program folder at the first search and kept loaded, and the rows and
// pop-up entries of the peak search dialog, without widgets.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CalibrationCoeffs.h"
#include "NumberLocale.h"
#include "dynlib/DynFunction.h"

namespace vorn {

inline constexpr const char* kPikoraFileName = "libpikora.so";
inline constexpr int32_t kPeakSearchMaxChannels = 16384;
inline constexpr int32_t kPeakSearchMaxPeaks = 40;

// The library and the functions of it the program declares; only the first finder is
// called (the records of the second-difference finder stay opaque here).
class PikoraLibrary {
 public:
  using FindPeaksFn = int32_t(int32_t lastIndex, const int32_t* counts, int32_t threshold,
                              int32_t width, int32_t* positions, int32_t maxPeaks, int32_t refine);
  using PikoraTeskFn = int32_t(int32_t channels, const int32_t* counts, int32_t start,
                               float threshold, const int32_t* widths, int32_t* positions,
                               float* areas, int32_t maxPeaks);
  using FindPeaks2ndDiffFn = int32_t(int32_t count, const int32_t* counts, void* peaks,
                                     int32_t maxPeaks, int32_t* found, float threshold,
                                     const void* energyCal, const void* widthCal);
  // The program folder's library, shared by the whole process.
  static PikoraLibrary& Program();
  // A library file in `folder` (tests).
  explicit PikoraLibrary(std::filesystem::path folder);

  dynlib::DynFunction<FindPeaksFn>& FindPeaks1() { return findPeaks1_; }
  dynlib::DynFunction<FindPeaksFn>& FindPeaks2() { return findPeaks2_; }
  dynlib::DynFunction<PikoraTeskFn>& PikoraTesk() { return pikoraTesk_; }
  dynlib::DynFunction<FindPeaks2ndDiffFn>& FindPeaks2ndDiff() { return findPeaks2ndDiff_; }

 private:
  PikoraLibrary();
  dynlib::DynLibrary library_;
  dynlib::DynFunction<FindPeaksFn> findPeaks1_{library_, "_FindPeaks1@28"};
  dynlib::DynFunction<FindPeaksFn> findPeaks2_{library_, "_FindPeaks2@28"};
  dynlib::DynFunction<PikoraTeskFn> pikoraTesk_{library_, "_PikoraTesk@32"};
  dynlib::DynFunction<FindPeaks2ndDiffFn> findPeaks2ndDiff_{library_, "_FindPeaks2ndDiff@32"};
};

// Runs the first box-filter finder over spectrum[0 .. channels-1] (zeros behind, 16385
// entries, at most 40 peaks, positions refined) and puts the positions it returned into
// `positions`, in its order, duplicates included. Returns their number; -1 after the
// message "Maximum number of channels is 16384" for 16385 channels or more, or after a
// message naming what is missing when the library or its function cannot be bound.
int16_t nFindSpectrumPeaks(std::span<const int32_t> spectrum, int32_t channels, int32_t threshold,
                           int32_t width, std::vector<int32_t>& positions,
                           PikoraLibrary& library = PikoraLibrary::Program());

// One row of the peak list.
struct PeakRow {
  std::string key;                    // "Peak#0Pos#662"
  std::string text;                   // one-based row number
  int32_t channel = 0;                // sub-item 1
  std::optional<std::string> energy;  // sub-item 2
  bool operator==(const PeakRow&) const = default;
};

// The rows for the positions found: a channel reported more than once is listed once, at
// its first position; row numbers and keys count the rows listed. With `cal` (the plot's
// calibration is on) each row carries its energy as a 32-bit float with two decimals and
// no zero before the point (".50").
std::vector<PeakRow> PeakRows(std::span<const int32_t> positions, const CalibrationCoeffs* cal,
                              const NumberLocale& loc = NumberLocale::user());

// A search setting's text in the user's format; nullopt when it is empty, not a whole
// number or out of the 32-bit range.
std::optional<int32_t> PeakSearchSetting(const std::string& text,
                                         const NumberLocale& loc = NumberLocale::user());

// The pop-up's nuclide entries from the default library: for each section after the
// first, "<symbol+mass> (<En, two decimals>) <type>"; building stops at a section name
// without ":". A name with one ":" has no type part and its entry ends after ")".
std::vector<std::string> NuclideMenuCaptions(const std::string& libraryFile,
                                             const NumberLocale& loc = NumberLocale::user());
// The energy text of a pop-up caption: between the first "(" and the ")" after it.
std::optional<std::string> EnergyOfNuclideCaption(const std::string& caption);

}  // namespace vorn
