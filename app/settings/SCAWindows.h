#pragma once
// The MCS window's candidates without widgets: single-channel-analyser windows proposed from
// the shown spectrum's ROIs, a ROI file or the emission lines of a nuclide library, the
// window rule around a line energy and its recomputation for another FWHM count.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CalibrationCoeffs.h"
#include "clsROI.h"

struct SCAWindow {
  int16_t id = 0;  // position for current ROIs, else 0
  std::string label;
  int32_t leftChannel = 0, rightChannel = 0;
  float leftEnergy = 0.0f, rightEnergy = 0.0f;
  float lineEnergy = 0.0f;  // keV; only library candidates carry one
};

// One candidate per ROI, in order; id = 1-based position.
std::vector<SCAWindow> SCAFromROIs(const std::vector<std::shared_ptr<clsROI>>& rois);

// Reads a ROI file: one candidate per section in file order (defaults: empty label,
// channels 1, energies 2.5 and 20.5 keV). False with the message's second half when the
// file does not exist or cannot be read; `out` is replaced only on success.
bool bReadSCARoiFile(const std::string& path, std::vector<SCAWindow>& out, std::string& error);

// The emission text of one library line: "Cs137 : Cs : 137 : 30.17 y : 661.66 : 85.1 : G".
// Numbers are written with "." so the window rule reads them back whatever the locale.
std::string SCAEmissionText(const std::string& nucName, int32_t atNo, float hl,
                            const std::string& hlUnits, float en, float intensity,
                            const std::string& radId);

// The window rule: label "Cs137 [ 661.66 | G ]", E ± √E·k·n/2 with k = width.a1, channels
// through cal. False (window untouched) for a text with fewer than two parts.
bool bSetSCAWindow(const std::string& emission, float n, const CalibrationCoeffs& width,
                   const CalibrationCoeffs& cal, SCAWindow& window);

// Reads a nuclide library: every named section except "Info" is one line through the window
// rule, appended to `out`; its numbers in the user's format (else plain with "."). False with the
// reason when the file cannot be read.
bool bReadSCALibrary(const std::string& path, float n, const CalibrationCoeffs& width,
                     const CalibrationCoeffs& cal, std::vector<SCAWindow>& out, std::string& error);

// Another FWHM count: library candidates (those with a line energy) get their window again
// around it; candidates from ROIs or a ROI file have no line to centre on and keep theirs.
void SCARecomputeFWHM(std::vector<SCAWindow>& windows, float n, const CalibrationCoeffs& width,
                      const CalibrationCoeffs& cal);
