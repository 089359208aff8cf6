#pragma once
// One region of interest of the shown spectrum: its bounds and identity, and the results
// of bComputeROI (integral, background, net area, maximum, centroid, net height, FWHM).
// A plain value object: setters store, only bComputeROI computes. Shared by reference
// (std::shared_ptr) between gROIs and the dialogs working on one.
#include <cstdint>
#include <span>
#include <string>

#include "CalibrationCoeffs.h"

class clsROI {
 public:
  const std::string& vntID() const { return vntID_; }
  void vntID(std::string v) { vntID_ = std::move(v); }
  int16_t nROIinPlot() const { return nROIinPlot_; }
  void nROIinPlot(int16_t v) { nROIinPlot_ = v; }
  int32_t lROILCh() const { return lROILCh_; }
  void lROILCh(int32_t v) { lROILCh_ = v; }
  int32_t lROIRCh() const { return lROIRCh_; }
  void lROIRCh(int32_t v) { lROIRCh_ = v; }
  float sROILEn() const { return sROILEn_; }
  void sROILEn(float v) { sROILEn_ = v; }
  float sROIREn() const { return sROIREn_; }
  void sROIREn(float v) { sROIREn_ = v; }
  const std::string& szIdNuc() const { return szIdNuc_; }
  void szIdNuc(std::string v) { szIdNuc_ = std::move(v); }
  int32_t lROIColor() const { return lROIColor_; }
  void lROIColor(int32_t v) { lROIColor_ = v; }

  int32_t lBkgIntVal() const { return lBkgIntVal_; }
  int32_t sBkgVal() const;  // background per channel, rounded (halves to even)
  int32_t lInt() const { return lInt_; }
  int32_t lNET() const { return lNET_; }
  int32_t lMax() const { return lMax_; }
  int16_t nChnMax() const { return nChnMax_; }
  float sCentCh() const { return sCentCh_; }
  float sCentEn() const { return sCentEn_; }
  float sCentInt() const { return sCentInt_; }
  float sFWHMp() const { return sFWHMp_ > 0 ? sFWHMp_ : 0.0f; }
  float sFWHMch() const { return sFWHMch_ > 0 ? sFWHMch_ : 0.0f; }
  float sFWHMen() const { return sFWHMen_ > 0 ? sFWHMen_ : 0.0f; }

  // Computes every result from the counts lSpct (gSpectrum) and the live time sLT, with
  // energies from `cal` (gCalibration). nChns is set to 2 (background channels per side);
  // the rates (counts per second, 0 when sLT is 0) are set to 0 first and written on
  // success only. False when L..R is not inside lSpct or inverted (nothing changes), when
  // the left half-height pair holds equal counts, when a step would read outside lSpct or
  // the integral, a background sum or product or a result does not fit 32 bits; then
  // only sROILEn and sROIREn have been refreshed.
  bool bComputeROI(float sLT, int16_t& nChns, std::span<const int32_t> lSpct,
                   const CalibrationCoeffs& cal, float& sROICPS, float& sROINetCps,
                   float& sRoiBack);

 private:
  std::string vntID_;
  int16_t nROIinPlot_ = 0;
  int32_t lROILCh_ = 0;
  int32_t lROIRCh_ = 0;
  float sROILEn_ = 0;
  float sROIREn_ = 0;
  std::string szIdNuc_;
  int32_t lROIColor_ = 0;
  int32_t lBkgIntVal_ = 0;
  float sBkgVal_ = 0;
  int32_t lInt_ = 0;
  int32_t lNET_ = 0;
  int32_t lMax_ = 0;
  int16_t nChnMax_ = 0;
  float sCentCh_ = 0;
  float sCentEn_ = 0;
  float sCentInt_ = 0;
  float sFWHMp_ = 0;
  float sFWHMch_ = 0;
  float sFWHMen_ = 0;
  float sGrossRate_ = 0;  // last gross and net count rates, handed to the caller
  float sNetRate_ = 0;
};
