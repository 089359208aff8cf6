/*
 * Turns the cursor position, the spectrum and a ROI's results into the texts of the information
 * panel. ComputeInfoUpdate drives the rest: it takes the cursor figures first, then asks the
 * RoiSet what lies under the cursor and fills the ROI texts from the answer. A text without a
 * value leaves its label alone, which is what lets partial results be merged. No state is kept
 * here, but a recomputation writes its results into the clsROI it is given.
 */
#include "RoiInfo.h"

#include <charconv>
#include <cmath>
#include <string>

#include "RoiSet.h"
#include "Vorn_utils.h"
#include "modMathTools.h"

// NaN and infinities are shown as 0. The sign is split off first so that the leading "0." is found
// in negative numbers too: -0.25 with two decimals, no leading zero and "," as separator goes
// "-0.25", "0.25", ".25", "-,25".
std::string szFixed(double v, int decimals, bool zeroBeforePoint, const NumberLocale& loc) {
  if (!std::isfinite(v)) v = 0;
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
  bool negative = !s.empty() && s[0] == '-';
  std::string body = negative ? s.substr(1) : s;
  if (body.find_first_not_of("0.") == std::string::npos) negative = false;  // no "-0.00"
  if (!zeroBeforePoint && body.rfind("0.", 0) == 0) body.erase(0, 1);
  if (auto dot = body.find('.'); dot != std::string::npos) body.replace(dot, 1, loc.decimal);
  return negative ? "-" + body : body;
}

CursorTexts CursorFigures(int32_t c, std::span<const int32_t> spectrum, int32_t channels,
                          int32_t acqMode, float dwellTime, bool calibrationEnabled,
                          const CalibrationCoeffs& cal, const NumberLocale& loc) {
  CursorTexts t;
  t.channel = "Channel " + std::to_string(c);
  int32_t counts = 0;
  // The spectrum may be shorter than the channel count, so both limits are tested. The test for c
  // >= 0 must come before the cast, which would turn a negative c into a huge index.
  if (c >= 0 && c < channels && static_cast<size_t>(c) < spectrum.size())
    counts = spectrum[static_cast<size_t>(c)];
  t.counts = "Counts " + std::to_string(counts);
  if (acqMode != 0)
    t.energy = szFixed(static_cast<double>(c) * dwellTime, 1, true, loc) + " seconds";
  else if (calibrationEnabled)
    t.energy = szFixed(dEnergyFromChannel(c, cal), 2, false, loc) + " keV";
  else
    t.energy = "Not calibrated";
  return t;
}

void RoiPanelTexts::Merge(const RoiPanelTexts& later) {
  // The colour belongs to its mode, so both are taken together or not at all.
  if (later.idColor != IdColor::Keep) {
    idColor = later.idColor;
    roiColor = later.roiColor;
  }
  // The test is for a value, not for text: an empty string in `later` still clears the field here.
  for (auto [mine, theirs] :
       {std::pair{&id, &later.id}, {&left, &later.left}, {&right, &later.right},
        {&leftEn, &later.leftEn}, {&rightEn, &later.rightEn}, {&integral, &later.integral},
        {&net, &later.net}, {&back, &later.back}, {&integralCps, &later.integralCps},
        {&netCps, &later.netCps}, {&backCps, &later.backCps}})
    if (theirs->has_value()) *mine = *theirs;
}

RoiPanelTexts ZeroRoiPanel(const NumberLocale& loc) {
  RoiPanelTexts p;
  p.idColor = RoiPanelTexts::IdColor::WindowText;
  p.id = "";
  p.left = p.right = p.integral = p.net = p.back = "0";
  p.leftEn = p.rightEn = szFixed(0, 2, true, loc) + " keV";
  p.integralCps = p.netCps = p.backCps = "0 CPS";
  return p;
}

RoiPanelTexts RoiPanel(const clsROI& roi, const NumberLocale& loc) {
  RoiPanelTexts p;
  p.idColor = RoiPanelTexts::IdColor::Roi;
  p.roiColor = roi.lROIColor();
  p.id = roi.vntID();
  p.left = std::to_string(roi.lROILCh());
  p.right = std::to_string(roi.lROIRCh());
  p.leftEn = szFormatNum(roi.sROILEn(), loc) + " keV";
  p.rightEn = szFormatNum(roi.sROIREn(), loc) + " keV";
  p.net = szFormatNum(roi.lNET(), loc);
  p.integral = szFormatNum(roi.lInt(), loc);
  p.back = szFormatNum(roi.lBkgIntVal(), loc);
  return p;
}

std::optional<RoiPanelTexts> ComputeRoiPanel(clsROI& roi, float sLT,
                                             std::span<const int32_t> spectrum,
                                             const CalibrationCoeffs& cal,
                                             const NumberLocale& loc) {
  int16_t nChns = 2;
  float gross = 0, net = 0, back = 0;
  // The texts below read the ROI's own results, so they must follow this call; the CPS figures
  // come from its three output arguments.
  if (!roi.bComputeROI(sLT, nChns, spectrum, cal, gross, net, back)) return std::nullopt;
  RoiPanelTexts p;
  p.net = szFormatNum(roi.lNET(), loc);
  p.netCps = szFixed(net, 1, true, loc) + " CPS";
  p.integral = szFormatNum(roi.lInt(), loc);
  p.integralCps = szFixed(gross, 1, true, loc) + " CPS";
  p.back = szFormatNum(roi.lBkgIntVal(), loc);
  p.backCps = szFixed(back, 1, true, loc) + " CPS";
  return p;
}

InfoUpdate ComputeInfoUpdate(const RoiSet& rois, const Globals& g, int32_t cursorPos,
                             bool cursorInfoOnly, bool calibrationEnabled,
                             const NumberLocale& loc) {
  InfoUpdate u;
  if (cursorPos < 0) return u;
  u.shown = true;
  u.cursor = CursorFigures(cursorPos, g.gSpectrum, g.gChannels, g.gAnalyserSettings.AcqMode,
                           g.gAnalyserSettings.DwellTime, calibrationEnabled, g.gCalibration, loc);
  // RoiCount includes previews, so a plot with nothing but previews goes on and gets the zero
  // frames, while an empty plot leaves the frames as they are.
  if (cursorInfoOnly || rois.MainPlot().RoiCount() == 0) return u;
  std::string szID;
  if (rois.FindROI(cursorPos, szID) < 1) {
    u.panel = ZeroRoiPanel(loc);
    u.applyState8 = true;
    return u;
  }
  u.applyState8 = true;
  if (rois.Drawing()) return u;
  if (auto roi = rois.RoiAt(cursorPos)) {
    // Computed first, so the energies shown are those of the current calibration even for
    // a ROI read from a file and never computed before.
    auto comp = ComputeRoiPanel(*roi, g.gLiveTime, g.gSpectrum, g.gCalibration, loc);
    u.panel = RoiPanel(*roi, loc);
    // Adds the CPS texts; after a failed computation those labels keep their old text.
    if (comp) u.panel.Merge(*comp);
  } else {
    u.applyState8 = false;  // an item without a ROI: the frames keep their texts
  }
  return u;
}
