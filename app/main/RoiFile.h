#pragma once
// The ROI file (".roi") that "Save to file..." writes and the ROI import dialog and the
// MCS window read: an INI text with CR LF line ends, five comment lines, then one section
// "[ROI<i>]" per ROI of gROIs in order with the keys RoiID, RoiNoInPlot, RoiNoInCol,
// RoiColor, RoiLeftCh, RoiRightCh, RoiLEn, RoiREn, RoiIdNuc. Numbers use "." whatever
// the user's locale.
#include <memory>
#include <string>
#include <vector>

#include "clsROI.h"

// An energy as the file writes it: rounded to two decimals, "." as decimal point, no
// trailing zeros, no zero before the point below 1 ("661.66", "2.5", ".5", "0").
std::string szRoiFileEnergy(float keV);

// The whole file text for these ROIs (null entries are skipped).
std::string RoiFileText(const std::vector<std::shared_ptr<clsROI>>& rois);

// Writes the file through a temporary file renamed over `path`, so a failed save keeps
// the previous file. False with the system's error text on failure.
bool bSaveRoiFile(const std::string& path, const std::vector<std::shared_ptr<clsROI>>& rois,
                  std::string& error);
