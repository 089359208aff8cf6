/*
 * Collects the channels, name and colour of a new ROI and passes them to the ROI set in one
 * record. The opener can preset the name box and the colour before showing the dialog. Add checks
 * the channel texts, fills roi_ and closes the dialog only if the set takes the record. The colour
 * is kept in the button itself, so SetColor, Color and the colour dialog work on one value.
 */
#include "frmAddROI.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "EditROIHelpers.h"
#include "MsgBox.h"
#include "RoiImport.h"
#include "RoiSet.h"

using namespace roidlg;

frmAddROI::frmAddROI(RoiSet& rois, QWidget* parent) : QDialog(parent), rois_(rois) {
  setObjectName("frmAddROI");
  setWindowTitle("Add ROI");
  setModal(true);

  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
  };
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  txtName = edit("txtName");
  txtLChan = edit("txtLChan");
  txtRChan = edit("txtRChan");
  cmdColor = button("cmdColor", "...");
  cmdColor->setFixedWidth(Twips(600));
  OKButton = button("OKButton", "Add");
  OKButton->setDefault(true);
  CancelButton = button("CancelButton", "Cancel");

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Name:", this), 0, 0);
  grid->addWidget(txtName, 0, 1, 1, 2);
  grid->addWidget(new QLabel("Left Channel:", this), 1, 0);
  grid->addWidget(txtLChan, 1, 1, 1, 2);
  grid->addWidget(new QLabel("Right Channel:", this), 2, 0);
  grid->addWidget(txtRChan, 2, 1, 1, 2);
  grid->addWidget(new QLabel("Color:", this), 3, 0);
  grid->addWidget(cmdColor, 3, 1);
  // Spare width goes to column 2, so the colour button keeps its 40 pixels while the edit boxes,
  // which span columns 1 and 2, grow.
  grid->setColumnStretch(2, 1);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  buttons->addStretch(1);

  auto* top = new QHBoxLayout(this);
  top->addLayout(grid, 1);
  top->addLayout(buttons);

  txtName->installEventFilter(this);
  connect(cmdColor, &QPushButton::clicked, this, &frmAddROI::cmdColor_Click);
  connect(OKButton, &QPushButton::clicked, this, &frmAddROI::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &frmAddROI::CancelButton_Click);
  // Black until the opener calls SetColor.
  SetColor(0);
}

// Red is the lowest byte: 255 shows pure red, 65280 (255 * 256) pure green.
void frmAddROI::SetColor(int32_t color) { SetButtonColor(cmdColor, color); }

int32_t frmAddROI::Color() const { return ButtonColor(cmdColor); }

// Selecting at once would be undone by the mouse press that follows the focus event, so the zero
// timer puts it off until that has been handled. With txtName as the timer's context, the call is
// dropped if the box is destroyed first.
bool frmAddROI::eventFilter(QObject* watched, QEvent* event) {
  // Entering the name box selects its whole text (after the click that placed the caret).
  if (watched == txtName && event->type() == QEvent::FocusIn)
    QTimer::singleShot(0, txtName, [e = txtName] { e->selectAll(); });
  return QDialog::eventFilter(watched, event);
}

void frmAddROI::cmdColor_Click() { ChooseButtonColor(cmdColor); }

void frmAddROI::OKButton_Click() {
  const ManualRoiCheck check = CheckManualRoi(
      txtLChan->text().toStdString(), txtRChan->text().toStdString(), rois_.Shared().gChannels);
  if (!check.ok) {
    vorn::forms::MsgBox(check.message, check.style, check.title);
    (check.focus == ManualRoiCheck::Focus::Left ? txtLChan : txtRChan)->setFocus();
    return;
  }
  // The record is made once with the dialog and reached only after both channels pass. If the set
  // refuses it, the dialog stays open and the next Add overwrites the same four values.
  roi_->lROILCh(check.left);
  roi_->lROIRCh(check.right);
  roi_->lROIColor(Color());
  roi_->vntID(txtName->text().toStdString());
  if (rois_.bAddRoiManual(roi_)) accept();
}

void frmAddROI::CancelButton_Click() { reject(); }
