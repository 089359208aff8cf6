#pragma once
// "Import ROIs from file": the ROIs of a ROI file listed with check boxes, shown as grey
// previews on both plots (by their channels or by their energies through the current
// calibration) and added to the main window's ROI set as the file describes them. A
// modeless window owned by the main window, opened from "Load from file...".
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clsROI.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RoiSet;

class frmROIFile : public QDialog {
  Q_OBJECT

 public:
  // The ROI set must outlive the dialog; file dialogs start in `programFolder`.
  frmROIFile(RoiSet& rois, std::string programFolder, QWidget* parent = nullptr);

  // Called after Add put ROIs into the set (the main window updates its states).
  std::function<void()> roisAdded;

  QPushButton *cmdFileOpen = nullptr, *cmdAdd = nullptr, *cmdCancel = nullptr;
  QTreeWidget* lvROI = nullptr;
  QComboBox* cmbROIbound = nullptr;
  QCheckBox* chkPreview = nullptr;

  int16_t RoiCount() const { return count_; }

 public slots:
  void cmdFileOpen_Click();
  void cmbROIbound_Click();
  void chkPreview_Click();
  void lvROI_ItemCheck(QTreeWidgetItem* item);
  void cmdAdd_Click();
  void cmdCancel_Click();
  // Escape and the window frame close the dialog as Close does: previews go with it.
  void reject() override;

 private:
  void SetupROIList();
  // Lists the file's ROIs; false when there is no such file. A failure on the way
  // shows its own message and leaves the rows listed so far.
  bool bReadROIFile(const std::string& path, bool& failed);
  bool bAddROIToList(const clsROI& roi, int32_t n);
  void ShowPreviews();
  void EnableRead(bool on);

  RoiSet& rois_;
  std::string programFolder_;
  std::vector<std::shared_ptr<clsROI>> roiArray_;
  int16_t count_ = 0;
};
