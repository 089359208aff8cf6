/*
 * Turns up to three pairs of channel and energy into calibration coefficients and, after a Yes,
 * stores them in the shared Globals and calls the host to apply them. One point is active at a
 * time: eventFilter sets it when a channel box gains the focus, and SetChannel writes to that box.
 * A changed channel text goes out to the host's cursor callback. Each Accept runs Compute on the
 * current texts, and CalibValid decides whether the result is offered.
 */
#include "calib.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "CalibPoints.h"
#include "MsgBox.h"
#include "mTools.h"
#include "modMathTools.h"

using namespace vorn;
using namespace vorn::forms;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The Globals are held by reference and must outlive the dialog. The host's callbacks may be left
// empty, as each is tested before its call. buildUi has to come before Form_Load, which fills the
// combo boxes.
calib::calib(Globals& g, CalibHost host, QWidget* parent)
    : QDialog(parent), g_(g), host_(std::move(host)) {
  setObjectName("calib");
  setWindowTitle("Calibrate");
  setModal(false);
  // Closing deletes the dialog, so it has to be created with new, and a pointer kept to it is no
  // longer valid after close().
  setAttribute(Qt::WA_DeleteOnClose);
  buildUi();
  Form_Load();
}

calib::~calib() = default;

void calib::buildUi() {
  fraPoints = new QGroupBox("Calibration points", this);
  fraPoints->setObjectName("fraPoints");
  auto* points = new QGridLayout(fraPoints);
  const char* letters[] = {"A", "B", "C"};
  // Pointers to the member pointers let one loop create the controls and assign the members; index
  // 0 is point 1, or A.
  std::array<QLineEdit**, 3> channels{&txtChA, &txtChB, &txtChC};
  std::array<QComboBox**, 3> energies{&cmbEnA, &cmbEnB, &cmbEnC};
  for (int i = 0; i < 3; ++i) {
    auto* ch = new QLineEdit(fraPoints);
    ch->setObjectName(QString("txtCh") + letters[i]);
    auto* en = new QComboBox(fraPoints);
    en->setObjectName(QString("cmbEn") + letters[i]);
    en->setEditable(true);
    // Without this, Enter on a typed energy would add it to the list.
    en->setInsertPolicy(QComboBox::NoInsert);
    en->setMinimumContentsLength(18);
    en->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    *channels[i] = ch;
    *energies[i] = en;
    points->addWidget(new QLabel(QString("Channel %1:").arg(letters[i]), fraPoints), i, 0);
    points->addWidget(ch, i, 1);
    points->addWidget(new QLabel(QString("Energy %1, keV:").arg(letters[i]), fraPoints), i, 2);
    points->addWidget(en, i, 3);
    ch->installEventFilter(this);
    connect(ch, &QLineEdit::textChanged, this, &calib::txtCh_Change);
    // The signal comes from a user's choice, not from filling the list. Point numbers start at 1,
    // hence i + 1.
    connect(en, &QComboBox::activated, this, [this, i](int index) { cmbEn_Click(i + 1, index); });
  }
  points->setColumnStretch(3, 1);

  fraCurve = new QGroupBox("Calibration curve parameters", this);
  fraCurve->setObjectName("fraCurve");
  auto* curve = new QGridLayout(fraCurve);
  std::array<QLabel**, 3> values{&lblOffset, &lblSlope, &lblQuadratic};
  const char* names[] = {"lblOffset", "lblSlope", "lblQuadratic"};
  const char* captions[] = {"Offset:", "Slope:", "Quadratic:"};
  for (int i = 0; i < 3; ++i) {
    auto* v = new QLabel(fraCurve);
    v->setObjectName(names[i]);
    v->setMinimumWidth(90);
    *values[i] = v;
    // Caption and value alternate along one row: the slope (i = 1) takes columns 2 and 3.
    curve->addWidget(new QLabel(captions[i], fraCurve), 0, 2 * i);
    curve->addWidget(v, 0, 2 * i + 1);
  }

  cmdOK = new QPushButton("&Accept", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton("&Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdCancel->setAutoDefault(false);
  connect(cmdOK, &QPushButton::clicked, this, &calib::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &calib::cmdCancel_Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* top = new QVBoxLayout(this);
  top->addWidget(fraPoints);
  top->addWidget(fraCurve);
  top->addLayout(buttons);
}

void calib::Form_Load() {
  // Point A is active from the start, so SetChannel has a target before a channel box has had the
  // focus.
  active_ = 1;
  CalibValid = false;
  LoadNucCombos();
}

void calib::LoadNucCombos() {
  const std::string& file = g_.gPrefs.DefNucLib;
  // Without the library the lists stay empty, but energies can still be typed. This runs from the
  // constructor, so the message comes before the dialog is shown.
  if (!bFileExists(file)) {
    MsgBox("Could not load nuclide library information", vbCritical, "Load Nuclide info");
    return;
  }
  for (const std::string& item : EnergyComboItems(file))
    for (QComboBox* c : {cmbEnA, cmbEnB, cmbEnC}) c->addItem(q(item));
  // Adding items must not put one into the boxes: they open empty.
  for (QComboBox* c : {cmbEnA, cmbEnB, cmbEnC}) c->setCurrentIndex(-1);
}

// A number outside 1 to 3 gives null. SetChannel tests for that; Compute does not need to, as its
// loop stays within 1 to 3.
QLineEdit* calib::channelBox(int point) const {
  switch (point) {
    case 1:
      return txtChA;
    case 2:
      return txtChB;
    case 3:
      return txtChC;
    default:
      return nullptr;
  }
}

QComboBox* calib::energyBox(int point) const {
  switch (point) {
    case 1:
      return cmbEnA;
    case 2:
      return cmbEnB;
    case 3:
      return cmbEnC;
    default:
      return nullptr;
  }
}

void calib::SetChannel(int16_t chan) {
  // A changed text also runs txtCh_Change, so a channel set from outside is reported to the host's
  // cursor like a typed one.
  if (QLineEdit* box = channelBox(active_)) box->setText(QString::number(chan));
}

// Runs on each edit: typing 512 passes the texts 5, 51 and 512 in turn.
void calib::txtCh_Change(const QString& text) {
  if (host_.setCursor) host_.setCursor(nStrToInt(text.toStdString()));
}

// Compute reads the box's text, so after a pick it gets the bare energy. An item in which no
// energy is found is left in the box as picked.
void calib::cmbEn_Click(int point, int index) {
  QComboBox* box = energyBox(point);
  if (!box || index < 0) return;
  if (auto energy = EnergyOfComboItem(box->itemText(index).toStdString()))
    box->setEditText(q(*energy));
}

// Only the channel boxes have this filter, so moving on to an energy box leaves the active point
// unchanged. The event is passed on, not consumed.
bool calib::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    for (int p = 1; p <= 3; ++p)
      if (o == channelBox(p)) active_ = int16_t(p);
  }
  return QDialog::eventFilter(o, e);
}

// CalibValid is cleared first so that an earlier success cannot outlast a failed run. The labels
// are refreshed from cal_ even after a reported problem; the result counts as valid only with no
// problem and at least one usable point.
void calib::Compute() {
  CalibValid = false;
  std::array<CalibEntry, 3> entries;
  for (int p = 1; p <= 3; ++p)
    entries[p - 1] = {channelBox(p)->text().toStdString(),
                      energyBox(p)->currentText().toStdString()};
  const auto points = ValidCalibPoints(entries);
  const auto problem = CalibFromPoints(points, cal_);
  if (problem) MsgBox(problem->text, problem->icon, "Vorn");
  lblOffset->setText(q(szFormatNum(cal_.a0)));
  lblSlope->setText(q(szFormatNum(cal_.a1)));
  lblQuadratic->setText(q(szFormatNum(cal_.a2)));
  CalibValid = !problem && !points.empty();
}

void calib::cmdOK_Click() {
  Compute();
  if (!CalibValid) return;
  // Any answer but Yes keeps the dialog open, with the coefficients in the labels and gCalibration
  // unchanged.
  if (MsgBox(szCalibResultsText(cal_, CoeffForm::FormatNum), vbYesNo | vbQuestion,
             kCalibResultsTitle) != vbYes)
    return;
  // Has to be set before the two callbacks, which take no arguments and work from gCalibration.
  g_.gCalibration = cal_;
  if (host_.calibrate) host_.calibrate();
  if (host_.applyCalibration) host_.applyCalibration();
  close();
}

void calib::cmdCancel_Click() { close(); }
