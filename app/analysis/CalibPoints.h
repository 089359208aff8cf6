#pragma once
// The energy calibration from one to three (channel, energy) points, shared by the
// calibration dialog and the peak search dialog: which entries count as points, the
// checks with their messages in the order they are made, the coefficients and the
// question that offers them. No widget here: the windows show what these return.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CalibrationCoeffs.h"
#include "MsgBox.h"
#include "NumberLocale.h"

namespace vorn {

struct CalibPoint {
  int16_t channel = 0;
  double energy = 0.0;
};

// A message a check ends with: its text and its icon (vbCritical or vbExclamation); the
// title is always "Vorn".
struct CalibProblem {
  std::string text;
  int icon = vorn::forms::vbCritical;
  bool operator==(const CalibProblem&) const = default;
};

// The channel and energy texts of one point of the calibration dialog.
struct CalibEntry {
  std::string channel;
  std::string energy;
};

// The dialog's points A, B, C that convert in the user's format (channel rounded to a
// 16-bit whole number, halves to even; energy a real number), in order; an entry with an
// empty or non-numeric text, or a channel out of the 16-bit range, is left out.
std::vector<CalibPoint> ValidCalibPoints(std::span<const CalibEntry> entries,
                                         const NumberLocale& loc = NumberLocale::user());

// The coefficients through 1 to 3 points into cal (its flag untouched): one point is a
// line through the origin, two a line, three a quadratic. A problem when the points do
// not determine a calibration (cal then untouched); with no point nothing is computed
// and no problem is told (the caller sees the empty list).
std::optional<CalibProblem> CalibFromPoints(std::span<const CalibPoint> points,
                                            CalibrationCoeffs& cal);

// One row of the peak list as calibration from peaks reads it.
struct PeakPick {
  bool checked = false;
  std::string channel;                // sub-item 1
  std::optional<std::string> energy;  // sub-item 2, when the row has one
};

// Calibration from the checked rows, in list order: a fresh record (flag 0) on success,
// else the first problem met (more than three checked rows, a checked row without an
// energy, no checked row, then the checks of CalibFromPoints).
struct PeakCalibration {
  std::optional<CalibProblem> problem;
  CalibrationCoeffs cal;
};
PeakCalibration CalibFromPeaks(std::span<const PeakPick> rows,
                               const NumberLocale& loc = NumberLocale::user());

// The question that offers a calibration; the calibration dialog shows its coefficients
// through szFormatNum, the peak search dialog with four decimals.
enum class CoeffForm { FormatNum, FourDecimals };
std::string szCalibResultsText(const CalibrationCoeffs& cal, CoeffForm form,
                               const NumberLocale& loc = NumberLocale::user());
inline constexpr const char* kCalibResultsTitle = "Energy calibration results";

// Fixed-point text with `decimals` places and the locale's separator; without
// zeroBeforePoint a magnitude below 1 has no "0" before it (".50").
std::string szFixedNum(double v, int decimals, bool zeroBeforePoint,
                       const NumberLocale& loc = NumberLocale::user());

// The calibration dialog's energy list: one item per section after the first (the
// library's "Info" section), "<section> (<En as held>)". Nothing when the file holds no
// second section.
std::vector<std::string> EnergyComboItems(const std::string& libraryFile);
// The energy text a picked item stands for: after the first "(", without the last
// character (the closing bracket); nullopt when the item has no "(". The library holds
// its numbers with "."; a plain number comes back with the user's decimal separator, as
// the energy box is read in the user's format.
std::optional<std::string> EnergyOfComboItem(const std::string& item,
                                             const NumberLocale& loc = NumberLocale::user());

}  // namespace vorn
