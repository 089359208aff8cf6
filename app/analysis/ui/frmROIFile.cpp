/*
 * Reads a ROI file into roiArray_ and mirrors it row by row in the check list, so row n and
 * roiArray_[n] describe the same ROI. Previews and adding both pick rows by their check boxes, but
 * by different routes: previews are built from the row texts, while Add works from the stored ROI
 * objects. The preview, bound and add controls stay disabled until a file has been read. Previews
 * live in the shared RoiSet, so they are cleared before new ones are drawn and again when the
 * dialog closes.
 */
#include "frmROIFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "EditROIHelpers.h"
#include "MsgBox.h"
#include "NumberLocale.h"
#include "RoiImport.h"
#include "RoiSet.h"
#include "modGraphs.h"

using namespace roidlg;
namespace forms = vorn::forms;

frmROIFile::frmROIFile(RoiSet& rois, std::string programFolder, QWidget* parent)
    : QDialog(parent), rois_(rois), programFolder_(std::move(programFolder)) {
  setObjectName("frmROIFile");
  setWindowTitle("Import ROIs from file");
  setModal(false);

  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // QDialog makes push buttons auto-default, so Enter could press one of them; this turns that
    // off.
    b->setAutoDefault(false);
    return b;
  };
  cmdFileOpen = button("cmdFileOpen", "Open file...");
  cmdAdd = button("cmdAdd", "Add ROIs");
  cmdCancel = button("cmdCancel", "Close");
  lvROI = new QTreeWidget(this);
  lvROI->setObjectName("lvROI");
  lvROI->setMinimumSize(Twips(5600), Twips(3000));
  cmbROIbound = new QComboBox(this);
  cmbROIbound->setObjectName("cmbROIbound");
  chkPreview = new QCheckBox("Preview", this);
  chkPreview->setObjectName("chkPreview");

  auto* side = new QVBoxLayout;
  side->addWidget(cmdFileOpen);
  side->addSpacing(Twips(120));
  side->addWidget(cmbROIbound);
  side->addWidget(chkPreview);
  side->addStretch(1);
  side->addWidget(cmdAdd);
  side->addWidget(cmdCancel);
  auto* top = new QHBoxLayout(this);
  top->addWidget(lvROI, 1);
  top->addLayout(side);

  connect(cmdFileOpen, &QPushButton::clicked, this, &frmROIFile::cmdFileOpen_Click);
  connect(cmdAdd, &QPushButton::clicked, this, &frmROIFile::cmdAdd_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmROIFile::cmdCancel_Click);
  connect(chkPreview, &QCheckBox::clicked, this, &frmROIFile::chkPreview_Click);
  connect(cmbROIbound, &QComboBox::activated, this, &frmROIFile::cmbROIbound_Click);
  // itemChanged reports a change in any column; the check box sits in column 0, so changes
  // elsewhere must not redraw previews.
  connect(lvROI, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (column == 0) lvROI_ItemCheck(item);
  });

  // Opening.
  count_ = 0;
  chkPreview->setChecked(false);
  cmbROIbound->clear();
  cmbROIbound->addItems({"By Channels", "By Energy"});
  // No bound is chosen until a file is read; cmdFileOpen_Click then selects index 0, "By
  // Channels".
  cmbROIbound->setCurrentIndex(-1);
  SetupROIList();
  EnableRead(false);
}

void frmROIFile::SetupROIList() {
  static const Column kColumns[] = {{"ROI Id", 1417.5},
                                    {"Left (chn)", 850.5},
                                    {"Right (chn)", 850.5},
                                    {"Left (keV)", 1134},
                                    {"Right (keV)", 1134}};
  SetupReportList(lvROI, kColumns, true);
}

void frmROIFile::EnableRead(bool on) {
  cmdAdd->setEnabled(on);
  cmbROIbound->setEnabled(on);
  chkPreview->setEnabled(on);
}

void frmROIFile::cmdFileOpen_Click() {
  forms::FileDialogRequest req;
  req.title = "Open ROI file...";
  req.filter = "ROI files (*.roi)|*.roi|Text files (*.txt)|*.txt|All files (*.*)|*.*";
  req.filterIndex = 1;
  req.defaultExt = "roi";
  req.initialDir = programFolder_;
  req.fileMustExist = true;
  const forms::FileDialogResult r = forms::ShowFileDialog(req);
  if (!r.accepted) return;
  lvROI->clear();
  bool failed = false;
  const bool read = bReadROIFile(r.path, failed);
  // A failed read has already shown its message and still returns true. With no rows there is
  // nothing to enable, so it stops here; with some rows it goes on, and those can be previewed and
  // added.
  if (failed && lvROI->topLevelItemCount() == 0) return;
  if (read) {
    EnableRead(true);
    cmbROIbound->setCurrentIndex(0);
    // The handler hangs on activated, which Qt emits for a user's choice only, so after
    // setCurrentIndex it must be called by hand to replace the previews of the former list.
    cmbROIbound_Click();
  } else {
    forms::MsgBox("Error opening file: Invalid file format", forms::vbExclamation, "Vorn");
  }
}

bool frmROIFile::bReadROIFile(const std::string& path, bool& failed) {
  RoiFileContents c = ReadRoiFile(path);
  failed = false;
  if (!c.found) return false;
  if (c.hasSections || !c.rois.empty()) {
    roiArray_ = std::move(c.rois);
    count_ = 0;
    // bAddROIToList changes items already in the tree, which would fire itemChanged for each one
    // and redraw previews over a half-filled list.
    const QSignalBlocker quiet(lvROI);
    for (const auto& roi : roiArray_) {
      ++count_;
      bAddROIToList(*roi, count_);
    }
  }
  // Reported after the listing, so ROIs read before the error are already in the list when the
  // message appears.
  if (!c.error.empty()) {
    failed = true;
    forms::MsgBox("Error opening file: " + c.error, forms::vbExclamation, "Vorn");
  }
  return true;
}

// Appends the row at the end and ticks it; appending is what keeps row order equal to the order of
// roiArray_.
bool frmROIFile::bAddROIToList(const clsROI& roi, int32_t n) {
  const RoiListRow row = RoiFileRow(roi, n, NumberLocale::user());
  auto* item = new QTreeWidgetItem(lvROI);
  item->setText(0, qs(row.text));
  for (int i = 0; i < 4; ++i) item->setText(i + 1, qs(row.columns[size_t(i)]));
  item->setData(0, Qt::UserRole, qs(row.key));  // the tag holds the key
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, Qt::Checked);
  return true;
}

// Hands over unticked rows as well, with their state in row.checked. Column 0 goes to row.text and
// columns 1 to 4 to row.columns[0] to [3].
void frmROIFile::ShowPreviews() {
  std::vector<PreviewRow> rows;
  for (int i = 0; i < lvROI->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* it = lvROI->topLevelItem(i);
    PreviewRow row;
    row.text = it->text(0).toStdString();
    row.checked = it->checkState(0) == Qt::Checked;
    for (int c = 0; c < 4; ++c) row.columns[size_t(c)] = it->text(c + 1).toStdString();
    rows.push_back(std::move(row));
  }
  // The last argument is false for index 0 (channels) and true for any other index, including -1.
  ShowPreviewROIs(rois_, rows, cmbROIbound->currentIndex() != 0);
}

// Clears first without conditions, so this one path serves a changed bound, a newly ticked preview
// box and an unticked one, where only the clearing remains.
void frmROIFile::cmbROIbound_Click() {
  ClearPreviewROIs(rois_);
  if (lvROI->topLevelItemCount() > 0 && chkPreview->isChecked()) ShowPreviews();
}

void frmROIFile::chkPreview_Click() { cmbROIbound_Click(); }

void frmROIFile::lvROI_ItemCheck(QTreeWidgetItem*) {
  if (!chkPreview->isChecked()) return;
  ClearPreviewROIs(rois_);
  if (lvROI->topLevelItemCount() > 0) ShowPreviews();
}

void frmROIFile::cmdAdd_Click() {
  if (count_ == 0) {
    forms::MsgBox("No ROIs to add", forms::vbInformation, "Add ROI from file");
    return;
  }
  const Globals& g = rois_.Shared();
  int32_t outside = 0;
  bool added = false;
  // Both limits are checked because the row number is used as index into roiArray_.
  for (int n = 0; n < lvROI->topLevelItemCount() && size_t(n) < roiArray_.size(); ++n) {
    if (lvROI->topLevelItem(n)->checkState(0) != Qt::Checked || !roiArray_[size_t(n)]) continue;
    // A copy each time, fitted to the spectrum shown now.
    auto roi = RoiForSpectrum(*roiArray_[size_t(n)], g.gChannels, g.gCalibration);
    // A null result means that the ROI does not fit the spectrum; it is only counted, and one
    // message after the loop gives the total.
    if (!roi) {
      ++outside;
      continue;
    }
    // A refused add ends the loop: ROIs added before it stay in the set, later rows are not tried.
    if (!bAddRoiToGraphs(rois_, roi)) break;
    added = true;
  }
  if (added && roisAdded) roisAdded();
  if (outside > 0)
    forms::MsgBox(szRoisOutsideText(outside), forms::vbInformation, "Add ROI from file");
}

void frmROIFile::cmdCancel_Click() { reject(); }

// The Close button and Escape both end up here, so previews are removed in one place.
void frmROIFile::reject() {
  ClearPreviewROIs(rois_);
  QDialog::reject();
}
