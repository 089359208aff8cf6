/*
 * Finds peaks in the current spectrum, lists them, and derives an energy calibration from the rows
 * the user checks. A search fills the rows with channels and, when the host's plot calibration is
 * on, energies; a right click offers nuclides whose energy goes into the selected row. "Calibrate"
 * keeps an agreed result in pending_ and sets m_bEnChanged, and the shared g_.gCalibration changes
 * only when the user confirms again on "Close". The main window is reached through the callbacks
 * in host_, which are optional and tested before use.
 */
#include "frmPSearch.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "CalibPoints.h"
#include "MsgBox.h"
#include "mTools.h"
#include "modMathTools.h"
#include "modPikora.h"

using namespace vorn;
using namespace vorn::forms;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kKeyRole = Qt::UserRole;            // column 0: the row's key
constexpr int kHasEnergyRole = Qt::UserRole + 1;  // column 2: the row has an energy

// Grid lines between the cells, drawn over the usual item so the selection looks as
// everywhere else.
class GridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Draws just the bottom and right edge, since the neighbouring cells supply the other two. The
  // view uses one painter for many cells, so the pen is put back by save and restore.
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(p, option, index);
    p->save();
    p->setPen(option.palette.color(QPalette::Mid));
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    p->drawLine(option.rect.topRight(), option.rect.bottomRight());
    p->restore();
  }
};

}  // namespace

// The dialog keeps a reference to g, so g must outlive it. A null library is allowed and makes the
// search use PikoraLibrary::Program().
frmPSearch::frmPSearch(Globals& g, PeakSearchHost host, QWidget* parent, PikoraLibrary* library)
    : QDialog(parent), g_(g), host_(std::move(host)), library_(library) {
  setObjectName("frmPSearch");
  setWindowTitle("Peak search");
  setModal(false);
  // Closing deletes the dialog, so it has to be created with new, and its owner must not use a
  // plain pointer to it afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  buildUi();
  Form_Load();
}

frmPSearch::~frmPSearch() = default;

void frmPSearch::buildUi() {
  fraSettings = new QGroupBox("Search settings", this);
  fraSettings->setObjectName("fraSettings");
  lblThresh = new QLabel("Threshold", fraSettings);
  lblThresh->setObjectName("lblThresh");
  txtTh = new QLineEdit(fraSettings);
  txtTh->setObjectName("txtTh");
  txtF = new QLineEdit(fraSettings);
  txtF->setObjectName("txtF");
  auto* settings = new QGridLayout(fraSettings);
  settings->addWidget(lblThresh, 0, 0);
  settings->addWidget(txtTh, 0, 1);
  settings->addWidget(new QLabel("Filter", fraSettings), 1, 0);
  settings->addWidget(txtF, 1, 1);

  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  cmdPSearch = button("cmdPSearch", "Peak search");
  cmdCalib = button("cmdCalib", "Calibrate");
  cmdClose = button("cmdClose", "Close");

  lvPSearch = new QTreeWidget(this);
  lvPSearch->setObjectName("lvPSearch");
  // Mouse events of an item view arrive at its viewport, not at the view, so the filter for the
  // right click belongs there.
  lvPSearch->viewport()->installEventFilter(this);
  // setItemDelegate does not take ownership; the parent given here frees the delegate.
  lvPSearch->setItemDelegate(new GridDelegate(lvPSearch));

  mnuPopupNuc = new QMenu("Nuclides", this);
  mnuPopupNuc->setObjectName("mnuPopupNuc");
  // Takes index 0, so the captions from the library start at 1.
  addMenuItem("(none)");

  auto* side = new QVBoxLayout;
  side->addWidget(fraSettings);
  side->addWidget(cmdPSearch);
  side->addWidget(cmdCalib);
  side->addStretch(1);
  side->addWidget(cmdClose);
  auto* top = new QHBoxLayout(this);
  top->addWidget(lvPSearch, 1);
  top->addLayout(side);
  resize(560, 360);

  connect(cmdPSearch, &QPushButton::clicked, this, &frmPSearch::cmdPSearch_Click);
  connect(cmdCalib, &QPushButton::clicked, this, &frmPSearch::cmdCalib_Click);
  connect(cmdClose, &QPushButton::clicked, this, &frmPSearch::cmdClose_Click);
  connect(lvPSearch, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* row, int) { lvPSearch_ItemClick(row); });
}

// The index caught by the lambda is the action's place in mnuPopupNucList. Entries may therefore
// be appended but not removed or reordered, or a click would pick another nuclide.
void frmPSearch::addMenuItem(const QString& caption) {
  const int index = int(mnuPopupNucList.size());
  QAction* a = mnuPopupNuc->addAction(caption);
  a->setObjectName(QString("mnuPopupNucList%1").arg(index));
  connect(a, &QAction::triggered, this, [this, index] { mnuPopupNucList_Click(index); });
  mnuPopupNucList.push_back(a);
}

// The defaults must be set before SetupPeakList, which copies them into the two text boxes.
void frmPSearch::Form_Load() {
  threshold_ = 7;
  width_ = 25;
  m_bEnChanged = false;
  SetupPeakList();
  LoadNucMenu();
}

void frmPSearch::SetupPeakList() {
  lvPSearch->clear();
  lvPSearch->setRootIsDecorated(false);
  lvPSearch->setSelectionMode(QAbstractItemView::SingleSelection);
  lvPSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvPSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvPSearch->setWordWrap(false);
  lvPSearch->setAllColumnsShowFocus(true);
  lvPSearch->setUniformRowHeights(true);
  lvPSearch->setColumnCount(3);
  lvPSearch->setHeaderLabels({"No", "Peak Position (chn)", "Energy (keV)"});
  // A twip is 1/1440 inch. At 96 dpi the widths 800, 1600 and 1800 become 53, 107 and 120 pixels,
  // unless a header text needs more.
  const double perTwip = logicalDpiX() / 1440.0;
  const int widths[] = {800, 1600, 1800};
  const QFontMetrics fm(lvPSearch->header()->font());
  for (int c = 0; c < 3; ++c) {
    // The design's width, or the header's when this font needs more.
    const int header = fm.horizontalAdvance(lvPSearch->headerItem()->text(c)) + 16;
    lvPSearch->setColumnWidth(c, std::max(int(widths[c] * perTwip + 0.5), header));
    lvPSearch->headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
  }
  txtTh->setText(QString::number(threshold_));
  txtF->setText(QString::number(width_));
}

// Without the library file the menu keeps "(none)" as its single entry, and searching and
// calibrating still work.
void frmPSearch::LoadNucMenu() {
  const std::string& file = g_.gPrefs.DefNucLib;
  if (!bFileExists(file)) {
    MsgBox("Could not load nuclide library information", vbCritical, "Vorn");
    return;
  }
  for (const std::string& caption : NuclideMenuCaptions(file)) addMenuItem(q(caption));
}

// Reads a flag rather than the text of the column, so a row counts as having an energy only where
// the code has set one. A null row has none.
bool frmPSearch::hasEnergy(const QTreeWidgetItem* row) {
  return row && row->data(2, kHasEnergyRole).toBool();
}

QString frmPSearch::rowKey(const QTreeWidgetItem* row) {
  return row ? row->data(0, kKeyRole).toString() : QString();
}

void frmPSearch::cmdPSearch_Click() {
  // Cleared before the settings are checked, so a refused entry leaves an empty list instead of
  // peaks that belong to other settings.
  lvPSearch->clear();
  const std::string th = txtTh->text().toStdString(), f = txtF->text().toStdString();
  // A text that is not a whole number cannot be searched with either.
  const auto threshold = PeakSearchSetting(th), width = PeakSearchSetting(f);
  if (!threshold || !width) {
    MsgBox("Enter correct peak search data", vbCritical, "Vorn");
    return;
  }
  // The members change only once both texts are valid, so they hold the last accepted pair.
  threshold_ = *threshold;
  width_ = *width;
  std::vector<int32_t> positions;
  nFindSpectrumPeaks(g_.gSpectrum, g_.gChannels, threshold_, width_, positions,
                     library_ ? *library_ : PikoraLibrary::Program());
  // Calling an empty std::function throws, hence the test in front of the call. When the answer is
  // no, PeakRows gets a null calibration.
  const bool withEnergy = host_.plotCalibrationEnabled && host_.plotCalibrationEnabled();
  for (const PeakRow& r : PeakRows(positions, withEnergy ? &g_.gCalibration : nullptr)) {
    auto* row = new QTreeWidgetItem(lvPSearch);
    row->setData(0, kKeyRole, q(r.key));
    row->setText(0, q(r.text));
    row->setText(1, QString::number(r.channel));
    // Rows start checked, so the user unchecks the peaks to leave out.
    row->setCheckState(0, Qt::Checked);
    if (r.energy) {
      row->setText(2, q(*r.energy));
      // Goes with the text: cmdCalib_Click ignores the energy column of a row without this flag.
      row->setData(2, kHasEnergyRole, true);
    }
  }
}

void frmPSearch::lvPSearch_ItemClick(QTreeWidgetItem* row) {
  if (!row) return;
  const std::string ch = row->text(1).toStdString();
  // A channel text that does not give a positive number moves no cursor.
  if (lStrToLng(ch) <= 0) return;
  if (host_.setCursor) host_.setCursor(nStrToInt(ch));
  if (host_.updateInfo) host_.updateInfo(true, true);
}

bool frmPSearch::eventFilter(QObject* o, QEvent* e) {
  if (o == lvPSearch->viewport() && e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() == Qt::RightButton) {
      // The menu opens at the mouse position on the screen. The release is swallowed here, and the
      // menu's action reports the choice later.
      mnuPopupNuc->popup(me->globalPosition().toPoint());
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void frmPSearch::keyPressEvent(QKeyEvent* e) {
  // Escape is taken and ignored. QDialog would otherwise reject the dialog, skipping the question
  // that cmdClose_Click asks about a changed calibration.
  if (e->matches(QKeySequence::Cancel)) return e->accept();
  QDialog::keyPressEvent(e);
}

// Gives the selected peak the energy of the chosen nuclide, replacing one that is already there.
// "(none)" changes nothing, and neither does a caption that yields no energy.
void frmPSearch::mnuPopupNucList_Click(int index) {
  if (lvPSearch->topLevelItemCount() == 0) return;
  if (index < 0 || index >= int(mnuPopupNucList.size())) return;
  const std::string caption = mnuPopupNucList[size_t(index)]->text().toStdString();
  if (caption == "(none)") return;
  const auto selected = lvPSearch->selectedItems();
  if (selected.isEmpty()) return;  // no row to give the energy to
  const auto energy = EnergyOfNuclideCaption(caption);
  if (!energy) return;
  selected.first()->setText(2, q(*energy));
  // Marks the energy as present, so the next calibration uses it.
  selected.first()->setData(2, kHasEnergyRole, true);
}

void frmPSearch::cmdCalib_Click() {
  if (lvPSearch->topLevelItemCount() == 0) {
    MsgBox("Populate with data points or perform peak search", vbCritical, "Vorn");
    return;
  }
  std::vector<PeakPick> rows;
  for (int i = 0; i < lvPSearch->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = lvPSearch->topLevelItem(i);
    PeakPick p;
    p.checked = row->checkState(0) == Qt::Checked;
    p.channel = row->text(1).toStdString();
    // Without the flag the energy string stays empty, which tells CalibFromPeaks that the row has
    // none.
    if (hasEnergy(row)) p.energy = row->text(2).toStdString();
    rows.push_back(std::move(p));
  }
  const PeakCalibration r = CalibFromPeaks(rows);
  // A problem brings its own text and icon. Returning here keeps an earlier pending_ result and
  // its flag.
  if (r.problem) {
    MsgBox(r.problem->text, r.problem->icon, "Vorn");
    return;
  }
  if (MsgBox(szCalibResultsText(r.cal, CoeffForm::FourDecimals), vbYesNo | vbQuestion,
             kCalibResultsTitle) != vbYes)
    return;
  // Only remembered for now: the spectrum keeps its old calibration until cmdClose_Click, and a
  // later accepted result replaces this one.
  pending_ = r.cal;
  m_bEnChanged = true;
}

void frmPSearch::cmdClose_Click() {
  if (m_bEnChanged && MsgBox("Energy calibration has been changed.\r\nWould you like to apply it?",
                             vbYesNo | vbQuestion, "Energy Calibration") == vbYes) {
    // Set before the callbacks run, so that a callback reading the shared calibration finds the
    // new one.
    g_.gCalibration = pending_;
    if (host_.calibrate) host_.calibrate();
    if (host_.applyCalibration) host_.applyCalibration();
    if (host_.showEnergyAxis) host_.showEnergyAxis();
  }
  // Answering No also lands here, so the pending result is dropped and the dialog closes either
  // way.
  m_bEnChanged = false;
  close();
}
