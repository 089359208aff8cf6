#pragma once
// ROIs from the emission lines of a nuclide library file (".nli", NucLibraryFile.h): the
// line texts the dialog lists, the ROI of a line for a width factor, and the list rows.
//
// A line text joins, with " : ", the fields NucName followed by AtNo; NucName; AtNo; HL,
// a blank and HLUnits; En; Int; RadID ("Cs137 : Cs : 137 : 30.17 years : 661.66 : 85.1 :
// G"). The ROI of a line is centred on its energy E with the half width
// h = sqrt(E) * k * F / 2, k being the slope of the width calibration (FWHM = k * sqrt(E)).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CalibrationCoeffs.h"
#include "NumberLocale.h"
#include "clsROI.h"

// A line text split at " : ".
std::vector<std::string> SplitNucLine(std::string_view line);

// The keys of one library section, as read from the file.
struct NucLineKeys {
  std::string NucName;
  int32_t AtNo = 0;
  std::string HL, HLUnits, En, Int, RadID;
};

// The line text of the keys, numbers in general number text with the locale's decimal
// separator. HL, En and Int are read as numbers written with "." (or with "," by a file
// from a comma locale), else as their leading plain number, 0 when they have none.
// Throws RuntimeError (6, "Overflow") when AtNo does not fit 16 bits.
std::string szNucLineText(const NucLineKeys& keys, const NumberLocale& loc);

// What the ROI of a line needs besides its text.
struct NucRoiScale {
  float factor = 2.0f;                           // F, the FWHM factor of the dialog
  CalibrationCoeffs widthCal{0, 1.0, 2.0, 0.0};  // gWidthCal: its a1 is k
  CalibrationCoeffs calibration;                 // gCalibration: energies to channels
  NumberLocale locale;                           // how the line text writes its numbers
};

// The ROI of a line (bMakeNucROI): vntID = field 0 " [ " field 6 " ]"; sROILEn = E - h,
// sROIREn = h + E (32-bit); channels of those energies through the calibration; every
// other field at its initial value. nullptr when the text has fewer than two fields.
// Throws RuntimeError (5, "Invalid procedure call or argument") for a negative energy.
std::shared_ptr<clsROI> MakeNucRoi(std::string_view line, const NucRoiScale& scale);

// One list row (bAddNucLineToList): key = field 0 ":" the section's position among all
// sections of the file (0-based); text = field 0; columns = fields 3 to 6; tag = the line.
struct NucListRow {
  std::string key, text, tag;
  std::array<std::string, 4> columns;
};

// False when the text has fewer than two fields (a line text always has seven).
bool NucRowOf(std::string_view line, int32_t position, NucListRow& row);

// A library as the dialog reads it (bReadNucLibFile): every section but "Info" (exact
// letter case) and those without a name, in file order, each with its line text, list
// row and ROI for the scale.
struct NucLibContents {
  struct Line {
    NucListRow row;
    std::shared_ptr<clsROI> roi;
  };
  std::vector<Line> lines;
  bool ok = true;     // false: a line text could not be split (lines before it stay)
  std::string error;  // a failure partway: the system's description (lines before it stay)
};

NucLibContents ReadNucLibFile(const std::string& path, const NucRoiScale& scale);
