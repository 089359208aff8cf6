#pragma once
// "Peak search": runs the peak search library over the spectrum the main window holds,
// lists the peaks, lets the user give peaks known line energies from a pop-up of the
// default nuclide library and computes an energy calibration from one to three checked
// peaks. An accepted calibration waits until the Close button, which offers to apply it.
// Modeless: the main window goes on refreshing while it is open.
#include <QDialog>
#include <functional>
#include <vector>

#include "CalibrationCoeffs.h"
#include "Globals.h"

class QAction;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorn {
class PikoraLibrary;
}

// What the dialog asks of the main window.
struct PeakSearchHost {
  std::function<void(int16_t channel)> setCursor;  // main plot's cursor
  std::function<void(bool bROI, bool bCursorInfoOnly)> updateInfo;
  std::function<void()> calibrate;               // gCalibration to the plots
  std::function<void()> applyCalibration;        // ... and to the analyser
  std::function<bool()> plotCalibrationEnabled;  // main plot's Calibration.Enable
  std::function<void()> showEnergyAxis;          // View: channel mark off, energy mark on
};

class frmPSearch : public QDialog {
  Q_OBJECT

 public:
  // `library` null: the program folder's peak search library.
  frmPSearch(Globals& g, PeakSearchHost host, QWidget* parent = nullptr,
             vorn::PikoraLibrary* library = nullptr);
  ~frmPSearch() override;

  bool m_bEnChanged = false;
  const CalibrationCoeffs& pendingCalibration() const { return pending_; }

  // Row helpers for the list: channel text, energy text when the row has one.
  static bool hasEnergy(const QTreeWidgetItem* row);
  static QString rowKey(const QTreeWidgetItem* row);

  QGroupBox* fraSettings = nullptr;
  QLabel* lblThresh = nullptr;
  QLineEdit *txtTh = nullptr, *txtF = nullptr;
  QPushButton *cmdPSearch = nullptr, *cmdCalib = nullptr, *cmdClose = nullptr;
  QTreeWidget* lvPSearch = nullptr;
  QMenu* mnuPopupNuc = nullptr;
  std::vector<QAction*> mnuPopupNucList;  // item 0: "(none)"

 public slots:
  void cmdPSearch_Click();
  void cmdCalib_Click();
  void cmdClose_Click();
  void lvPSearch_ItemClick(QTreeWidgetItem* row);
  void mnuPopupNucList_Click(int index);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  // Escape does not close: the window has no cancel button, and closing without the
  // Close button would drop an accepted calibration unasked.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void buildUi();
  void Form_Load();
  void SetupPeakList();
  void LoadNucMenu();
  void addMenuItem(const QString& caption);

  Globals& g_;
  PeakSearchHost host_;
  vorn::PikoraLibrary* library_;
  int32_t threshold_ = 7, width_ = 25;
  CalibrationCoeffs pending_;
};
