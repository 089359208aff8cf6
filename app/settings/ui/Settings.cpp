/*
 * Edits the analyser's settings in a dialog whose controls write into gAnalyserSettings as the
 * user acts; the change handlers send nothing, and Apply, Store and ApplyChanges pass the work to
 * AnalyserSettingsService. The build step creates and connects the controls, Form_Load optionally
 * reads the device, and UpdateControls copies the record into the controls in a fixed order. While
 * filling_ is above zero, the handlers that test it return at once, so loading is not taken for
 * editing. Handlers that may show a message or a modal window hold a BusyScope, which puts off the
 * dialog's deletion until they finish.
 */
#include "Settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "AnalyserSettingsService.h"
#include "Dialogs.h"
#include "ModalRunner.h"
#include "MsgBox.h"
#include "NumberText.h"
#include "RoiSet.h"
#include "SettingsAdvanced.h"
#include "frmSCASettings.h"

using namespace vorn::forms;

namespace {

// Holds the dialog in "filling" for one scope, so programmatic changes run no handling.
class Filling {
 public:
  // A count instead of a flag lets scopes nest: UpdateControls opens its own inside the one
  // Form_Load holds, and handling resumes only when the outermost has ended.
  explicit Filling(int& n) : n_(n) { ++n_; }
  ~Filling() { --n_; }
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;

 private:
  int& n_;
};

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string text(const QLineEdit* box) { return box->text().toStdString(); }

// Which boxes filter keys, and whether they take a decimal separator.
struct KeyFilter {
  const char* box;
  bool decimals;
};
// The names must equal the object names given while building: they decide which boxes get the
// event filter, and eventFilter finds its entry by them. A box that is not listed takes any key.
constexpr KeyFilter kKeyFilters[] = {
    {"txtLLD", false},
    {"txtULD", false},
    {"txtThreshold", false},
    {"txtPresetCountsVal", false},
    {"txtPresetCountsLLD", false},
    {"txtPresetCountsULD", false},
    {"txtPreset", true},
    {"txtHV", true},
};

}  // namespace

// Keeps the dialog alive while a handler may be running a nested event loop. A close that arrives
// meanwhile only sets unloadPending_, and the last scope to end schedules the deletion, so no
// handler returns into a deleted object.
class Settings::BusyScope {
 public:
  explicit BusyScope(Settings& s) : s_(s) { ++s_.busy_; }
  ~BusyScope() {
    if (--s_.busy_ == 0 && s_.unloadPending_) s_.deleteLater();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Settings& s_;
};

// The controls must exist before Form_Load touches them, so building comes first. A null rois is
// allowed: the region count is then 0 and the Use ROI button works on an empty list.
Settings::Settings(Globals& g, IDeviceIO& io, RoiSet* rois, bool readOnLoad, QWidget* parent)
    : QDialog(parent), g_(g), io_(io), rois_(rois), readOnLoad_(readOnLoad) {
  setObjectName("Settings");
  setWindowTitle("Settings");
  build();
  Form_Load();
}

Settings::~Settings() = default;

// Makes a new service for each use, so nothing kept inside it carries over from one call to the
// next.
AnalyserSettingsService Settings::service() { return {g_, io_}; }

// ---- building ---------------------------------------------------------------------------

void Settings::build() {
  // These helpers create widgets without a parent. Adding them to a layout puts them into the
  // dialog's widget tree, which then deletes them.
  auto label = [](const char* caption, const char* name = nullptr) {
    auto* l = new QLabel(QString::fromUtf8(caption));
    if (name) l->setObjectName(name);
    return l;
  };
  auto lineEdit = [this](const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setFixedWidth(80);
    // Compared as std::string, because == on two char pointers would compare addresses. The filter
    // is installed on the box itself, so eventFilter sees a key before the box does.
    for (const KeyFilter& k : kKeyFilters)
      if (std::string(k.box) == name) e->installEventFilter(this);
    return e;
  };
  auto spinner = [](const char* name) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setSingleStep(1);
    s->setFixedWidth(18);  // the arrows only: the number shows in its box
    s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    s->setKeyboardTracking(false);
    return s;
  };
  auto combo = [](const char* name) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    return c;
  };
  auto check = [](const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption));
    c->setObjectName(name);
    return c;
  };
  auto radio = [](const char* name, const char* caption) {
    auto* r = new QRadioButton(QString::fromUtf8(caption));
    r->setObjectName(name);
    return r;
  };
  auto button = [](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit box
    // would then click one of them.
    b->setAutoDefault(false);
    return b;
  };
  auto group = [](const char* caption) {
    auto* gb = new QGroupBox(QString::fromUtf8(caption));
    return gb;
  };
  auto boxWithSpin = [](QLineEdit* e, QSpinBox* s) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(e);
    h->addWidget(s);
    h->addStretch();
    return w;
  };

  auto* root = new QVBoxLayout(this);

  // Mode.
  QGroupBox* mode = group("Acquisition mode");
  auto* modeL = new QHBoxLayout(mode);
  modeL->addWidget(label("Mode:"));
  modeL->addWidget(optPHA = radio("optPHA", "PHA"));
  modeL->addWidget(optMCS = radio("optMCS", "MCS"));
  modeL->addStretch();
  root->addWidget(mode);

  auto* middle = new QHBoxLayout;
  root->addLayout(middle);

  // The two pages.
  tabSettings = new QTabWidget;
  tabSettings->setObjectName("tabSettings");
  middle->addWidget(tabSettings, 1);

  auto* pha = new QWidget;
  auto* phaL = new QVBoxLayout(pha);
  QGroupBox* mca = group("MCA");
  auto* mcaL = new QGridLayout(mca);
  mcaL->addWidget(label("Channels:"), 0, 0);
  mcaL->addWidget(cmbChannels = combo("cmbChannels"), 0, 1);
  mcaL->addWidget(label("LLD:"), 1, 0);
  txtLLD = lineEdit("txtLLD");
  spinLLD = spinner("spinLLD");
  mcaL->addWidget(boxWithSpin(txtLLD, spinLLD), 1, 1);
  mcaL->addWidget(label("ULD:"), 2, 0);
  txtULD = lineEdit("txtULD");
  spinULD = spinner("spinULD");
  mcaL->addWidget(boxWithSpin(txtULD, spinULD), 2, 1);
  phaL->addWidget(mca);

  QGroupBox* preset = group("Acquisition preset");
  auto* presetL = new QGridLayout(preset);
  presetL->addWidget(chkPresetTime = check("chkPresetTime", "Time"), 0, 0);
  presetL->addWidget(txtPreset = lineEdit("txtPreset"), 0, 1);
  presetL->addWidget(cmbAcqMode = combo("cmbAcqMode"), 0, 2);
  presetL->addWidget(chkPresetCounts = check("chkPresetCounts", "Counts"), 1, 0);
  presetL->addWidget(txtPresetCountsVal = lineEdit("txtPresetCountsVal"), 1, 1);
  presetL->addWidget(lblCountsLLD = label("Lower channel:", "lblCountsLLD"), 2, 0);
  txtPresetCountsLLD = lineEdit("txtPresetCountsLLD");
  spinPresetCountsLLD = spinner("spinPresetCountsLLD");
  presetL->addWidget(boxWithSpin(txtPresetCountsLLD, spinPresetCountsLLD), 2, 1);
  presetL->addWidget(lblCountsULD = label("Upper channel:", "lblCountsULD"), 3, 0);
  txtPresetCountsULD = lineEdit("txtPresetCountsULD");
  spinPresetCountsULD = spinner("spinPresetCountsULD");
  presetL->addWidget(boxWithSpin(txtPresetCountsULD, spinPresetCountsULD), 3, 1);
  presetL->addWidget(cmdPresetCountsROI = button("cmdPresetCountsROI", "Use ROI"), 3, 2);
  phaL->addWidget(preset);
  phaL->addStretch();
  // The order of the pages matters: setMode addresses PHA as tab 0 and MCS as tab 1.
  tabSettings->addTab(pha, "&PHA");

  auto* mcs = new QWidget;
  auto* mcsL = new QVBoxLayout(mcs);
  QGroupBox* dwell = group("Dwell time");
  auto* dwellL = new QGridLayout(dwell);
  dwellL->addWidget(label("Seconds:"), 0, 0);
  dwellL->addWidget(txtDWell = lineEdit("txtDWell"), 0, 1);
  mcsL->addWidget(dwell);
  QGroupBox* mcsSet = group("MCS settings");
  auto* mcsSetL = new QGridLayout(mcsSet);
  mcsSetL->addWidget(label("Channels:"), 0, 0);
  mcsSetL->addWidget(cmbMCSChannels = combo("cmbMCSChannels"), 0, 1);
  mcsSetL->addWidget(label("LLD:"), 1, 0);
  txtMCS_SCALow = lineEdit("txtMCS_SCALow");
  udSCALow = spinner("udSCALow");
  mcsSetL->addWidget(boxWithSpin(txtMCS_SCALow, udSCALow), 1, 1);
  mcsSetL->addWidget(label("ULD:"), 2, 0);
  txtMCS_SCAHigh = lineEdit("txtMCS_SCAHigh");
  udSCAHigh = spinner("udSCAHigh");
  mcsSetL->addWidget(boxWithSpin(txtMCS_SCAHigh, udSCAHigh), 2, 1);
  mcsSetL->addWidget(cmdSCASet = button("cmdSCASet", "Setup"), 2, 2);
  mcsL->addWidget(mcsSet);
  mcsL->addStretch();
  tabSettings->addTab(mcs, "&MCS");

  // High voltage, filter, amplifier.
  auto* right = new QVBoxLayout;
  middle->addLayout(right);
  QGroupBox* hv = group("High Voltage");
  auto* hvL = new QGridLayout(hv);
  hvL->addWidget(label("Volts:"), 0, 0);
  txtHV = lineEdit("txtHV");
  spinHV = spinner("spinHV");
  hvL->addWidget(boxWithSpin(txtHV, spinHV), 0, 1);
  hvL->addWidget(chkHVON = check("chkHVON", "ON"), 0, 2);
  hvL->addWidget(lblHVMax = label("", "lblHVMax"), 1, 0, 1, 3);
  right->addWidget(hv);

  QGroupBox* filter = group("Filter");
  auto* filterL = new QGridLayout(filter);
  filterL->addWidget(label("Rise time:"), 0, 0);
  filterL->addWidget(cmbRT = combo("cmbRT"), 0, 1);
  filterL->addWidget(label("Flat top:"), 1, 0);
  filterL->addWidget(cmbFT = combo("cmbFT"), 1, 1);
  filterL->addWidget(label("Poles/zeros:"), 2, 0);
  filterL->addWidget(cmbPZ = combo("cmbPZ"), 2, 1);
  filterL->addWidget(label("Threshold:"), 3, 0);
  txtThreshold = lineEdit("txtThreshold");
  spinThreshold = spinner("spinThreshold");
  filterL->addWidget(boxWithSpin(txtThreshold, spinThreshold), 3, 1);
  filterL->addWidget(label("Digital BLR:"), 4, 0);
  filterL->addWidget(chkBLR = check("chkBLR", "Enable"), 4, 1);
  filterL->addWidget(label("Pile-up reject:"), 5, 0);
  filterL->addWidget(chkPUR = check("chkPUR", "Enable"), 5, 1);
  filterL->addWidget(cmdAdvanced = button("cmdAdvanced", "&Advanced..."), 6, 1);
  right->addWidget(filter);

  QGroupBox* amp = group("Amplifier");
  auto* ampL = new QGridLayout(amp);
  ampL->addWidget(label("Input polarity:"), 0, 0);
  // Radio buttons exclude each other among those with the same parent, so this pair and the
  // PHA/MCS pair, which sits in its own group box, do not uncheck one another.
  auto* polarity = new QWidget;
  auto* polL = new QHBoxLayout(polarity);
  polL->setContentsMargins(0, 0, 0, 0);
  polL->addWidget(optPos = radio("optPos", "Positive"));
  polL->addWidget(optNeg = radio("optNeg", "Negative"));
  ampL->addWidget(polarity, 0, 1, 1, 2);
  ampL->addWidget(label("Coarse gain:"), 1, 0);
  ampL->addWidget(cmbCoarse = combo("cmbCoarse"), 1, 1);
  ampL->addWidget(label("Fine gain:"), 2, 0);
  slFineGain = new QSlider(Qt::Horizontal);
  slFineGain->setObjectName("slFineGain");
  slFineGain->setTickPosition(QSlider::TicksBelow);
  slFineGain->setTracking(false);  // a drag changes the position once, when released
  ampL->addWidget(slFineGain, 2, 1);
  ampL->addWidget(lblFineGain = label("", "lblFineGain"), 2, 2);
  right->addWidget(amp);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdStore = button("cmdStore", "&Store"));
  buttons->addWidget(cmdClose = button("cmdClose", "&Close"));
  buttons->addWidget(cmdApply = button("cmdApply", "&Apply"));
  root->addLayout(buttons);

  // The user's actions only: programmatic changes emit none of these.
  connect(optPHA, &QRadioButton::clicked, this, &Settings::optPHA_Click);
  connect(optMCS, &QRadioButton::clicked, this, &Settings::optMCS_Click);
  connect(chkPresetTime, &QCheckBox::clicked, this, &Settings::chkPresetTime_Click);
  connect(chkPresetCounts, &QCheckBox::clicked, this, &Settings::chkPresetCounts_Click);
  connect(cmbChannels, &QComboBox::activated, this, &Settings::cmbChannels_Click);
  connect(cmbMCSChannels, &QComboBox::activated, this, &Settings::cmbMCSChannels_Click);
  connect(cmbAcqMode, &QComboBox::activated, this, &Settings::cmbAcqMode_Click);
  connect(cmbCoarse, &QComboBox::activated, this, &Settings::cmbCoarse_Click);
  connect(cmbRT, &QComboBox::activated, this, &Settings::cmbRT_Click);
  connect(cmbFT, &QComboBox::activated, this, &Settings::cmbFT_Click);
  connect(cmbPZ, &QComboBox::activated, this, &Settings::cmbPZ_Click);
  // A drag gives sliderMoved at each move and valueChanged once at the release, so the label
  // follows the hand while Apply is enabled at the end. Since setValue also emits valueChanged,
  // UpdateControls blocks the slider's signals while it fills it.
  connect(slFineGain, &QSlider::valueChanged, this, &Settings::slFineGain_Change);
  connect(slFineGain, &QSlider::sliderMoved, this, &Settings::slFineGain_Scroll);
  connect(chkBLR, &QCheckBox::clicked, this, &Settings::chkBLR_Click);
  connect(chkPUR, &QCheckBox::clicked, this, &Settings::chkPUR_Click);
  connect(optPos, &QRadioButton::clicked, this, &Settings::optPos_Click);
  connect(optNeg, &QRadioButton::clicked, this, &Settings::optPos_Click);
  connect(chkHVON, &QCheckBox::clicked, this, &Settings::chkHVON_Click);
  connect(cmdPresetCountsROI, &QPushButton::clicked, this, &Settings::cmdPresetCountsROI_Click);
  connect(cmdSCASet, &QPushButton::clicked, this, &Settings::cmdSCASet_Click);
  connect(cmdAdvanced, &QPushButton::clicked, this, &Settings::cmdAdvanced_Click);
  connect(cmdApply, &QPushButton::clicked, this, &Settings::cmdApply_Click);
  connect(cmdStore, &QPushButton::clicked, this, &Settings::cmdStore_Click);
  connect(cmdClose, &QPushButton::clicked, this, &Settings::cmdClose_Click);

  const std::pair<QLineEdit*, void (Settings::*)()> boxes[] = {
      {txtLLD, &Settings::txtLLD_Change},
      {txtULD, &Settings::txtULD_Change},
      {txtThreshold, &Settings::txtThreshold_Change},
      {txtMCS_SCALow, &Settings::txtMCS_SCALow_Change},
      {txtMCS_SCAHigh, &Settings::txtMCS_SCAHigh_Change},
      {txtPreset, &Settings::txtPreset_Change},
      {txtDWell, &Settings::txtDWell_Change},
      {txtHV, &Settings::txtHV_Change},
      {txtPresetCountsVal, &Settings::txtPresetCountsVal_Change},
      {txtPresetCountsLLD, &Settings::txtPresetCountsLLD_Change},
      {txtPresetCountsULD, &Settings::txtPresetCountsULD_Change},
  };
  // QLineEdit emits textEdited for the user's typing but not for setText. Code that sets a box and
  // wants the field written must therefore call the change handler itself, as pairSpinner and the
  // Use ROI button do.
  for (const auto& [box, change] : boxes) connect(box, &QLineEdit::textEdited, this, change);

  pairSpinner(spinLLD, txtLLD, &Settings::txtLLD_Change);
  pairSpinner(spinULD, txtULD, &Settings::txtULD_Change);
  pairSpinner(spinPresetCountsLLD, txtPresetCountsLLD, &Settings::txtPresetCountsLLD_Change);
  pairSpinner(spinPresetCountsULD, txtPresetCountsULD, &Settings::txtPresetCountsULD_Change);
  pairSpinner(udSCALow, txtMCS_SCALow, &Settings::txtMCS_SCALow_Change);
  pairSpinner(udSCAHigh, txtMCS_SCAHigh, &Settings::txtMCS_SCAHigh_Change);
  pairSpinner(spinThreshold, txtThreshold, &Settings::txtThreshold_Change);
  pairSpinner(spinHV, txtHV, &Settings::txtHV_Change);
  udSCALow->setRange(0, kSCAMax);
  udSCAHigh->setRange(0, kSCAMax);
  spinThreshold->setRange(0, kThresholdMax);
  // These four ranges do not depend on the model here. The spinners for channel levels get theirs
  // from setLevelRanges, and the 1500 for the high voltage holds until UpdateControls puts in a
  // maximum derived from HVMax.
  spinHV->setRange(0, 1500);
}

// Ties a spinner and a box together in both directions without a loop. A step sets the text, the
// text moves the spinner to the value it already has, and syncSpinner blocks the spinner's
// signals, so the round ends there.
void Settings::pairSpinner(QSpinBox* spin, QLineEdit* box, void (Settings::*change)()) {
  pairs_.emplace_back(box, spin);
  // A step rewrites the box; the box's own change handling writes the field.
  connect(spin, &QSpinBox::valueChanged, this, [this, spin, box, change](int v) {
    if (filling_) return;
    // A step replaces the whole text, so a typed fraction is lost. With 750.5 in the high voltage
    // box the spinner stands at 751, and one step up makes the value 752.
    box->setText(box == txtHV ? q(FormatFixed(v, 1)) : QString::number(v));
    (this->*change)();
  });
  // Typing moves the spinner, silently.
  connect(box, &QLineEdit::textChanged, this, [this, box] { syncSpinner(box); });
}

// Moves only the spinner, never the text or the field. With a range of 0 to 1500, a typed 1600
// stays in the box while the spinner stops at 1500. A box without a paired spinner is passed over.
void Settings::syncSpinner(QLineEdit* box) {
  for (const auto& [b, spin] : pairs_) {
    if (b != box) continue;
    const double v = sParseSingle(text(box));
    // Rounding a non-finite number to an integer has no defined result, so the spinner keeps its
    // last position.
    if (!std::isfinite(v)) return;
    const long r = std::lround(v);
    const QSignalBlocker block(spin);
    spin->setValue(static_cast<int>(std::clamp<long>(r, spin->minimum(), spin->maximum())));
    return;
  }
}

// Runs before the box handles the key, and returning true swallows it. Only typed characters are
// judged, by the first character of the key's text; keys without text, such as the arrows, pass.
// Pasted text is not examined here, so the parsing in the change handlers has to cope with
// anything.
bool Settings::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    if (!t.isEmpty()) {
      const int ch = t.at(0).unicode();
      // Control characters other than Backspace (Enter, Tab, a paste) pass, and so does the
      // Delete key: editing keys are no characters typed.
      if ((ch >= 32 && k->key() != Qt::Key_Delete) || ch == 8) {
        bool decimals = false;
        for (const KeyFilter& f : kKeyFilters)
          if (o->objectName() == f.box) decimals = f.decimals;
        if (!IsNumericKey(ch, decimals)) {
          Beep();
          return true;
        }
      }
    }
  }
  return QDialog::eventFilter(o, e);
}

// ---- load and display ---------------------------------------------------------------------

void Settings::Form_Load() {
  // Covers the whole load, including the calls below. With no device open (handle 0) only the time
  // base list and the level ranges are filled, and the other lists stay empty.
  Filling f(filling_);
  cmdApply->setEnabled(false);
  cmbAcqMode->clear();
  // The positions carry meaning: index 0 is RT and index 1 is LT wherever this list is read or
  // selected.
  cmbAcqMode->addItem("RT");
  cmbAcqMode->addItem("LT");
  tables_ = SettingsTablesFor(ModelCode(g_.gDeviceSerial));
  setLevelRanges(tables_.levelMax);
  if (g_.gDeviceHandle != 0) {
    // Reading comes before the display, so the controls show what the device answered. Without
    // readOnLoad_ they show what the record already holds.
    if (readOnLoad_) ReadParams();
    UpdateControls();
  }
}

void Settings::ReadParams() { service().ReadParams(); }

void Settings::setLevelRanges(int32_t max) {
  // Narrowing a range pulls a value outside it to the nearest bound. The blocked signal keeps that
  // move from being handled as a step, which would rewrite the box and its field.
  for (QSpinBox* s : {spinLLD, spinULD, spinPresetCountsLLD, spinPresetCountsULD}) {
    const QSignalBlocker block(s);
    s->setRange(0, max);
  }
}

// Leaves the list without a selection, because QComboBox selects the first item added to an empty
// list and would show a value nobody set. The caller selects the real item afterwards.
void Settings::fillList(QComboBox* c, const std::vector<std::string>& items) {
  const QSignalBlocker block(c);
  c->clear();
  for (const auto& s : items) c->addItem(QString::fromUtf8(s.c_str()));
  c->setCurrentIndex(-1);
}

// An empty optional or a position past the end shows a blank list instead of a wrong entry: in a
// list of four items, position 4 selects nothing.
void Settings::select(QComboBox* c, std::optional<int> item) {
  const QSignalBlocker block(c);
  c->setCurrentIndex(item && *item < c->count() ? *item : -1);
}

// Setting the text emits textChanged but not textEdited, so a paired spinner follows the new text
// while the box's change handler does not run.
void Settings::showText(QLineEdit* box, const std::string& s) { box->setText(q(s)); }

// Touches the pages only. AcqMode belongs to the callers, which have just written it or read it.
void Settings::setMode(bool mcs) {
  // The other mode's page is disabled, not hidden, so both stay where the user expects.
  if (mcs) {
    tabSettings->setTabEnabled(0, false);
    tabSettings->setTabEnabled(1, true);
    tabSettings->setCurrentIndex(1);
  } else {
    tabSettings->setTabEnabled(0, true);
    tabSettings->setTabEnabled(1, false);
    tabSettings->setCurrentIndex(0);
  }
}

// Fills lists and ranges before the values that depend on them, since a selection needs its items
// and a spinner clamps to the range in force. The two preset checks run their click handlers
// directly, between the filling blocks, to bring the dependent boxes in line with the check marks;
// those handlers do not test filling_.
void Settings::UpdateControls() {
  AnalyserSettings& a = g_.gAnalyserSettings;
  {
    Filling f(filling_);
    // 1-2: lists and ranges by model code.
    tables_ = SettingsTablesFor(ModelCode(g_.gDeviceSerial));
    fillList(cmbChannels, tables_.channelItems);
    fillList(cmbMCSChannels, tables_.channelItems);
    setLevelRanges(tables_.levelMax);
    fillList(cmbCoarse, tables_.coarseItems);
    // 3.
    const auto ch = ChannelItem(g_.gChannels, static_cast<int>(tables_.channelItems.size()));
    select(cmbChannels, ch);
    select(cmbMCSChannels, ch);
    // 4.
    const bool mcs = a.AcqMode != 0;
    optMCS->setChecked(mcs);
    optPHA->setChecked(!mcs);
    setMode(mcs);
    // 5 and the clamps of 11 and 13.
    ClampForSettingsDisplay(a, tables_);
    // The three time lists share one set of labels worked out from the analyser's clock frequency,
    // so they are refilled each time the record is shown.
    const float s = TickMicroseconds(a.ClockFrequency);
    const auto ticks = TickItems(tables_.tickItems, s);
    fillList(cmbRT, ticks);
    fillList(cmbFT, ticks);
    fillList(cmbPZ, ticks);
    // 6.
    select(cmbAcqMode, (a.PresetFlags & PF_LIVE_TIME) ? 1 : 0);
    chkPresetTime->setChecked(a.PresetFlags & PF_TIME_PRESET);
  }
  chkPresetTime_Click();
  {
    Filling f(filling_);
    chkPresetCounts->setChecked(a.PresetFlags & PF_COUNTS_PRESET);
    // 7.
    showText(txtPresetCountsVal, std::to_string(a.PresetCounts));
    showText(txtPresetCountsLLD, std::to_string(a.CountsLowerChannel));
    showText(txtPresetCountsULD, std::to_string(a.CountsUpperChannel));
    // 8.
    const bool presets = g_.gDeviceCaps & CAP_PRESET_FLAGS;
    for (QWidget* w : std::initializer_list<QWidget*>{chkPresetCounts, chkPresetTime,
                                                      txtPresetCountsVal, txtPresetCountsLLD,
                                                      txtPresetCountsULD, cmdPresetCountsROI})
      w->setEnabled(presets);
  }
  chkPresetCounts_Click();
  {
    Filling f(filling_);
    // 9.
    showText(txtMCS_SCALow, std::to_string(a.SCALow));
    showText(txtMCS_SCAHigh, std::to_string(a.SCAHigh));
    showText(txtDWell, FormatFixed(a.DwellTime, 3));
    showText(txtLLD, std::to_string(a.LLD));
    showText(txtULD, std::to_string(a.ULD));
    showText(txtPreset, FormatFixed(a.PresetTime, 3));
    // 10.
    select(cmbCoarse, ListItem(a.CoarseGain, cmbCoarse->count()));
    // 11.
    {
      const QSignalBlocker block(slFineGain);
      // The range goes before the value, because setValue clamps to the range in force. A negative
      // maximum in the record becomes 0, which keeps the range valid.
      slFineGain->setRange(0, std::max(a.FineGainMax, 0));
      slFineGain->setTickInterval(FineGainTickSpacing(a.FineGainMax));
      slFineGain->setPageStep(FineGainTickSpacing(a.FineGainMax));
      slFineGain->setValue(a.FineGain);
    }
    lblFineGain->setText(q(FineGainText(a.FineGain, a.FineGainMax)));
    // 12.
    showText(txtThreshold, std::to_string(a.Threshold));
    // 13.
    select(cmbRT, ListItem(a.RiseTime, cmbRT->count()));
    select(cmbFT, ListItem(a.FlatTop, cmbFT->count()));
    select(cmbPZ, ListItem(a.PoleZero, cmbPZ->count()));
    // 14.
    chkBLR->setChecked(a.BLREnable != 0);
    chkPUR->setChecked(a.PUREnable != 0);
    optPos->setChecked(a.Polarity != 0);
    optNeg->setChecked(a.Polarity == 0);
    // 15: the spinner stops at the limit, the label says it.
    {
      const QSignalBlocker block(spinHV);
      // Must come before the text is shown: showText moves the spinner through syncSpinner, which
      // would otherwise clamp to the old range. The text itself is not clamped, so a stored
      // voltage above the limit stays visible.
      spinHV->setRange(0, std::max(HVSpinMax(a.HVMax), 0));
    }
    lblHVMax->setText(q("Limit: " + FormatFixed(a.HVMax, 1) + " V"));
    showText(txtHV, FormatFixed(a.HighVoltage, 1));
    markHighVoltage();
    // Only the lowest bit decides: 1 and 3 show as on, 0 and 2 as off.
    chkHVON->setChecked(a.HVOn & 1);
    // 16.
    cmdAdvanced->setEnabled(HasAdvancedCaps(g_.gDeviceCaps));
  }
  // 17.
  advanced()->UpdateControls();
}

// Creates the window at first use and hands back the same one afterwards, so callers need not test
// the result for null. It is a child of this dialog and goes with it.
SettingsAdvanced* Settings::advanced() {
  if (!advanced_) {
    advanced_ = new SettingsAdvanced(g_, io_, this);
    // Keeps it a window of its own although it has a parent.
    advanced_->setWindowFlag(Qt::Window, true);
  }
  return advanced_;
}

// Asks without creating the window, unlike advanced().
bool Settings::hasAdvanced() const { return !advanced_.isNull(); }

void Settings::enableApply() { cmdApply->setEnabled(true); }

int32_t Settings::roiCount() const { return rois_ ? rois_->MainPlot().RoiCount() : 0; }

// ---- change handling ------------------------------------------------------------------------

void Settings::optPHA_Click() {
  if (filling_) return;
  g_.gAnalyserSettings.AcqMode = 0;
  setMode(false);
  enableApply();
}

// Stores 1, though the display takes any non-zero AcqMode for MCS.
void Settings::optMCS_Click() {
  if (filling_) return;
  g_.gAnalyserSettings.AcqMode = 1;
  setMode(true);
  enableApply();
}

// Does not test filling_, since UpdateControls calls it during a load to set the dependent
// controls. The new flags are worked out from the old ones, the check mark and the selected time
// base, where index 1 means LT.
void Settings::chkPresetTime_Click() {
  const bool on = chkPresetTime->isChecked();
  txtPreset->setEnabled(on);
  cmbAcqMode->setEnabled(on);
  int32_t& flags = g_.gAnalyserSettings.PresetFlags;
  flags = PresetFlagsAfterTimeCheck(flags, on, cmbAcqMode->currentIndex() == 1);
  enableApply();
}

// Runs during a load as well, like the time check. The Use ROI button needs both the check mark
// and at least one region on the main plot.
void Settings::chkPresetCounts_Click() {
  const bool on = chkPresetCounts->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{
           txtPresetCountsVal, lblCountsLLD, txtPresetCountsLLD, lblCountsULD, txtPresetCountsULD,
           spinPresetCountsLLD, spinPresetCountsULD})
    w->setEnabled(on);
  cmdPresetCountsROI->setEnabled(on && roiCount() > 0);
  int32_t& flags = g_.gAnalyserSettings.PresetFlags;
  flags = PresetFlagsAfterCountsCheck(flags, on);
  enableApply();
}

void Settings::cmbChannels_Click(int i) {
  if (filling_ || i < 0) return;
  g_.gChannels = ChannelsOfItem(i);
  // DigitalGain follows the position in the list: item 0 gives 3 and item 2 gives 5. The advanced
  // window is refreshed afterwards so that it shows the record as it now stands.
  g_.gAnalyserSettings.DigitalGain = i + 3;
  advanced()->UpdateControls();
  enableApply();
}

// Sets the same gChannels as the PHA list but leaves DigitalGain alone.
void Settings::cmbMCSChannels_Click(int i) {
  if (filling_ || i < 0) return;
  g_.gChannels = ChannelsOfItem(i);
  enableApply();
}

void Settings::cmbAcqMode_Click(int i) {
  if (filling_ || i < 0) return;
  int32_t& flags = g_.gAnalyserSettings.PresetFlags;
  flags = PresetFlagsAfterTimeBase(flags, i == 1);
  enableApply();
}

// Stores the position in the list, as the three time lists below do. UpdateControls turns the
// stored number back into a selection through ListItem, so the order of the items is part of the
// setting's meaning.
void Settings::cmbCoarse_Click(int i) {
  if (filling_ || i < 0) return;
  g_.gAnalyserSettings.CoarseGain = i;
  enableApply();
}

void Settings::cmbRT_Click(int i) {
  if (filling_ || i < 0) return;
  g_.gAnalyserSettings.RiseTime = i;
  enableApply();
}

void Settings::cmbFT_Click(int i) {
  if (filling_ || i < 0) return;
  g_.gAnalyserSettings.FlatTop = i;
  enableApply();
}

void Settings::cmbPZ_Click(int i) {
  if (filling_ || i < 0) return;
  g_.gAnalyserSettings.PoleZero = i;
  enableApply();
}

void Settings::slFineGain_Change(int position) {
  if (filling_) return;
  AnalyserSettings& a = g_.gAnalyserSettings;
  a.FineGain = position;
  lblFineGain->setText(q(FineGainText(a.FineGain, a.FineGainMax)));
  enableApply();
}

// Runs during a drag and keeps the record and the label in step with the handle. Enabling Apply is
// left to slFineGain_Change at the release.
void Settings::slFineGain_Scroll(int position) {
  if (filling_) return;
  AnalyserSettings& a = g_.gAnalyserSettings;
  a.FineGain = position;
  lblFineGain->setText(q(FineGainText(a.FineGain, a.FineGainMax)));
}

// Stores the number as parsed from the text, like the other box handlers. The spinner's range is
// not applied to it, so a number typed beyond that range reaches the record unchanged.
void Settings::txtLLD_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.LLD = lParseRounded(text(txtLLD));
  enableApply();
}

void Settings::txtULD_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.ULD = lParseRounded(text(txtULD));
  enableApply();
}

void Settings::txtThreshold_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.Threshold = lParseRounded(text(txtThreshold));
  enableApply();
}

void Settings::txtMCS_SCALow_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.SCALow = lParseRounded(text(txtMCS_SCALow));
  enableApply();
}

void Settings::txtMCS_SCAHigh_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.SCAHigh = lParseRounded(text(txtMCS_SCAHigh));
  enableApply();
}

void Settings::txtPreset_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.PresetTime = sParseSingle(text(txtPreset));
  enableApply();
}

void Settings::txtDWell_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.DwellTime = sParseSingle(text(txtDWell));
  enableApply();
}

void Settings::txtHV_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.HighVoltage = sParseSingle(text(txtHV));
  // Comes after the assignment, because the colour is decided from the record and not from the
  // box.
  markHighVoltage();
  enableApply();
}

void Settings::markHighVoltage() {
  // Above the limit the box says so at once; Apply and Store will refuse it.
  const bool within = HVWithinLimit(g_.gAnalyserSettings.HighVoltage, g_.gAnalyserSettings.HVMax);
  // An empty style sheet gives the box its normal look back.
  txtHV->setStyleSheet(within ? QString() : QStringLiteral("color: red;"));
}

void Settings::txtPresetCountsVal_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.PresetCounts = lLeadingRounded(text(txtPresetCountsVal));
  enableApply();
}

void Settings::txtPresetCountsLLD_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.CountsLowerChannel = lLeadingRounded(text(txtPresetCountsLLD));
  enableApply();
}

void Settings::txtPresetCountsULD_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.CountsUpperChannel = lLeadingRounded(text(txtPresetCountsULD));
  enableApply();
}

void Settings::chkBLR_Click() {
  if (filling_) return;
  g_.gAnalyserSettings.BLREnable = chkBLR->isChecked() ? -1 : 0;
  enableApply();
}

void Settings::chkPUR_Click() {
  if (filling_) return;
  g_.gAnalyserSettings.PUREnable = chkPUR->isChecked() ? -1 : 0;
  enableApply();
}

// Serves both polarity buttons. Whichever was clicked, the state of optPos decides: Positive
// stores 1, Negative stores 0.
void Settings::optPos_Click() {
  if (filling_) return;
  g_.gAnalyserSettings.Polarity = optPos->isChecked() ? 1 : 0;
  enableApply();
}

void Settings::chkHVON_Click() {
  if (filling_) return;
  g_.gAnalyserSettings.HVOn = chkHVON->isChecked() ? 1 : 0;
  enableApply();
}

// Gathers the first and last channels of the main plot's regions, which are numbered from 1,
// skipping empty items. UseRoiStep picks a window from them with the help of the boxes' present
// texts and a counter, which is kept here for the next press. When it returns no window, the boxes
// stay as they are.
void Settings::cmdPresetCountsROI_Click() {
  std::vector<std::pair<int32_t, int32_t>> bounds;
  if (rois_) {
    const IRoiPlot& plot = rois_->MainPlot();
    for (int32_t i = 1; i <= plot.RoiCount(); ++i)
      if (RoiItemPtr item = plot.RoiItem(i))
        bounds.emplace_back(item->FirstChannel(), item->LastChannel());
  }
  const UseRoiResult r = UseRoiStep(useRoiCounter_, text(txtPresetCountsLLD),
                                    text(txtPresetCountsULD), g_.gChannels, bounds);
  useRoiCounter_ = r.counter;
  if (r.window) {
    txtPresetCountsLLD->setText(QString::number(r.window->first));
    // Called by hand because setText does not emit textEdited; without it the box would show the
    // channel and the record would keep the old one.
    txtPresetCountsLLD_Change();
    txtPresetCountsULD->setText(QString::number(r.window->second));
    txtPresetCountsULD_Change();
  }
}

// ---- buttons ----------------------------------------------------------------------------------

bool Settings::highVoltageAllowed() {
  // Apply and Store ask this before they call the service, so a refused voltage stops the whole
  // action and not just the voltage setting.
  const AnalyserSettings& a = g_.gAnalyserSettings;
  if (HVWithinLimit(a.HighVoltage, a.HVMax)) return true;
  const std::string volts = FormatFixed(a.HighVoltage, 1);
  // The two ends need different words: -5 is reported as below 0 V, while 1600 with a limit of
  // 1500 is reported together with that limit.
  const std::string why = a.HighVoltage < 0.0f ? " V is below 0 V."
                                               : " V is above the analyser's limit of " +
                                                     FormatFixed(a.HVMax, 1) + " V.";
  MsgBox("The high voltage of " + volts + why + "\r\nNothing was sent to the analyser.",
         vbExclamation, "Vorn");
  return false;
}

void Settings::ApplyChanges() {
  // Without a device this returns early and leaves both Apply buttons as they were. Otherwise both
  // are disabled together, because the two windows edit settings that are applied in one go.
  if (g_.gDeviceHandle == 0) return;
  service().ApplyChanges();
  advanced()->cmdApply->setEnabled(false);
  cmdApply->setEnabled(false);
}

void Settings::ApplyCalibration() { service().ApplyCalibration(); }

void Settings::cmdApply_Click() {
  // Declared first so that it is destroyed last: a close that arrives while a message is showing
  // must wait until this handler is done with its members.
  const BusyScope busy(*this);
  if (!highVoltageAllowed()) return;
  if (!service().ApplyButton()) return;  // the user kept counting without a preset
  // Tested after the service call, so without a device the Apply buttons keep their state.
  if (g_.gDeviceHandle == 0) return;
  advanced()->cmdApply->setEnabled(false);
  cmdApply->setEnabled(false);
}

// Follows the same order as Apply, but StoreButton's outcome is not examined here, so only the
// device handle decides whether the Apply buttons are disabled.
void Settings::cmdStore_Click() {
  const BusyScope busy(*this);
  if (!highVoltageAllowed()) return;
  service().StoreButton();
  if (g_.gDeviceHandle == 0) return;
  advanced()->cmdApply->setEnabled(false);
  cmdApply->setEnabled(false);
}

// Hides both windows and deletes neither, so the edits in the record and the state of the controls
// are still there when the dialog is shown again.
void Settings::cmdClose_Click() {
  if (advanced_) advanced_->hide();
  hide();
}

// Escape in a QDialog ends here, and this makes it hide the advanced window too.
void Settings::reject() { cmdClose_Click(); }

void Settings::cmdAdvanced_Click() {
  SettingsAdvanced* adv = advanced();
  adv->show();
  // If the window is already open behind others, show changes nothing, so it is also brought to
  // the front.
  adv->raise();
}

void Settings::cmdSCASet_Click() {
  // Declared before the form so that it outlives it. The form lives on the stack with this dialog
  // as its parent; deleting the dialog while the form is running would make Qt delete a stack
  // object.
  const BusyScope busy(*this);
  frmSCASettings form(g_, rois_, this);
  // Lets closeEvent reach the form while RunModal is still running.
  sca_ = &form;
  RunModal(form);
}

// Leaves out QDialog::closeEvent on purpose of the path it takes: that one goes through reject,
// which here only hides the windows.
void Settings::closeEvent(QCloseEvent* e) {
  // From the frame (or a disconnect): unloaded, so the next Setup loads it afresh. An open
  // MCS window goes first, taking its previews off the plots.
  e->accept();
  if (sca_) sca_->close();
  // Closing the form ends its modal loop, but cmdSCASet_Click continues only after this event has
  // returned. Its scope therefore still counts here, and the deletion passes to the BusyScope
  // destructor.
  if (busy_ > 0) {
    unloadPending_ = true;
    return;
  }
  deleteLater();
}

void Settings::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && isActiveWindow())
    cmdPresetCountsROI->setEnabled(roiCount() > 0);
  QDialog::changeEvent(e);
}
