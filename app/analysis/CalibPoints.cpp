/*
 * Turns channel and energy texts into calibration coefficients and words the question that offers
 * them. Two routes meet in CalibFromPoints: ValidCalibPoints filters dialog entries without a
 * message, while CalibFromPeaks stops at the first problem in the checked rows. Both hand over a
 * plain list of points, and its length alone selects the kind of fit. EnergyComboItems and
 * EnergyOfComboItem are a pair: the second takes apart the text that the first builds, so their
 * bracket format must change together.
 */
#include "CalibPoints.h"

#include <charconv>
#include <cmath>

#include "CPrivateINI.h"
#include "FileNumbers.h"
#include "Rounding.h"
#include "Vorn_utils.h"
#include "mTools.h"
#include "modMathTools.h"

namespace vorn {

using forms::vbCritical;
using forms::vbExclamation;

std::vector<CalibPoint> ValidCalibPoints(std::span<const CalibEntry> entries,
                                         const NumberLocale& loc) {
  std::vector<CalibPoint> points;
  for (const CalibEntry& e : entries) {
    double ch = 0, en = 0;
    CalibPoint p;
    // Both texts must convert before anything is stored, so one bad text drops the whole entry.
    // Later points move up: with A and C valid and B blank, the result holds two points and
    // CalibFromPoints fits a line.
    if (!bParseLocaleNumber(e.channel, loc, ch) || !roundToInt<int16_t>(ch, p.channel)) continue;
    if (!bParseLocaleNumber(e.energy, loc, en) || !std::isfinite(en)) continue;
    p.energy = en;
    points.push_back(p);
  }
  return points;
}

// Each check runs before the first write to cal, which is what keeps the caller's coefficients
// intact when a problem is returned.
std::optional<CalibProblem> CalibFromPoints(std::span<const CalibPoint> p, CalibrationCoeffs& cal) {
  switch (p.size()) {
    case 1:
      // The slope is energy divided by channel, so channel 0 would divide by zero. Channel 1000 at
      // 500 keV gives a slope of 0.5.
      if (p[0].channel == 0)
        return CalibProblem{"Channel value cannot be zero for a single-point calibration"};
      cal.a0 = 0;
      cal.a1 = p[0].energy / p[0].channel;
      cal.a2 = 0;
      return std::nullopt;
    case 2:
      if (p[0].channel == p[1].channel) return CalibProblem{"Channel values must be different"};
      if (p[0].energy == p[1].energy) return CalibProblem{"Energy values must be different"};
      Calib2Points(p[0].channel, p[0].energy, p[1].channel, p[1].energy, cal);
      return std::nullopt;
    case 3:
      if (p[0].channel == p[1].channel || p[0].channel == p[2].channel ||
          p[1].channel == p[2].channel)
        return CalibProblem{"All channel values must be different"};
      if (p[0].energy == p[1].energy || p[0].energy == p[2].energy || p[1].energy == p[2].energy)
        return CalibProblem{"All energy values must be different"};
      Calib3Points(p[0].channel, p[0].energy, p[1].channel, p[1].energy, p[2].channel, p[2].energy,
                   cal);
      return std::nullopt;
    // Reached with no point and also with more than three. The result looks like success although
    // cal was not set, so a caller has to check the number of points itself, as CalibFromPeaks
    // does.
    default:
      return std::nullopt;
  }
}

PeakCalibration CalibFromPeaks(std::span<const PeakPick> rows, const NumberLocale& loc) {
  PeakCalibration out;
  std::vector<CalibPoint> points;
  for (const PeakPick& r : rows) {
    if (!r.checked) continue;
    // Tested before the row's energy, so a fourth checked row reports the count even if its energy
    // is missing. A missing energy among the first three checked rows is met earlier and is
    // reported instead.
    if (points.size() == 3) {
      out.problem = CalibProblem{"For energy calibration no more than 3 points can be selected",
                                 vbExclamation};
      return out;
    }
    CalibPoint p;
    p.channel = nStrToInt(r.channel, loc);
    if (!r.energy) {
      out.problem = CalibProblem{"Enter energy data", vbExclamation};
      return out;
    }
    p.energy = dStrToDbl(*r.energy, loc);
    points.push_back(p);
  }
  if (points.empty()) {
    out.problem = CalibProblem{"You must select at least one data point to perform the calibration",
                               vbExclamation};
    return out;
  }
  out.problem = CalibFromPoints(points, out.cal);
  return out;
}

std::string szFixedNum(double v, int decimals, bool zeroBeforePoint, const NumberLocale& loc) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf");
  // Fixed notation writes the largest double with 309 digits before the point. With a sign and the
  // point, 400 characters leave room for 89 decimals.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  // No negative zero: -0.001 with two decimals reads "0.00".
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  if (!zeroBeforePoint) {
    const size_t digit = s[0] == '-' ? 1 : 0;
    // The zero goes only when a point follows it: "-0.50" becomes "-.50", while "0" without
    // decimals stays. This step and the sign test above look for ".", so the locale's separator is
    // put in last.
    if (s.compare(digit, 2, "0.") == 0) s.erase(digit, 1);
  }
  if (const size_t dot = s.find('.'); dot != std::string::npos) s.replace(dot, 1, loc.decimal);
  return s;
}

std::string szCalibResultsText(const CalibrationCoeffs& cal, CoeffForm form,
                               const NumberLocale& loc) {
  auto num = [&](double v) {
    return form == CoeffForm::FormatNum ? szFormatNum(v, loc) : szFixedNum(v, 4, true, loc);
  };
  return "Energy calibration successfully done.\r\nOffset = " + num(cal.a0) +
         " keV\r\nSlope = " + num(cal.a1) + " keV/chn\r\nQuadratic = " + num(cal.a2) +
         " keV/chn^2\r\nAccept this calibration?";
}

std::vector<std::string> EnergyComboItems(const std::string& libraryFile) {
  std::vector<std::string> items;
  if (libraryFile.empty()) return items;
  CPrivateINI ini;
  ini.INIFile(libraryFile);
  const auto sections = ini.GetSections();
  // A section without an "En" key still gets an item, "Name ()", which EnergyOfComboItem turns
  // into an empty text.
  for (size_t i = 1; i < sections.size(); ++i)
    items.push_back(sections[i] + " (" + ini.GetValue(sections[i], "En", "") + ")");
  return items;
}

std::optional<std::string> EnergyOfComboItem(const std::string& item, const NumberLocale& loc) {
  const size_t open = item.find('(');
  if (open == std::string::npos) return std::nullopt;
  // Without a second "(" the find gives npos, and the oversized length makes substr run to the
  // end: "Cs-137 (661.657)" yields "661.657)", and dropping the last character leaves "661.657".
  std::string part = item.substr(open + 1, item.find('(', open + 1) - (open + 1));
  // An item that ends in "(" leaves an empty part, on which pop_back would be undefined.
  if (!part.empty()) part.pop_back();
  // Read as the user's format, "661.657" would be 661657 where "." groups thousands.
  double ignored = 0;
  if (const size_t dot = part.find('.');
      dot != std::string::npos && bParsePlainNumber(part, ignored))
    part.replace(dot, 1, loc.decimal);
  return part;
}

}  // namespace vorn
