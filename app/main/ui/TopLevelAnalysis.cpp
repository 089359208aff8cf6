// The main window's calibration tools: the energy calibration window (Edit and the
// spectrum pop-up) and the peak search window (Tools). Both are modeless and owned by
// this window; a second opening brings the open one forward.
#include "MsgBox.h"
#include "TopLevel.h"
#include "calib.h"
#include "frmPSearch.h"

namespace {

void Bring(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace

void TopLevel::ApplyCalibrationToAnalyser() {
  const ApplyOutcome out = analyserSettings().ApplyCalibration();
  // The plots show the new scale either way; a refused write must not pass unnoticed.
  if (!out.ok()) vorn::forms::MsgBox(out.Text(), vorn::forms::vbExclamation, "Vorn");
}

void TopLevel::mnuEditCalibrate_Click() {
  if (calib_ && calib_->isVisible()) return Bring(calib_);
  CalibHost host;
  host.setCursor = [this](int16_t c) { SetCursor(c); };
  host.calibrate = [this] { Calibrate(); };
  host.applyCalibration = [this] { ApplyCalibrationToAnalyser(); };
  calib_ = new calib(g_, std::move(host), this);
  calibSetChannel = [this](int32_t c) {
    if (calib_) calib_->SetChannel(int16_t(c));
  };
  Bring(calib_);
}

void TopLevel::mnuToolsPikora_Click() {
  if (peakSearch_ && peakSearch_->isVisible()) return Bring(peakSearch_);
  PeakSearchHost host;
  host.setCursor = [this](int16_t c) { SetCursor(c); };
  host.updateInfo = [this](bool roi, bool cursorOnly) { UpdateInfo(roi, cursorOnly); };
  host.calibrate = [this] { Calibrate(); };
  host.applyCalibration = [this] { ApplyCalibrationToAnalyser(); };
  host.plotCalibrationEnabled = [this] {
    comlite::VARIANT_BOOL on = comlite::VARIANT_FALSE;
    auto cal = Vistel41_.Calibration();
    return cal && cal->get_Enable(&on) == comlite::S_OK && on != comlite::VARIANT_FALSE;
  };
  host.showEnergyAxis = [this] {
    model_.setChecked("mnuViewChn", false);
    model_.setChecked("mnuViewEn", true);
    applyModel();
  };
  peakSearch_ = new frmPSearch(g_, std::move(host), this);
  Bring(peakSearch_);
}

calib* TopLevel::calibWindow() const { return calib_; }
frmPSearch* TopLevel::peakSearchWindow() const { return peakSearch_; }
