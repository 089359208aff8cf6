#pragma once
// "Edit ROI": one ROI of the shown spectrum, its channels, name, colour and visibility on
// both plots and in gROIs, with the results its record holds from its last computation.
// Opened modally from the main plot's pop-up "Edit ROI...".
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "RoiPlots.h"
#include "clsROI.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class RoiSet;

class EditROI : public QDialog {
  Q_OBJECT

 public:
  // The ROI set must outlive the dialog.
  explicit EditROI(RoiSet& rois, QWidget* parent = nullptr);

  // The ROI's 1-based number in the plots and gROIs and its record; fills the results
  // and the edit controls from the ROI's plot item. Nothing is loaded for 0 or no record.
  void InitControls(int16_t ROInum, std::shared_ptr<clsROI> oROI);

  QLineEdit *txtLChan = nullptr, *txtRChan = nullptr, *txtName = nullptr;
  QPushButton *cmdColor = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr;
  QCheckBox* chkVisible = nullptr;
  QTreeWidget* lvROI = nullptr;

 public slots:
  void cmdColor_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  void buildUi();
  void Form_Load();
  // The plot item of the ROI's record (found by identity, not by position).
  RoiItemPtr PlotItem() const;

  RoiSet& rois_;
  int16_t roiNum_ = 0;
  std::shared_ptr<clsROI> roi_;
};
