/*
 * Builds window candidates from ROI objects, a ROI file or the lines of a nuclide library. Library
 * lines are first written as emission text and then parsed again, so bSetSCAWindow has a single
 * input form. The rule centres an energy span on the line and converts its edges to channels, and
 * SCARecomputeFWHM repeats that placement from the stored line energy. The two file readers return
 * false with an error text when the file is missing or reading it throws.
 */
#include "SCAWindows.h"

#include <cmath>
#include <exception>
#include <filesystem>

#include "CPrivateINI.h"
#include "FileNumbers.h"
#include "NumberText.h"
#include "RuntimeError.h"
#include "SettingsTables.h"
#include "Vorn_utils.h"

std::vector<SCAWindow> SCAFromROIs(const std::vector<std::shared_ptr<clsROI>>& rois) {
  std::vector<SCAWindow> out;
  int16_t i = 0;
  for (const auto& r : rois) {
    // Null entries are counted before they are skipped, so an id stays the position in rois: with
    // a null first entry the second ROI still gets id 2.
    ++i;
    if (!r) continue;
    SCAWindow w;
    w.id = i;
    w.label = r->vntID();
    w.leftChannel = r->lROILCh();
    w.rightChannel = r->lROIRCh();
    w.leftEnergy = r->sROILEn();
    w.rightEnergy = r->sROIREn();
    out.push_back(std::move(w));
  }
  return out;
}

namespace {

bool fileExists(const std::string& path) {
  std::error_code ec;
  // The error_code overload turns a failed file query into false instead of an exception.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

float leadingFloat(const std::string& s) {
  const double v = dLeadingNumber(s);
  // The bound keeps the cast to float within range; a larger or non-finite number becomes 0.
  if (!std::isfinite(v) || std::fabs(v) > 3.4e38) return 0.0f;
  return static_cast<float>(v);
}

std::vector<std::string> splitParts(const std::string& s) {
  std::vector<std::string> parts;
  // The blanks belong to the separator, so a bare colon stays inside its part. Empty parts are
  // kept, which holds the later fields at their fixed positions.
  const std::string sep = " : ";
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    if (at == std::string::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, at - start));
    start = at + sep.size();
  }
}

// Steps 3 to 5 of the window rule around the candidate's line energy.
void placeAround(SCAWindow& w, float n, const CalibrationCoeffs& width,
                 const CalibrationCoeffs& cal) {
  const float e = w.lineEnergy;
  // An energy of 0 or less gives a root of 0, so both edges fall on the line energy itself.
  const float root = e > 0 ? static_cast<float>(std::sqrt(static_cast<double>(e))) : 0.0f;
  // For e = 400, a1 = 0.5 and n = 2 the half width is 20 × 0.5 × 2 / 2 = 10, which gives edges at
  // 390 and 410.
  const float half = static_cast<float>(static_cast<double>(root) * width.a1 * n / 2.0);
  w.leftEnergy = e - half;
  w.rightEnergy = e + half;
  w.leftChannel = lChannelFromEnergy(w.leftEnergy, cal);
  w.rightChannel = lChannelFromEnergy(w.rightEnergy, cal);
}

}  // namespace

bool bReadSCARoiFile(const std::string& path, std::vector<SCAWindow>& out, std::string& error) {
  if (!fileExists(path)) {
    error = "File is empty or has invalid format";
    return false;
  }
  try {
    CPrivateINI ini;
    ini.INIFile(path);
    // Sections are collected aside, so an exception halfway leaves the caller's list as it was.
    std::vector<SCAWindow> read;
    for (const std::string& section : ini.GetSections()) {
      SCAWindow w;
      w.label = ini.GetValue(section, "RoiID", "");
      w.leftChannel = ini.GetLongValue(section, "RoiLeftCh", 1);
      w.rightChannel = ini.GetLongValue(section, "RoiRightCh", 1);
      w.leftEnergy = leadingFloat(ini.GetValue(section, "RoiLEn", "2.5"));
      w.rightEnergy = leadingFloat(ini.GetValue(section, "RoiREn", "20.5"));
      read.push_back(std::move(w));
    }
    out = std::move(read);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

std::string SCAEmissionText(const std::string& nucName, int32_t atNo, float hl,
                            const std::string& hlUnits, float en, float intensity,
                            const std::string& radId) {
  const NumberLocale& pt = NumberLocale::point();
  const std::string a = std::to_string(atNo);
  return nucName + a + " : " + nucName + " : " + a + " : " + PlainNumber(hl, pt) + " " + hlUnits +
         " : " + PlainNumber(en, pt) + " : " + PlainNumber(intensity, pt) + " : " + radId;
}

bool bSetSCAWindow(const std::string& emission, float n, const CalibrationCoeffs& width,
                   const CalibrationCoeffs& cal, SCAWindow& window) {
  const std::vector<std::string> parts = splitParts(emission);
  if (parts.size() < 2) return false;
  // Parts 4 and 6 are the energy and radId in the order SCAEmissionText writes them; a shorter
  // text gives energy 0 and an empty radId.
  const float e = parts.size() >= 5 ? leadingFloat(parts[4]) : 0.0f;
  const std::string rad = parts.size() >= 7 ? parts[6] : std::string();
  SCAWindow w;
  // FormatFixed uses its default locale here, so the label follows the user's separator although
  // the parsed text has a point.
  w.label = parts[0] + " [ " + FormatFixed(e, 2) + " | " + rad + " ]";
  w.lineEnergy = e;
  placeAround(w, n, width, cal);
  window = std::move(w);
  return true;
}

bool bReadSCALibrary(const std::string& path, float n, const CalibrationCoeffs& width,
                     const CalibrationCoeffs& cal, std::vector<SCAWindow>& out,
                     std::string& error) {
  if (!fileExists(path)) {
    error = "File is empty or has invalid format";
    return false;
  }
  try {
    CPrivateINI ini;
    ini.INIFile(path);
    for (const std::string& section : ini.GetSections()) {
      if (section.empty() || section == "Info") continue;
      const std::string text = SCAEmissionText(
          ini.GetValue(section, "NucName", ""), ini.GetLongValue(section, "AtNo", 0),
          sParseSingle(ini.GetValue(section, "HL", "")), ini.GetValue(section, "HLUnits", ""),
          sParseSingle(ini.GetValue(section, "En", "")),
          sParseSingle(ini.GetValue(section, "Int", "")), ini.GetValue(section, "RadID", ""));
      SCAWindow w;
      // Candidates go straight into out, so entries already there stay in front of the new ones.
      if (bSetSCAWindow(text, n, width, cal, w)) out.push_back(std::move(w));
    }
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

void SCARecomputeFWHM(std::vector<SCAWindow>& windows, float n, const CalibrationCoeffs& width,
                      const CalibrationCoeffs& cal) {
  // A line energy of 0 marks a candidate without a line. placeAround changes only the energy and
  // channel edges, so id and label survive.
  for (SCAWindow& w : windows)
    if (w.lineEnergy != 0.0f) placeAround(w, n, width, cal);
}
