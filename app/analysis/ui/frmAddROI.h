#pragma once
// "Add ROI": a ROI typed by its first and last channel, with a name and a colour, handed
// to the main window's ROI set (bAddRoiManual). Opened modally from the ROI menu's
// "Add..." with the name and colour the next ROI gets.
#include <QDialog>
#include <cstdint>
#include <memory>

#include "clsROI.h"

class QLineEdit;
class QPushButton;
class RoiSet;

class frmAddROI : public QDialog {
  Q_OBJECT

 public:
  // The ROI set must outlive the dialog.
  explicit frmAddROI(RoiSet& rois, QWidget* parent = nullptr);

  // The colour of cmdColor (red + 256 green + 65536 blue).
  void SetColor(int32_t color);
  int32_t Color() const;

  QLineEdit *txtName = nullptr, *txtLChan = nullptr, *txtRChan = nullptr;
  QPushButton *cmdColor = nullptr, *OKButton = nullptr, *CancelButton = nullptr;

 public slots:
  void cmdColor_Click();
  void OKButton_Click();
  void CancelButton_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RoiSet& rois_;
  std::shared_ptr<clsROI> roi_ = std::make_shared<clsROI>();
};
