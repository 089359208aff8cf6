#pragma once
// "Settings": the analyser's settings record shown in controls, each user change written
// straight into g.gAnalyserSettings (or gChannels) and "&Apply" enabled; nothing reaches
// the analyser before "&Apply" or "&Store", which go through AnalyserSettingsService.
// Filling the controls from the record (UpdateControls) is not a user change: the handlers
// below react to the user's own actions only, and the display changes the record only by
// the clamps in SettingsTables.
//
// Each number box with a spinner is paired with it: stepping the spinner rewrites the box,
// whose change handling then writes the field; typing a whole number in range moves the
// spinner without a step of its own.
#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <string>

#include "Globals.h"
#include "SettingsTables.h"
#include "Vorn_IO.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class RoiSet;
class SettingsAdvanced;
class frmSCASettings;
class AnalyserSettingsService;

class Settings : public QDialog {
  Q_OBJECT

 public:
  // rois: the main window's ROI set ("Use ROI" reads its main plot, the MCS window its
  // previews); may be null. readOnLoad: the load reads the analyser first when a device is
  // open (a dialog loaded afresh from "S&etup..."); the main window's connection has read
  // it already and passes false.
  Settings(Globals& g, IDeviceIO& io, RoiSet* rois, bool readOnLoad, QWidget* parent = nullptr);
  ~Settings() override;

  void ReadParams();
  void UpdateControls();
  // Writes the record (nothing without a device) and disables both "&Apply" buttons.
  void ApplyChanges();
  void ApplyCalibration();
  // The advanced dialog, loaded on first use; owned by this dialog.
  SettingsAdvanced* advanced();
  bool hasAdvanced() const;
  uint16_t useRoiCounter() const { return useRoiCounter_; }
  RoiSet* rois() const { return rois_; }
  Globals& globals() { return g_; }

  QRadioButton *optPHA = nullptr, *optMCS = nullptr;
  QTabWidget* tabSettings = nullptr;
  QComboBox *cmbChannels = nullptr, *cmbMCSChannels = nullptr, *cmbAcqMode = nullptr;
  QLineEdit *txtLLD = nullptr, *txtULD = nullptr, *txtPreset = nullptr,
            *txtPresetCountsVal = nullptr, *txtPresetCountsLLD = nullptr,
            *txtPresetCountsULD = nullptr, *txtDWell = nullptr, *txtMCS_SCALow = nullptr,
            *txtMCS_SCAHigh = nullptr, *txtHV = nullptr, *txtThreshold = nullptr;
  QSpinBox *spinLLD = nullptr, *spinULD = nullptr, *spinPresetCountsLLD = nullptr,
           *spinPresetCountsULD = nullptr, *udSCALow = nullptr, *udSCAHigh = nullptr,
           *spinHV = nullptr, *spinThreshold = nullptr;
  QCheckBox *chkPresetTime = nullptr, *chkPresetCounts = nullptr, *chkHVON = nullptr,
            *chkBLR = nullptr, *chkPUR = nullptr;
  QLabel *lblCountsLLD = nullptr, *lblCountsULD = nullptr, *lblFineGain = nullptr,
         *lblHVMax = nullptr;
  QPushButton *cmdPresetCountsROI = nullptr, *cmdSCASet = nullptr, *cmdAdvanced = nullptr,
              *cmdStore = nullptr, *cmdClose = nullptr, *cmdApply = nullptr;
  QComboBox *cmbRT = nullptr, *cmbFT = nullptr, *cmbPZ = nullptr, *cmbCoarse = nullptr;
  QRadioButton *optPos = nullptr, *optNeg = nullptr;
  QSlider* slFineGain = nullptr;

 public slots:
  void optPHA_Click();
  void optMCS_Click();
  void chkPresetTime_Click();
  void chkPresetCounts_Click();
  void cmbChannels_Click(int i);
  void cmbMCSChannels_Click(int i);
  void cmbAcqMode_Click(int i);
  void cmbCoarse_Click(int i);
  void cmbRT_Click(int i);
  void cmbFT_Click(int i);
  void cmbPZ_Click(int i);
  void slFineGain_Change(int position);
  void slFineGain_Scroll(int position);
  void txtLLD_Change();
  void txtULD_Change();
  void txtThreshold_Change();
  void txtMCS_SCALow_Change();
  void txtMCS_SCAHigh_Change();
  void txtPreset_Change();
  void txtDWell_Change();
  void txtHV_Change();
  void txtPresetCountsVal_Change();
  void txtPresetCountsLLD_Change();
  void txtPresetCountsULD_Change();
  void chkBLR_Click();
  void chkPUR_Click();
  void optPos_Click();
  void chkHVON_Click();
  void cmdPresetCountsROI_Click();
  void cmdSCASet_Click();
  void cmdAdvanced_Click();
  void cmdApply_Click();
  void cmdStore_Click();
  void cmdClose_Click();

 protected:
  // Closed from the frame (or by a disconnect): the dialog is unloaded.
  void closeEvent(QCloseEvent* e) override;
  // Escape: as "&Close", so the advanced dialog is not left open behind a hidden owner.
  void reject() override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void build();
  void Form_Load();
  void setMode(bool mcs);
  void setLevelRanges(int32_t max);
  void fillList(QComboBox* c, const std::vector<std::string>& items);
  void select(QComboBox* c, std::optional<int> item);
  void showText(QLineEdit* box, const std::string& text);
  void pairSpinner(QSpinBox* spin, QLineEdit* box, void (Settings::*change)());
  void syncSpinner(QLineEdit* box);
  void enableApply();
  int32_t roiCount() const;
  // False (with a message, nothing sent) when the high voltage is above the limit.
  bool highVoltageAllowed();
  AnalyserSettingsService service();
  // Marks the high-voltage box red while its voltage would be refused.
  void markHighVoltage();

  // Held by a handler that waits in a modal window (a message box, the MCS window): an
  // unload asked meanwhile (a lost link closes the dialog from a timer tick inside that wait)
  // happens when the handler ends, not under it.
  class BusyScope;
  int busy_ = 0;
  bool unloadPending_ = false;
  QPointer<frmSCASettings> sca_;

  Globals& g_;
  IDeviceIO& io_;
  RoiSet* rois_;
  bool readOnLoad_;
  int filling_ = 0;
  uint16_t useRoiCounter_ = 0;
  ModelTables tables_;
  QPointer<SettingsAdvanced> advanced_;
  std::vector<std::pair<QLineEdit*, QSpinBox*>> pairs_;
};
