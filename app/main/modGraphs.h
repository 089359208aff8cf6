#pragma once
// The ROI overlay routines the dialogs call to put ROIs on the main window's two plots
// (the MCS window, the ROI import and the nuclide ROI dialogs), over the main window's
// RoiSet. Both plots are redrawn by each routine.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "RoiSet.h"

// One row of a dialog's list as the previews read it: the row text, its check mark and
// the texts of its columns 1 to 4 (left and right channel, left and right energy in keV).
struct PreviewRow {
  std::string text;
  bool checked = false;
  std::array<std::string, 4> columns;
};

// Removes every preview ROI from both plots; real ROIs stay where they are, whatever
// their label.
void ClearPreviewROIs(RoiSet& rois);

// A grey preview "PREVIEW : " + row text on both plots for each checked row, in order.
// byEnergy: channels from the energies of columns 3 and 4 through gCalibration; else the
// channels of columns 1 and 2, rounded (halves to even). Column texts are numbers in the
// user's format or plain numbers with "."; anything else reads as 0. Redraws both plots,
// also when nothing was added.
void ShowPreviewROIs(RoiSet& rois, const std::vector<PreviewRow>& rows, bool byEnergy);

// Adds a real ROI to both plots and gROIs (see RoiSet::bAddRoiToGraphs); false, with
// nothing added, on any failure.
bool bAddRoiToGraphs(RoiSet& rois, const std::shared_ptr<clsROI>& roi);
