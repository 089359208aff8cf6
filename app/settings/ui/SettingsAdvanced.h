#pragma once
// "Advanced MCA settings": the less common settings of the record (digital gain, BLR rate,
// guards, live-time fine-tune, analog pole/zero, GPIO lines, external control and the
// high-voltage inhibit). Controls of parameters the analyser did not answer are disabled.
// As in the settings dialog, a user change writes its field and enables "&Apply"; filling
// from the record is not a change. A record value without a list item (a digital gain
// above x1024, a GPIO function beyond its list, a negative value) shows no selection and
// stays in the record until the user chooses.
#include <QDialog>

#include "Globals.h"
#include "Vorn_IO.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class SettingsAdvanced : public QDialog {
  Q_OBJECT

 public:
  SettingsAdvanced(Globals& g, IDeviceIO& io, QWidget* parent = nullptr);

  void UpdateControls();
  // The advanced parameters the analyser supports; disables "&Apply". No message.
  void cmdApply_Click();

  QComboBox *cmbDigital = nullptr, *cmbBLRrate = nullptr, *cmbPURguard = nullptr,
            *cmbTRPguard = nullptr, *cmbGPIO1 = nullptr, *cmbGPIO2 = nullptr;
  QLineEdit *txtAnalogPZ = nullptr, *txtLTtrim = nullptr;
  QSpinBox *spinAnalogPZ = nullptr, *spinLTtrim = nullptr;
  QLabel *lblAnalogPZ = nullptr, *lblLTtrim = nullptr, *lblBLRrate = nullptr,
         *lblPURguard = nullptr, *lblTRPguard = nullptr, *lblHVINH = nullptr, *lblGPIO1 = nullptr,
         *lblGPIO2 = nullptr;
  QCheckBox *chkHVINHenable = nullptr, *chkExtAcqCtlEnable = nullptr;
  QRadioButton *rbHVINHPos = nullptr, *rbHVINHNeg = nullptr, *rbGPIO1Pos = nullptr,
               *rbGPIO1Neg = nullptr, *rbGPIO2Pos = nullptr, *rbGPIO2Neg = nullptr;
  QGroupBox* fraGPIO = nullptr;
  QPushButton *cmdApply = nullptr, *cmdClose = nullptr;

 public slots:
  void cmbDigital_Click(int i);
  void cmbBLRrate_Click(int i);
  void cmbPURguard_Click(int i);
  void cmbTRPguard_Click(int i);
  void cmbGPIO1_Click(int i);
  void cmbGPIO2_Click(int i);
  void txtLTtrim_Change();
  void txtAnalogPZ_Change();
  void rbGPIO1_Click();
  void rbGPIO2_Click();
  void rbHVINH_Click();
  void chkHVINHenable_Click();
  void chkExtAcqCtlEnable_Click();
  void cmdClose_Click();

 protected:
  // Closed from the frame: unloaded; the settings dialog loads it again when needed.
  void closeEvent(QCloseEvent* e) override;

 private:
  void build();
  void FillGPIOLists();

  Globals& g_;
  IDeviceIO& io_;
  int filling_ = 0;
};
