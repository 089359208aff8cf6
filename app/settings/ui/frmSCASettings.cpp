/*
 * Offers candidate windows for the MCS from the current ROIs, an ROI file or a nuclide library,
 * and puts the chosen one into the settings dialog. A source fills windows_, fillList turns it
 * into rows, and the preview and Apply then read the texts and ticks of those rows, not windows_.
 * Changing the FWHM count recomputes windows_ and must therefore rewrite the rows too. checking_
 * is on while code changes rows, so lvSCA_ItemCheck reacts to the user alone. Preview marks live
 * in the RoiSet passed in and are cleared on leaving.
 */
#include "frmSCASettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "AppPaths.h"
#include "Dialogs.h"
#include "MsgBox.h"
#include "NumberText.h"
#include "RoiSet.h"
#include "Settings.h"
#include "SettingsTables.h"
#include "Vorn_utils.h"
#include "modGraphs.h"

using namespace vorn::forms;

namespace {

constexpr double kTwipsPerPixel = 15.0;

struct Column {
  const char* text;
  double twips;
};
// The order is that of the row texts: setColumns, showPreview and cmdApply_Click address these
// columns by number.
constexpr Column kColumns[] = {{"ROI Id", 1587.6},
                               {"Left (chn)", 850.5},
                               {"Right (chn)", 850.5},
                               {"Left (keV)", 1020.6},
                               {"Right (keV)", 1020.6}};

// Data stored in column 0 beside the visible label: the key by which txtFWHM_Change finds a row
// again, and the row's position counted from 1.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;

QString rowKey(const SCAWindow& w, int position) {
  // The position keeps equal labels apart: two windows named "A" in places 1 and 3 get "A:1" and
  // "A:3". A key matches only while windows_ keeps its order.
  return QString::fromStdString(w.label + ":" + std::to_string(position));
}

void setColumns(QTreeWidgetItem* item, const SCAWindow& w) {
  item->setText(1, QString::number(w.leftChannel));
  item->setText(2, QString::number(w.rightChannel));
  // Apply by energy parses these texts, so it works with the energies as shown, to two decimals.
  item->setText(3, QString::fromStdString(FormatFixed(w.leftEnergy, 2)));
  item->setText(4, QString::fromStdString(FormatFixed(w.rightEnergy, 2)));
}

}  // namespace

frmSCASettings::frmSCASettings(Globals& g, RoiSet* rois, Settings* settings)
    : QDialog(settings), g_(g), rois_(rois), settings_(settings) {
  setObjectName("frmSCASettings");
  setWindowTitle("MCS settings");
  build();
  // Load: current ROIs chosen, the file commands off, then the current ROIs listed.
  loading_ = true;
  optMCSCurr->setChecked(true);
  cmdLoad->setEnabled(false);
  cmbSCASel->addItem("By Channel");
  cmbSCASel->addItem("By Energy");
  cmbSCASel->setCurrentIndex(0);
  cmbSCASel->setEnabled(true);
  setFWHMEnabled(false);
  loading_ = false;
  // setChecked does not emit clicked, so the handler is called by hand. It must come after
  // loading_ is off, or it would return before listing the ROIs.
  optMCSCurr_Click();
}

void frmSCASettings::build() {
  auto* root = new QVBoxLayout(this);
  fraMCSSet = new QGroupBox("MCS window settings");
  fraMCSSet->setObjectName("fraMCSSet");
  auto* src = new QVBoxLayout(fraMCSSet);
  auto radio = [src](const char* name, const char* caption) {
    auto* r = new QRadioButton(caption);
    r->setObjectName(name);
    // The layout places the buttons in the group box; sharing that parent makes them exclude one
    // another.
    src->addWidget(r);
    return r;
  };
  optMCSCurr = radio("optMCSCurr", "Current ROIs in PHA spectrum");
  optMCSROIfile = radio("optMCSROIfile", "ROIs stored in a file");
  optMCSNLib = radio("optMCSNLib", "From nuclide emission stored in a library");
  root->addWidget(fraMCSSet);

  auto* row = new QHBoxLayout;
  cmdLoad = new QPushButton("&Load ...");
  cmdLoad->setObjectName("cmdLoad");
  cmdLoad->setAutoDefault(false);
  row->addWidget(cmdLoad);
  cmbSCASel = new QComboBox;
  cmbSCASel->setObjectName("cmbSCASel");
  row->addWidget(cmbSCASel);
  lblFWHM = new QLabel("FWHM");
  lblFWHM->setObjectName("lblFWHM");
  row->addWidget(lblFWHM);
  txtFWHM = new QLineEdit("1");
  txtFWHM->setObjectName("txtFWHM");
  txtFWHM->setMaximumWidth(40);
  row->addWidget(txtFWHM);
  udFWHM = new QSpinBox;
  udFWHM->setObjectName("udFWHM");
  // The arrows cover whole counts from 1 to 5; the text box beside them shows the number and may
  // hold others, such as 2.5.
  udFWHM->setRange(1, 5);
  udFWHM->setValue(1);
  udFWHM->setFixedWidth(18);
  row->addWidget(udFWHM);
  row->addStretch();
  root->addLayout(row);

  lvSCA = new QTreeWidget;
  lvSCA->setObjectName("lvSCA");
  lvSCA->setRootIsDecorated(false);
  lvSCA->setSelectionMode(QAbstractItemView::SingleSelection);
  lvSCA->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvSCA->setAllColumnsShowFocus(true);
  lvSCA->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvSCA->setStyleSheet(
      "QTreeView::item { border-right: 1px solid #d0d0d0; "
      "border-bottom: 1px solid #d0d0d0; }");
  QStringList headers;
  for (const Column& c : kColumns) headers << c.text;
  lvSCA->setHeaderLabels(headers);
  // The design's widths, widened where this font needs more for the heading.
  const QFontMetrics fm(lvSCA->header()->font());
  int total = 0;
  for (int i = 0; i < 5; ++i) {
    // The design width is rounded to pixels, 1587.6 / 15 = 105.84 giving 106, and yields to the
    // heading's own width plus 16 pixels when that is larger.
    const int design = static_cast<int>(std::lround(kColumns[i].twips / kTwipsPerPixel));
    const int w = std::max(design, fm.horizontalAdvance(kColumns[i].text) + 16);
    lvSCA->setColumnWidth(i, w);
    total += w;
  }
  lvSCA->setMinimumSize(total + 24, 160);
  root->addWidget(lvSCA);

  auto* buttons = new QHBoxLayout;
  chkPreview = new QCheckBox("Preview");
  chkPreview->setObjectName("chkPreview");
  buttons->addWidget(chkPreview);
  buttons->addStretch();
  cmdApply = new QPushButton("&Apply");
  cmdApply->setObjectName("cmdApply");
  cmdApply->setAutoDefault(false);
  cmdExit = new QPushButton("&Close");
  cmdExit->setObjectName("cmdExit");
  cmdExit->setAutoDefault(false);
  buttons->addWidget(cmdApply);
  buttons->addWidget(cmdExit);
  root->addLayout(buttons);

  connect(optMCSCurr, &QRadioButton::clicked, this, &frmSCASettings::optMCSCurr_Click);
  connect(optMCSROIfile, &QRadioButton::clicked, this, &frmSCASettings::optMCSROIfile_Click);
  connect(optMCSNLib, &QRadioButton::clicked, this, &frmSCASettings::optMCSNLib_Click);
  connect(cmdLoad, &QPushButton::clicked, this, &frmSCASettings::cmdLoad_Click);
  // textEdited reports typing but not setText, so the spin control's lambda below sets the text
  // and then calls the handler itself, which gives one recalculation per step.
  connect(txtFWHM, &QLineEdit::textEdited, this, &frmSCASettings::txtFWHM_Change);
  connect(udFWHM, &QSpinBox::valueChanged, this, [this](int v) {
    txtFWHM->setText(QString::number(v));
    txtFWHM_Change();
  });
  // itemChanged fires for changes made by code as well as by the user; code that changes rows sets
  // checking_ first.
  connect(lvSCA, &QTreeWidget::itemChanged, this, &frmSCASettings::lvSCA_ItemCheck);
  connect(lvSCA, &QTreeWidget::itemClicked, this, [this] { lvSCA_Click(); });
  connect(chkPreview, &QCheckBox::clicked, this, &frmSCASettings::chkPreview_Click);
  connect(cmdApply, &QPushButton::clicked, this, &frmSCASettings::cmdApply_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmSCASettings::cmdExit_Click);
}

void frmSCASettings::setFWHMEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{txtFWHM, udFWHM, lblFWHM}) w->setEnabled(on);
}

float frmSCASettings::fwhmCount() const { return sParseSingle(txtFWHM->text().toStdString()); }

// ---- sources ----------------------------------------------------------------------------------

void frmSCASettings::optMCSCurr_Click() {
  // The controls are set before the early returns, so they match the chosen source even when there
  // is nothing to list. Without ROIs the earlier candidates and rows stay.
  cmdLoad->setEnabled(false);
  cmbSCASel->setEnabled(true);
  setFWHMEnabled(false);
  if (loading_) return;
  if (g_.gROIs.empty()) {
    MsgBox("No ROIs currently set in the energy spectrum", vbInformation, "SCA Settings");
    return;
  }
  windows_ = SCAFromROIs(g_.gROIs);
  fillList();
}

void frmSCASettings::optMCSROIfile_Click() {
  // Choosing this source just readies the controls; the list changes once a file has been loaded.
  cmdLoad->setEnabled(true);
  cmbSCASel->setEnabled(true);
  setFWHMEnabled(false);
}

void frmSCASettings::optMCSNLib_Click() {
  cmdLoad->setEnabled(true);
  cmbSCASel->setEnabled(false);  // library lines are applied by channel
  setFWHMEnabled(true);
}

void frmSCASettings::cmdLoad_Click() {
  const bool library = optMCSNLib->isChecked();
  // The current ROIs need no file, so the command does nothing for that source.
  if (!library && !optMCSROIfile->isChecked()) return;
  FileDialogRequest req;
  req.fileName.clear();
  req.filterIndex = 1;
  req.initialDir = AppPaths::programFolder();
  req.fileMustExist = true;
  if (library) {
    req.filter = "Nuclide library files (*.nli)|*.nli|Text files (*.txt)|*.txt|All files (*.*)|*.*";
    req.defaultExt = "nli";
    req.title = "Open nuclide library file...";
  } else {
    req.filter = "ROI files (*.roi)|*.roi|Text files (*.txt)|*.txt|All files (*.*)|*.*";
    req.defaultExt = "roi";
    req.title = "Open ROI file...";
  }
  const FileDialogResult chosen = ShowFileDialog(req);
  if (!chosen.accepted) return;
  std::string error;
  bool ok = false;
  if (library) {
    std::vector<SCAWindow> lines;
    // The windows are computed for the FWHM count in the box at this moment; a later change of the
    // count goes through txtFWHM_Change.
    ok = bReadSCALibrary(chosen.path, fwhmCount(), g_.gWidthCal, g_.gCalibration, lines, error);
    // A library without lines leaves the earlier candidates, listed again.
    if (ok && !lines.empty()) windows_ = std::move(lines);
  } else {
    ok = bReadSCARoiFile(chosen.path, windows_, error);
  }
  if (!ok) {
    MsgBox("Error opening file: " + error, vbExclamation, "Vorn");
    return;
  }
  fillList();
}

void frmSCASettings::fillList() {
  if (windows_.empty()) return;  // the list keeps its rows
  // Each text, data and check change below emits itemChanged, which must not be taken for a tick
  // by the user.
  checking_ = true;
  lvSCA->clear();
  int position = 0;
  for (const SCAWindow& w : windows_) {
    ++position;
    auto* item = new QTreeWidgetItem(lvSCA);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setText(0, QString::fromStdString(w.label));
    setColumns(item, w);
    item->setData(0, kKeyRole, rowKey(w, position));
    item->setData(0, kTagRole, position);
    // The state must be set even though it is unticked: Qt draws no check box for an item without
    // one.
    item->setCheckState(0, Qt::Unchecked);
  }
  // Long line labels get room; the column never shrinks below its set width.
  const int width = lvSCA->columnWidth(0);
  lvSCA->resizeColumnToContents(0);
  if (lvSCA->columnWidth(0) < width) lvSCA->setColumnWidth(0, width);
  checking_ = false;
}

// ---- FWHM, checks and preview -------------------------------------------------------------

void frmSCASettings::txtFWHM_Change() {
  const float n = fwhmCount();
  {
    // Without the blocker the spin control would write its rounded value back over the typing:
    // "2.5" rounds to 3 and the text would become "3". A typed 7 moves the spin control to 5, but
    // the calculation still uses 7.
    const QSignalBlocker block(udFWHM);
    udFWHM->setValue(std::clamp(static_cast<int>(std::lround(n)), 1, 5));
  }
  if (lvSCA->topLevelItemCount() == 0) return;
  // Works on windows_ in place; the loop below carries the new limits into the rows.
  SCARecomputeFWHM(windows_, n, g_.gWidthCal, g_.gCalibration);
  checking_ = true;
  int position = 0;
  for (const SCAWindow& w : windows_) {
    ++position;
    const QString key = rowKey(w, position);
    QTreeWidgetItem* row = nullptr;
    // Found rows are rewritten, not replaced, so their ticks survive a change of the count. A
    // window without a row gets a new, unticked one.
    for (int i = 0; i < lvSCA->topLevelItemCount() && !row; ++i)
      if (lvSCA->topLevelItem(i)->data(0, kKeyRole).toString() == key) row = lvSCA->topLevelItem(i);
    if (!row) {
      row = new QTreeWidgetItem(lvSCA);
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setText(0, QString::fromStdString(w.label));
      row->setData(0, kKeyRole, key);
      row->setData(0, kTagRole, position);
      row->setCheckState(0, Qt::Unchecked);
    }
    setColumns(row, w);
  }
  checking_ = false;
  if (chkPreview->isChecked()) showPreview();
}

void frmSCASettings::lvSCA_ItemCheck(QTreeWidgetItem* item, int column) {
  // Unticking needs no action, so the user may leave the list with no tick at all.
  if (checking_ || column != 0 || !item || item->checkState(0) != Qt::Checked) return;
  checking_ = true;
  for (int i = 0; i < lvSCA->topLevelItemCount(); ++i) {
    QTreeWidgetItem* other = lvSCA->topLevelItem(i);
    // A new tick removes the ticks of rows with another label; rows sharing the label may stay
    // ticked together. The guard is needed because each removal emits itemChanged again.
    if (other != item && other->checkState(0) == Qt::Checked && other->text(0) != item->text(0))
      other->setCheckState(0, Qt::Unchecked);
  }
  checking_ = false;
}

void frmSCASettings::showPreview() {
  if (!rois_) return;
  // The old marks go first, so an empty list leaves no preview behind.
  ClearPreviewROIs(*rois_);
  if (lvSCA->topLevelItemCount() == 0) return;
  std::vector<PreviewRow> rows;
  for (int i = 0; i < lvSCA->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* it = lvSCA->topLevelItem(i);
    PreviewRow r;
    r.text = it->text(0).toStdString();
    r.checked = it->checkState(0) == Qt::Checked;
    // Row columns 1 to 4, the two channels and the two energies, become entries 0 to 3.
    for (int c = 0; c < 4; ++c) r.columns[static_cast<size_t>(c)] = it->text(c + 1).toStdString();
    rows.push_back(std::move(r));
  }
  ShowPreviewROIs(*rois_, rows, cmbSCASel->currentIndex() != 0);
}

void frmSCASettings::chkPreview_Click() {
  if (!rois_) return;
  ClearPreviewROIs(*rois_);
  if (chkPreview->isChecked()) showPreview();
}

void frmSCASettings::lvSCA_Click() {
  // Ticking a row does not itself draw anything; the click on the row redraws the preview with the
  // present ticks.
  if (chkPreview->isChecked()) showPreview();
}

// ---- apply and close --------------------------------------------------------------------

void frmSCASettings::cmdApply_Click() {
  // Library windows go by channel even if the disabled selector still stands on "By Energy".
  const bool byEnergy =
      (optMCSCurr->isChecked() || optMCSROIfile->isChecked()) && cmbSCASel->currentIndex() != 0;
  const QTreeWidgetItem* row = nullptr;
  // The search stops at the first ticked row, so with several ticked the topmost one is applied.
  for (int i = 0; i < lvSCA->topLevelItemCount() && !row; ++i)
    if (lvSCA->topLevelItem(i)->checkState(0) == Qt::Checked) row = lvSCA->topLevelItem(i);
  if (!row) {
    MsgBox("No selection has been made", vbInformation, "MCS settings");
    return;
  }
  int32_t low = 0, high = 0;
  if (byEnergy) {
    // By energy, the limits are converted with the calibration in force now, so they can differ
    // from the channels shown in the row, for instance when an ROI file was made under another
    // calibration.
    low = lChannelFromEnergy(sParseSingle(row->text(3).toStdString()), g_.gCalibration);
    high = lChannelFromEnergy(sParseSingle(row->text(4).toStdString()), g_.gCalibration);
  } else {
    low = lParseRounded(row->text(1).toStdString());
    high = lParseRounded(row->text(2).toStdString());
  }
  // The dialog may have been created without a settings dialog; the choice then goes nowhere.
  if (!settings_) return;
  settings_->txtMCS_SCALow->setText(QString::number(low));
  // The handlers are called directly, because setText does not count as typing and emits no
  // textEdited. The lower limit is passed on before the upper one.
  settings_->txtMCS_SCALow_Change();
  settings_->txtMCS_SCAHigh->setText(QString::number(high));
  settings_->txtMCS_SCAHigh_Change();
  settings_->update();
}

void frmSCASettings::cmdExit_Click() {
  // The marks would otherwise stay in the shared RoiSet after the window has gone. accept leads to
  // done, which clears again, so clearing must bear being repeated.
  if (rois_) ClearPreviewROIs(*rois_);
  accept();
}

void frmSCASettings::closeEvent(QCloseEvent* e) {
  if (rois_) ClearPreviewROIs(*rois_);
  QDialog::closeEvent(e);
}

void frmSCASettings::done(int result) {
  // Reached by accept and reject alike, which also covers Escape, where no close event is sent.
  if (rois_) ClearPreviewROIs(*rois_);
  QDialog::done(result);
}
