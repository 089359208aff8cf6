#pragma once
// "MCS settings": proposes the single-channel-analyser window for MCS mode from the shown
// spectrum's ROIs, a ROI file or a nuclide library (SCAWindows), previews the checked
// candidate on the main window's plots and applies it into the settings dialog's two SCA
// boxes, which take it like typed input. Nothing goes to the analyser from here.
#include <QDialog>
#include <vector>

#include "Globals.h"
#include "SCAWindows.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class RoiSet;
class Settings;

class frmSCASettings : public QDialog {
  Q_OBJECT

 public:
  // rois: where the previews go (may be null); settings: the dialog Apply writes into.
  frmSCASettings(Globals& g, RoiSet* rois, Settings* settings);

  const std::vector<SCAWindow>& candidates() const { return windows_; }

  QGroupBox* fraMCSSet = nullptr;
  QRadioButton *optMCSCurr = nullptr, *optMCSROIfile = nullptr, *optMCSNLib = nullptr;
  QPushButton *cmdLoad = nullptr, *cmdApply = nullptr, *cmdExit = nullptr;
  QComboBox* cmbSCASel = nullptr;
  QLabel* lblFWHM = nullptr;
  QLineEdit* txtFWHM = nullptr;
  QSpinBox* udFWHM = nullptr;
  QTreeWidget* lvSCA = nullptr;
  QCheckBox* chkPreview = nullptr;

 public slots:
  void optMCSCurr_Click();
  void optMCSROIfile_Click();
  void optMCSNLib_Click();
  void cmdLoad_Click();
  void txtFWHM_Change();
  void lvSCA_ItemCheck(QTreeWidgetItem* item, int column);
  void lvSCA_Click();
  void chkPreview_Click();
  void cmdApply_Click();
  void cmdExit_Click();

 protected:
  void closeEvent(QCloseEvent* e) override;
  // Every way out (Escape too) takes the preview off the plots.
  void done(int result) override;

 private:
  void build();
  void fillList();
  void showPreview();
  void setFWHMEnabled(bool on);
  float fwhmCount() const;

  Globals& g_;
  RoiSet* rois_;
  Settings* settings_;
  std::vector<SCAWindow> windows_;
  bool loading_ = true;
  bool checking_ = false;
};
