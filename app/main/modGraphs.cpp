/*
 * Turns the checked rows of a dialog's list into channel ranges and hands them to the RoiSet,
 * which holds and draws the ROIs. The other two routines forward straight to it.
 */
#include "modGraphs.h"

#include "FileNumbers.h"
#include "Rounding.h"
#include "modMathTools.h"
#include "Vorn_utils.h"

namespace {

// Tries the user's number format first; a text it rejects gives its leading number instead.
double ColumnValue(const std::string& text) {
  double v = 0;
  if (bParseLocaleNumber(text, NumberLocale::user(), v)) return v;
  return dLeadingNumber(text);
}

}  // namespace

void ClearPreviewROIs(RoiSet& rois) { rois.ClearPreviews(); }

void ShowPreviewROIs(RoiSet& rois, const std::vector<PreviewRow>& rows, bool byEnergy) {
  const CalibrationCoeffs& cal = rois.Shared().gCalibration;
  for (const auto& row : rows) {
    if (!row.checked) continue;
    int32_t first = 0, last = 0;
    if (byEnergy) {
      first = lChannelFromEnergy(ColumnValue(row.columns[2]), cal);
      last = lChannelFromEnergy(ColumnValue(row.columns[3]), cal);
    } else {
      // Saturated: a number too large for 32 bits becomes the nearest limit.
      first = roundToIntSaturated<int32_t>(ColumnValue(row.columns[0]));
      last = roundToIntSaturated<int32_t>(ColumnValue(row.columns[1]));
    }
    rois.AddPreview(first, last, row.text);
  }
  rois.Redraw();
}

bool bAddRoiToGraphs(RoiSet& rois, const std::shared_ptr<clsROI>& roi) {
  return rois.bAddRoiToGraphs(roi);
}
