#pragma once
// The figures of the main window's information panel as texts: the cursor figures
// (lblChannel, lblCounts, lblEnergy) and the two ROI frames ("ROI information" and "ROI
// computation"). Pure functions: the window applies the texts to its labels.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "CalibrationCoeffs.h"
#include "Globals.h"
#include "NumberLocale.h"
#include "clsROI.h"

class RoiSet;

// A fixed-point number in the user's format: `decimals` digits after the separator; with
// zeroBeforePoint false a value below 1 has no "0" before it (".25", as ".00" formats).
std::string szFixed(double v, int decimals, bool zeroBeforePoint, const NumberLocale& loc);

struct CursorTexts {
  std::string channel;  // "Channel 12"
  std::string counts;   // "Counts 345"
  std::string energy;   // "12.50 keV", "1.2 seconds" or "Not calibrated"
};

// The cursor figures for channel c. The counts are read only for 0 <= c < channels and
// inside the spectrum (else 0). MCS mode (acqMode != 0): c · dwell time in seconds;
// otherwise the energy through `cal` when the plot's calibration is enabled.
CursorTexts CursorFigures(int32_t c, std::span<const int32_t> spectrum, int32_t channels,
                          int32_t acqMode, float dwellTime, bool calibrationEnabled,
                          const CalibrationCoeffs& cal, const NumberLocale& loc);

// The labels of the two ROI frames; a field without a value keeps its label's text.
struct RoiPanelTexts {
  enum class IdColor { Keep, WindowText, Roi };
  IdColor idColor = IdColor::Keep;
  int32_t roiColor = 0;  // with IdColor::Roi
  std::optional<std::string> id, left, right, leftEn, rightEn;         // lblRoiIdVal ...
  std::optional<std::string> integral, net, back;                      // lblRoiIntVal ...
  std::optional<std::string> integralCps, netCps, backCps;             // lblRoiIntCps ...

  // Every field of `later` that has a value replaces the one here.
  void Merge(const RoiPanelTexts& later);
};

// The frames with the cursor outside every ROI: zeros, "0.00 keV" and "0 CPS".
RoiPanelTexts ZeroRoiPanel(const NumberLocale& loc);
// The ROI information of `roi` and its figures from its last computation.
RoiPanelTexts RoiPanel(const clsROI& roi, const NumberLocale& loc);
// UpdateCompROI's figures: recomputes `roi` with live time sLT; nullopt (nothing to show)
// when the computation fails.
std::optional<RoiPanelTexts> ComputeRoiPanel(clsROI& roi, float sLT,
                                             std::span<const int32_t> spectrum,
                                             const CalibrationCoeffs& cal,
                                             const NumberLocale& loc);

// Everything UpdateInfo(bROI, bCursorInfoOnly) changes in the panel.
struct InfoUpdate {
  bool shown = false;  // false: the cursor is before channel 0 and nothing changes
  CursorTexts cursor;
  RoiPanelTexts panel;
  bool applyState8 = false;  // SetUIState(8) afterwards
};

// The panel for the main plot's cursor `cursorPos`. Unless cursorInfoOnly, and when the
// main plot has items: outside every ROI the frames read zeros; inside one while drawing
// nothing but state 8; inside one otherwise its figures, recomputed with gLiveTime (the
// ROI's clsROI found by identity; an item without one keeps the frames' texts).
InfoUpdate ComputeInfoUpdate(const RoiSet& rois, const Globals& g, int32_t cursorPos,
                             bool cursorInfoOnly, bool calibrationEnabled,
                             const NumberLocale& loc);
