/*
 * Builds the dialog that shows the stored results of one ROI and lets its channels, name, colour
 * and visibility be changed. InitControls has to run after construction: it keeps the number and
 * the record, fills the result list through Form_Load and takes the edit controls' contents from
 * the ROI's plot item. OK checks the channel texts, looks the plot item up again, writes the edits
 * to it and then copies them from the item into the shared record. Nothing is written to item or
 * record before that, so Cancel has nothing to undo.
 */
#include "EditROI.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "EditROIHelpers.h"
#include "MsgBox.h"
#include "NucEditorLists.h"
#include "NumberLocale.h"
#include "RoiImport.h"
#include "RoiSet.h"

using namespace roidlg;

namespace {

// Only the row labels (the first column) are edited in place; the values never.
class LabelOnlyDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // A null editor means that Qt opens none. The rows are flagged editable as a whole, so this
    // test is what keeps columns 1 and 2 read-only.
    if (index.column() != 0) return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
};

std::string Fixed2(float v) {
  // Only the first character of the user's separator is used; an empty setting falls back to a
  // point.
  const std::string& d = NumberLocale::user().decimal;
  return vorn::szFixed2(v, d.empty() ? '.' : d[0]);
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Push buttons in a QDialog are auto-default unless told otherwise. Switched off, Enter is left
  // to the one button that buildUi makes the default.
  b->setAutoDefault(false);
  return b;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

}  // namespace

EditROI::EditROI(RoiSet& rois, QWidget* parent) : QDialog(parent), rois_(rois) {
  setObjectName("EditROI");
  setWindowTitle("Edit ROI");
  setModal(true);
  buildUi();
}

void EditROI::buildUi() {
  txtLChan = Edit(this, "txtLChan");
  txtRChan = Edit(this, "txtRChan");
  txtName = Edit(this, "txtName");
  cmdColor = Button(this, "cmdColor", "");
  cmdColor->setFixedWidth(Twips(600));
  chkVisible = new QCheckBox("&Visible", this);
  chkVisible->setObjectName("chkVisible");
  lvROI = new QTreeWidget(this);
  lvROI->setObjectName("lvROI");
  // The view does not take ownership of a delegate, so the list is passed as its parent to have it
  // deleted along with the list.
  lvROI->setItemDelegate(new LabelOnlyDelegate(lvROI));
  // Rounded to whole pixels: 4700 / 15 + 0.5 gives 313 wide, 3400 / 15 + 0.5 gives 227 high.
  // Form_Load may raise the width.
  lvROI->setMinimumSize(Twips(4700), Twips(3400));
  cmdOK = Button(this, "cmdOK", "&OK");
  cmdOK->setDefault(true);
  cmdCancel = Button(this, "cmdCancel", "&Cancel");

  auto* edits = new QGridLayout;
  edits->addWidget(new QLabel("Left Channel:", this), 0, 0);
  edits->addWidget(txtLChan, 0, 1);
  edits->addWidget(new QLabel("Right Channel:", this), 1, 0);
  edits->addWidget(txtRChan, 1, 1);
  edits->addWidget(new QLabel("Name:", this), 2, 0);
  edits->addWidget(txtName, 2, 1);
  edits->addWidget(new QLabel("Color:", this), 3, 0);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(cmdColor);
  colorRow->addStretch(1);
  colorRow->addWidget(chkVisible);
  edits->addLayout(colorRow, 3, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);

  auto* top = new QVBoxLayout(this);
  top->addLayout(edits);
  top->addWidget(lvROI, 1);
  top->addLayout(buttons);

  connect(cmdColor, &QPushButton::clicked, this, &EditROI::cmdColor_Click);
  connect(cmdOK, &QPushButton::clicked, this, &EditROI::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &EditROI::cmdCancel_Click);
  // Gives the colour property a value (0, black) so that ButtonColor has one to read before
  // InitControls sets the ROI's own.
  SetButtonColor(cmdColor, 0);
}

// Number and record are stored before the test because cmdOK_Click tests the same pair: after a
// call with 0 or null, OK does nothing. If no plot item belongs to the record, the results are
// still listed but the edit controls keep what they held.
void EditROI::InitControls(int16_t ROInum, std::shared_ptr<clsROI> oROI) {
  roiNum_ = ROInum;
  roi_ = std::move(oROI);
  if (roiNum_ == 0 || !roi_) return;
  Form_Load();
  if (RoiItemPtr it = PlotItem()) {
    txtLChan->setText(QString::number(it->FirstChannel()));
    txtRChan->setText(QString::number(it->LastChannel()));
    txtName->setText(qs(it->Label()));
    SetButtonColor(cmdColor, it->Color());
    chkVisible->setChecked(it->Visible());
  }
}

void EditROI::Form_Load() {
  static const Column kColumns[] = {{"Category", 2000}, {"Value", 1500}, {"Uncertainty", 1000}};
  // Clears the list first, so a second InitControls does not append its rows to the old ones. It
  // also turns editing off, which is why the edit triggers have to be set after it.
  SetupReportList(lvROI, kColumns, false);
  lvROI->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  if (!roi_) return;
  const clsROI& r = *roi_;
  // The values are turned into text here, once; later changes to the record do not reach the list
  // until Form_Load runs again.
  const std::pair<const char*, std::string> rows[] = {
      {"ROI ID", r.vntID()},
      {"Integral", std::to_string(r.lInt())},
      {"Total background", std::to_string(r.lBkgIntVal())},
      {"Background per channel", Fixed2(float(r.sBkgVal()))},
      {"Net area", std::to_string(r.lNET())},
      {"Centroid", Fixed2(r.sCentCh())},
      {"Centroid in energy", Fixed2(r.sCentEn())},
      {"Estimated net intensity", Fixed2(r.sCentInt())},
      {"Maximum counts in channels", std::to_string(r.lMax())},
      {"FWHM in channels", Fixed2(r.sFWHMch())},
      {"FWHM in energy", Fixed2(r.sFWHMen())},
      {"FWHM in percentage", Fixed2(r.sFWHMp()) + "%"},
      {"Associate nuclide", r.szIdNuc()},
  };
  for (const auto& [category, value] : rows) {
    // The third column starts empty. A label edited in place changes only the list: cmdOK_Click
    // does not read it back.
    auto* item = new QTreeWidgetItem(lvROI, QStringList{category, qs(value), QString()});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  // The design's widths cut these labels in this platform's font: each column grows to its
  // contents and header, never below the design's width, and the list shows them all.
  int total = 2 * lvROI->frameWidth() + lvROI->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < lvROI->columnCount(); ++c) {
    // Has to be read before the resize, which overwrites it. With a design width of 100 pixels,
    // contents needing 80 end at 100 and contents needing 140 stay at 140.
    const int design = lvROI->columnWidth(c);
    lvROI->resizeColumnToContents(c);
    lvROI->setColumnWidth(c, std::max(design, lvROI->columnWidth(c)));
    total += lvROI->columnWidth(c);
  }
  lvROI->setMinimumWidth(std::max(lvROI->minimumWidth(), total));
}

// Goes through the main plot's items, counted from 1, and compares the record behind each with
// roi_ by pointer. Both callers make sure first that roi_ is not null, and both must expect a null
// result.
RoiItemPtr EditROI::PlotItem() const {
  IRoiPlot& plot = rois_.MainPlot();
  for (int32_t p = 1; p <= plot.RoiCount(); ++p) {
    RoiItemPtr it = plot.RoiItem(p);
    if (it && rois_.RoiOf(*it) == roi_) return it;
  }
  return nullptr;
}

void EditROI::cmdColor_Click() { ChooseButtonColor(cmdColor); }

void EditROI::cmdOK_Click() {
  if (roiNum_ == 0 || !roi_) return;
  // Both channel texts are checked before anything is written, so a refused entry leaves item and
  // record as they were and the dialog open.
  const ManualRoiCheck check = CheckEditedRoi(
      txtLChan->text().toStdString(), txtRChan->text().toStdString(), rois_.Shared().gChannels);
  if (!check.ok) {
    vorn::forms::MsgBox(check.message, check.style, check.title);
    (check.focus == ManualRoiCheck::Focus::Left ? txtLChan : txtRChan)->setFocus();
    return;
  }
  // Looked up anew rather than kept from InitControls, since the item may have gone or moved in
  // the meantime.
  RoiItemPtr it = PlotItem();
  if (!it) {  // the ROI left the plots meanwhile: nothing to edit
    reject();
    return;
  }
  it->SetFirstChannel(check.left);
  it->SetLastChannel(check.right);
  it->SetLabel(txtName->text().toStdString());
  it->SetColor(ButtonColor(cmdColor));
  it->SetVisible(chkVisible->isChecked());
  // The record takes what the plot item holds now, so the two never disagree.
  roi_->lROILCh(it->FirstChannel());
  roi_->lROIRCh(it->LastChannel());
  roi_->vntID(it->Label());
  roi_->nROIinPlot(roiNum_);
  roi_->lROIColor(it->Color());
  // Comes last, when item and record both hold the new values.
  rois_.Redraw();
  accept();
}

void EditROI::cmdCancel_Click() { reject(); }
