#pragma once
// "Create ROIs from nuclide emissions": one ROI per emission line of a nuclide library,
// centred on the line with a width of F times the expected peak width, listed with check
// boxes, shown as grey previews that follow F and added to the main window's ROI set.
// Opened modally from the ROI menu's "Add from nuclide...".
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clsROI.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class RoiSet;

class frmROIfromNLIB : public QDialog {
  Q_OBJECT

 public:
  // The ROI set must outlive the dialog; file dialogs start in `programFolder`.
  frmROIfromNLIB(RoiSet& rois, std::string programFolder, QWidget* parent = nullptr);

  // One ROI per list row, in row order.
  const std::vector<std::shared_ptr<clsROI>>& Rois() const { return rois_list_; }

  QPushButton *cmdOpen = nullptr, *cmdAddROIs = nullptr, *cmdCancel = nullptr;
  QTreeWidget* lvNucROIs = nullptr;
  QLineEdit* txtFWHM = nullptr;
  QLabel* lblFWHM = nullptr;
  // The up-down beside txtFWHM: steps of 0.5 between 0 and 10, written into txtFWHM.
  QWidget* udFWHM = nullptr;
  QToolButton *udFWHMUp = nullptr, *udFWHMDown = nullptr;
  QCheckBox* chkPreview = nullptr;

 public slots:
  void cmdOpen_Click();
  void chkPreview_Click();
  void lvNucROIs_ItemCheck(QTreeWidgetItem* item);
  void txtFWHM_Change();
  void udFWHM_UpClick();
  void udFWHM_DownClick();
  void cmdAddROIs_Click();
  void cmdCancel_Click();
  // Escape and the window frame close the dialog as Close does: previews go with it.
  void reject() override;

 private:
  void InitNucROIForm();
  void SetupNucROIList();
  void ShowNucPreviewROIs();
  void RebuildNucROIs();
  // P of the events: previews again when the box is checked.
  void RefreshPreviews();
  void StepFactor(double delta);
  float Factor() const;

  RoiSet& rois_;
  std::string programFolder_;
  std::vector<std::shared_ptr<clsROI>> rois_list_;
};
