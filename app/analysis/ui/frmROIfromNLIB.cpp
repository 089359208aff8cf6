/*
 * Turns the lines of a nuclide library into ROIs whose width follows the factor in txtFWHM. Row i
 * of the list and rois_list_[i] belong together, and null entries hold the place of rows without a
 * ROI. Each row also carries the tag its ROI was made from, so a change of factor or check state
 * rebuilds the ROIs without reading the file again. Preview and Add then use the ticked rows;
 * previews sit in the shared RoiSet and must be cleared before they are redrawn and on closing.
 */
#include "frmROIfromNLIB.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Dialogs.h"
#include "EditROIHelpers.h"
#include "MsgBox.h"
#include "NumberLocale.h"
#include "RoiFromLib.h"
#include "RoiImport.h"
#include "RoiSet.h"
#include "RuntimeError.h"
#include "modGraphs.h"
#include "modMathTools.h"

using namespace roidlg;
namespace forms = vorn::forms;

namespace {

constexpr const char* kReadError = "Error reading nuclide library: ";
// These bound what the arrows write; a factor typed into the box is not clamped here.
constexpr double kStep = 0.5, kMaxFactor = 10.0;

}  // namespace

frmROIfromNLIB::frmROIfromNLIB(RoiSet& rois, std::string programFolder, QWidget* parent)
    : QDialog(parent), rois_(rois), programFolder_(std::move(programFolder)) {
  setObjectName("frmROIfromNLIB");
  setWindowTitle("Create ROIs from nuclide emissions");
  setModal(true);

  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Keeps Enter in the factor box from pressing a button, as QDialog would otherwise make them
    // auto-default.
    b->setAutoDefault(false);
    return b;
  };
  cmdOpen = button("cmdOpen", "Open library...");
  cmdAddROIs = button("cmdAddROIs", "Add ROIs");
  cmdCancel = button("cmdCancel", "Close");
  lvNucROIs = new QTreeWidget(this);
  lvNucROIs->setObjectName("lvNucROIs");
  lvNucROIs->setMinimumSize(Twips(5900), Twips(3200));
  lblFWHM = new QLabel("FWHM", this);
  lblFWHM->setObjectName("lblFWHM");
  txtFWHM = new QLineEdit(this);
  txtFWHM->setObjectName("txtFWHM");
  txtFWHM->setFixedWidth(Twips(700));
  // A plain container for the two arrow buttons: enabling or disabling it acts on both at once.
  udFWHM = new QWidget(this);
  udFWHM->setObjectName("udFWHM");
  udFWHMUp = new QToolButton(udFWHM);
  udFWHMUp->setObjectName("udFWHMUp");
  udFWHMUp->setArrowType(Qt::UpArrow);
  udFWHMDown = new QToolButton(udFWHM);
  udFWHMDown->setObjectName("udFWHMDown");
  udFWHMDown->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {udFWHMUp, udFWHMDown}) b->setFixedSize(Twips(255), Twips(165));
  auto* ud = new QVBoxLayout(udFWHM);
  ud->setContentsMargins(0, 0, 0, 0);
  ud->setSpacing(0);
  ud->addWidget(udFWHMUp);
  ud->addWidget(udFWHMDown);
  chkPreview = new QCheckBox("Preview", this);
  chkPreview->setObjectName("chkPreview");

  auto* factor = new QHBoxLayout;
  factor->setSpacing(2);
  factor->addWidget(lblFWHM);
  factor->addWidget(txtFWHM);
  factor->addWidget(udFWHM);
  auto* side = new QVBoxLayout;
  side->addWidget(cmdOpen);
  side->addSpacing(Twips(120));
  side->addLayout(factor);
  side->addWidget(chkPreview);
  side->addStretch(1);
  side->addWidget(cmdAddROIs);
  side->addWidget(cmdCancel);
  auto* top = new QHBoxLayout(this);
  top->addWidget(lvNucROIs, 1);
  top->addLayout(side);

  connect(cmdOpen, &QPushButton::clicked, this, &frmROIfromNLIB::cmdOpen_Click);
  connect(cmdAddROIs, &QPushButton::clicked, this, &frmROIfromNLIB::cmdAddROIs_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmROIfromNLIB::cmdCancel_Click);
  connect(chkPreview, &QCheckBox::clicked, this, &frmROIfromNLIB::chkPreview_Click);
  connect(txtFWHM, &QLineEdit::textChanged, this, &frmROIfromNLIB::txtFWHM_Change);
  connect(udFWHMUp, &QToolButton::clicked, this, &frmROIfromNLIB::udFWHM_UpClick);
  connect(udFWHMDown, &QToolButton::clicked, this, &frmROIfromNLIB::udFWHM_DownClick);
  // Column 0 holds the check box; changes in other columns have no effect on the ROIs.
  connect(lvNucROIs, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (column == 0) lvNucROIs_ItemCheck(item);
  });
  InitNucROIForm();
}

void frmROIfromNLIB::InitNucROIForm() {
  chkPreview->setChecked(false);
  chkPreview->setEnabled(false);
  cmdAddROIs->setEnabled(false);
  txtFWHM->setEnabled(true);
  // The connections already exist, so setting the text runs txtFWHM_Change. That does no harm
  // here: the list has no rows to rebuild and the preview box was unticked above.
  txtFWHM->setText("2" + qs(NumberLocale::user().decimal) + "0");
  udFWHM->setEnabled(true);
  SetupNucROIList();
}

void frmROIfromNLIB::SetupNucROIList() {
  static const Column kColumns[] = {{"Nuclide Id", 1304.1},
                                    {"Halflife", 1304.1},
                                    {"Energy (keV)", 850.5},
                                    {"Intensity (%)", 850.5},
                                    {"Radiation type", 1417.5}};
  SetupReportList(lvNucROIs, kColumns, true);
}

// The text box is the only holder of the factor; it is parsed anew at each use, so no copy can go
// stale.
float frmROIfromNLIB::Factor() const { return sStrToSng(txtFWHM->text().toStdString()); }

void frmROIfromNLIB::cmdOpen_Click() {
  forms::FileDialogRequest req;
  req.title = "Open nuclide library file...";
  req.filter = "Nuclide library files (*.nli)|*.nli|Text files (*.txt)|*.txt|All files (*.*)|*.*";
  req.filterIndex = 1;
  req.defaultExt = "nli";
  req.initialDir = programFolder_;
  req.fileMustExist = true;
  const forms::FileDialogResult r = forms::ShowFileDialog(req);
  if (!r.accepted) return;
  // Rows and ROIs are emptied together, since leftovers in one would shift the pairing by index.
  rois_list_.clear();
  lvNucROIs->clear();

  const Globals& g = rois_.Shared();
  // The width and energy calibrations are taken from the shared state at the moment of opening;
  // RebuildNucROIs takes them afresh later.
  NucRoiScale scale;
  scale.factor = Factor();
  scale.widthCal = g.gWidthCal;
  scale.calibration = g.gCalibration;
  scale.locale = NumberLocale::user();
  NucLibContents c = ReadNucLibFile(r.path, scale);
  {
    // Without this, filling a row would fire itemChanged and RebuildNucROIs would add that row's
    // ROI itself; the push_back below would then add a second one, leaving two ROIs for the first
    // row and wrong pairs after it.
    const QSignalBlocker quiet(lvNucROIs);
    for (auto& line : c.lines) {
      const NucListRow& row = line.row;
      auto* item = new QTreeWidgetItem(lvNucROIs);
      item->setText(0, qs(row.text));
      for (int i = 0; i < 4; ++i) item->setText(i + 1, qs(row.columns[size_t(i)]));
      // RebuildNucROIs makes the ROI again from this tag, so it must stay with the row unchanged.
      item->setData(0, Qt::UserRole, qs(row.tag));
      item->setData(0, Qt::UserRole + 1, qs(row.key));
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, Qt::Checked);
      rois_list_.push_back(std::move(line.roi));
    }
  }
  // Checked after the listing, so lines delivered along with an error are already shown; the
  // controls below are not enabled on this path.
  if (!c.error.empty()) {
    forms::MsgBox(kReadError + c.error, forms::vbExclamation, "Vorn");
    return;
  }
  // A library without a single line is told as one that cannot be read: there is
  // nothing to preview or add.
  if (!c.ok || c.lines.empty()) {
    forms::MsgBox(std::string(kReadError) + "File is empty or has invalid format",
                  forms::vbExclamation, "Vorn");
    return;
  }
  chkPreview->setEnabled(true);
  cmdAddROIs->setEnabled(true);
  txtFWHM->setEnabled(true);
  udFWHM->setEnabled(true);
}

// Remakes the ROIs of ticked and unticked rows alike from their tags, with the current factor and
// calibrations. The row texts are left as they were read.
void frmROIfromNLIB::RebuildNucROIs() {
  rois_list_.clear();
  const Globals& g = rois_.Shared();
  NucRoiScale scale;
  scale.factor = Factor();
  scale.widthCal = g.gWidthCal;
  scale.calibration = g.gCalibration;
  scale.locale = NumberLocale::user();
  // An error from a tag ends the rebuild and leaves rois_list_ shorter than the list. The loops
  // that pair the two therefore stop at the shorter one.
  try {
    for (int i = 0; i < lvNucROIs->topLevelItemCount(); ++i) {
      auto roi = MakeNucRoi(
          lvNucROIs->topLevelItem(i)->data(0, Qt::UserRole).toString().toStdString(), scale);
      rois_list_.push_back(std::move(roi));  // null keeps later rows on their own ROI
    }
  } catch (const RuntimeError& e) {
    forms::MsgBox(kReadError + std::string(e.description()), forms::vbExclamation, "Vorn");
  }
}

// Adds to the previews already in the set, so callers clear them first. Redraw comes once after
// the loop rather than per ROI.
void frmROIfromNLIB::ShowNucPreviewROIs() {
  if (lvNucROIs->topLevelItemCount() == 0) return;
  for (int i = 0; i < lvNucROIs->topLevelItemCount() && size_t(i) < rois_list_.size(); ++i) {
    const auto& roi = rois_list_[size_t(i)];
    if (lvNucROIs->topLevelItem(i)->checkState(0) != Qt::Checked || !roi) continue;
    rois_.AddPreview(roi->lROILCh(), roi->lROIRCh(), roi->vntID());
  }
  rois_.Redraw();
}

// Does nothing while the box is unticked, unlike chkPreview_Click, which must clear in that case
// to take the previews away.
void frmROIfromNLIB::RefreshPreviews() {
  if (!chkPreview->isChecked()) return;
  ClearPreviewROIs(rois_);
  if (lvNucROIs->topLevelItemCount() > 0) ShowNucPreviewROIs();
}

void frmROIfromNLIB::chkPreview_Click() {
  ClearPreviewROIs(rois_);
  if (lvNucROIs->topLevelItemCount() > 0 && chkPreview->isChecked()) ShowNucPreviewROIs();
}

// The item itself is not needed: the check states are read from the rows when previews are drawn
// or ROIs added.
void frmROIfromNLIB::lvNucROIs_ItemCheck(QTreeWidgetItem*) {
  RebuildNucROIs();
  RefreshPreviews();
}

void frmROIfromNLIB::txtFWHM_Change() {
  RebuildNucROIs();
  RefreshPreviews();
}

// Rounds to the nearest multiple of 0.5 after adding the step, so an odd typed value falls back on
// the grid: 2.3 up gives 2.8, 2.8 / 0.5 = 5.6, rounded to 6, hence 3.0. The result is held between
// 0 and 10, so 10.0 up stays 10.0.
void frmROIfromNLIB::StepFactor(double delta) {
  // The up-down moves the factor in the text box; the text's change event rebuilds the
  // ROIs and the previews.
  const double f =
      std::clamp(std::round((double(Factor()) + delta) / kStep) * kStep, 0.0, kMaxFactor);
  const std::string& d = NumberLocale::user().decimal;
  QString text = QString::number(f, 'f', 1);
  // QString::number writes a point whatever the locale, so it is swapped for the user's decimal
  // sign, or kept when none is set.
  text.replace('.', qs(d.empty() ? "." : d));
  if (text != txtFWHM->text()) txtFWHM->setText(text);
}

void frmROIfromNLIB::udFWHM_UpClick() { StepFactor(kStep); }

void frmROIfromNLIB::udFWHM_DownClick() { StepFactor(-kStep); }

// Works on the ROIs as last rebuilt and passes on copies, so the entries in rois_list_ stay
// unfitted and can be added again after the spectrum has changed.
void frmROIfromNLIB::cmdAddROIs_Click() {
  const Globals& g = rois_.Shared();
  int32_t outside = 0;
  for (int i = 0; i < lvNucROIs->topLevelItemCount() && size_t(i) < rois_list_.size(); ++i) {
    const auto& source = rois_list_[size_t(i)];
    if (lvNucROIs->topLevelItem(i)->checkState(0) != Qt::Checked || !source) continue;
    // A copy each time, fitted to the spectrum; a refused add is left out silently.
    auto roi = RoiForSpectrum(*source, g.gChannels, g.gCalibration);
    if (!roi) {
      // Only ROIs that do not fit the spectrum are counted for the message.
      ++outside;
      continue;
    }
    bAddRoiToGraphs(rois_, roi);
  }
  if (outside > 0) forms::MsgBox(szRoisOutsideText(outside), forms::vbInformation, "Vorn");
}

void frmROIfromNLIB::cmdCancel_Click() { reject(); }

// Also drops the ROIs, so Rois() is empty once the dialog has closed, although the rows and their
// tags remain in the list.
void frmROIfromNLIB::reject() {
  ClearPreviewROIs(rois_);
  rois_list_.clear();
  QDialog::reject();
}
