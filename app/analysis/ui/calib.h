#pragma once
// "Calibrate": the energy calibration from one to three points, each a channel (typed or
// taken from clicks in the main plot) and a known energy (typed or picked from the
// default nuclide library's lines). Modeless; Accept offers the result and, after Yes,
// makes it the program's calibration and closes.
#include <QDialog>
#include <functional>

#include "CalibrationCoeffs.h"
#include "Globals.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the dialog asks of the main window.
struct CalibHost {
  std::function<void(int16_t channel)> setCursor;  // moves the main plot's cursor
  std::function<void()> calibrate;                 // applies gCalibration to both plots
  std::function<void()> applyCalibration;          // writes gCalibration to the analyser
};

class calib : public QDialog {
  Q_OBJECT

 public:
  calib(Globals& g, CalibHost host, QWidget* parent = nullptr);
  ~calib() override;

  // Writes the channel into the active point's channel box (1 A, 2 B, 3 C).
  void SetChannel(int16_t chan);
  // The coefficients from the valid points into the dialog's record and the labels.
  void Compute();
  bool CalibValid = false;
  int16_t activePoint() const { return active_; }
  const CalibrationCoeffs& calibration() const { return cal_; }

  QGroupBox *fraPoints = nullptr, *fraCurve = nullptr;
  QLineEdit *txtChA = nullptr, *txtChB = nullptr, *txtChC = nullptr;
  QComboBox *cmbEnA = nullptr, *cmbEnB = nullptr, *cmbEnC = nullptr;
  QLabel *lblOffset = nullptr, *lblSlope = nullptr, *lblQuadratic = nullptr;
  QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

 public slots:
  void cmdOK_Click();
  void cmdCancel_Click();
  // An item picked from an energy list: the box keeps only its energy.
  void cmbEn_Click(int point, int index);
  void txtCh_Change(const QString& text);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buildUi();
  void Form_Load();
  void LoadNucCombos();
  QLineEdit* channelBox(int point) const;
  QComboBox* energyBox(int point) const;

  Globals& g_;
  CalibHost host_;
  int16_t active_ = 1;
  CalibrationCoeffs cal_;
};
