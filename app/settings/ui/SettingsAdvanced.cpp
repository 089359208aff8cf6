/*
 * Builds the dialog for the less common analyser settings and keeps its controls and
 * g.gAnalyserSettings in step. build() creates and wires the controls once and leaves the lists
 * empty, so UpdateControls() has to run before the dialog shows values; it clamps the record,
 * refills the lists and enables what the device capabilities allow. A user's change goes the other
 * way: its handler writes the field at once and enables "&Apply". cmdApply_Click() then passes the
 * shared record to AnalyserSettingsService. While filling_ is above zero the handlers return
 * early, so a refill does not count as an edit.
 */
#include "SettingsAdvanced.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "AnalyserSettingsService.h"
#include "SettingsTables.h"
#include "modMathTools.h"

namespace {

// Raises the counter for the lifetime of a scope, so an early return still lowers it. A count
// rather than a flag lets fills nest: the inner one ending takes it from 2 to 1, and the handlers
// stay quiet until the outer one ends.
class Filling {
 public:
  explicit Filling(int& n) : n_(n) { ++n_; }
  ~Filling() { --n_; }
  // A copy would lower the counter a second time without having raised it.
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;

 private:
  int& n_;
};

// Replaces the items and leaves nothing selected, so the caller must select afterwards. The
// explicit -1 is needed because Qt makes the first item current when it is added to an empty combo
// box.
void fill(QComboBox* c, const std::vector<std::string>& items) {
  const QSignalBlocker block(c);
  c->clear();
  for (const auto& s : items) c->addItem(QString::fromUtf8(s.c_str()));
  c->setCurrentIndex(-1);
}

// Call after fill(), since the value is checked against the current number of items. A value with
// no matching item leaves the list blank instead of showing a wrong choice.
void select(QComboBox* c, int32_t value) {
  const QSignalBlocker block(c);
  const auto item = ListItem(value, c->count());
  c->setCurrentIndex(item ? *item : -1);
}

}  // namespace

SettingsAdvanced::SettingsAdvanced(Globals& g, IDeviceIO& io, QWidget* parent)
    : QDialog(parent), g_(g), io_(io) {
  setObjectName("SettingsAdvanced");
  setWindowTitle("Advanced MCA settings");
  build();
  cmdApply->setEnabled(false);
}

void SettingsAdvanced::build() {
  auto label = [](const char* caption, const char* name) {
    auto* l = new QLabel(QString::fromUtf8(caption));
    l->setObjectName(name);
    return l;
  };
  auto combo = [](const char* name) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    return c;
  };
  auto radio = [](const char* name, const char* caption) {
    auto* r = new QRadioButton(QString::fromUtf8(caption));
    r->setObjectName(name);
    return r;
  };
  auto pair = [this](QRadioButton* pos, QRadioButton* neg) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(pos);
    h->addWidget(neg);
    // UpdateControls() also reaches this group through r->group() to clear both buttons of the HV
    // inhibit pair, so the buttons must stay members of one.
    auto* grp = new QButtonGroup(this);  // three independent pairs
    grp->addButton(pos);
    grp->addButton(neg);
    return w;
  };
  auto numberBox = [](const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setMaximumWidth(80);
    return e;
  };
  auto spinner = [](const char* name, int max) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(0, max);
    s->setSingleStep(1);
    // Just wide enough for the arrows; the number itself is read and typed in the box beside it.
    s->setFixedWidth(18);
    return s;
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
  auto* dsp = new QGroupBox("DSP");
  auto* d = new QGridLayout(dsp);
  d->addWidget(new QLabel("Digital gain:"), 0, 0);
  d->addWidget(cmbDigital = combo("cmbDigital"), 0, 1);
  d->addWidget(lblAnalogPZ = label("Analog P/Z:", "lblAnalogPZ"), 1, 0);
  txtAnalogPZ = numberBox("txtAnalogPZ");
  spinAnalogPZ = spinner("spinAnalogPZ", kAnalogPZMax);
  d->addWidget(boxWithSpin(txtAnalogPZ, spinAnalogPZ), 1, 1);
  d->addWidget(lblLTtrim = label("LT fine-tune:", "lblLTtrim"), 2, 0);
  txtLTtrim = numberBox("txtLTtrim");
  spinLTtrim = spinner("spinLTtrim", kLTTrimMax);
  d->addWidget(boxWithSpin(txtLTtrim, spinLTtrim), 2, 1);
  d->addWidget(lblBLRrate = label("BLR rate:", "lblBLRrate"), 3, 0);
  d->addWidget(cmbBLRrate = combo("cmbBLRrate"), 3, 1);
  d->addWidget(lblPURguard = label("PUR guard:", "lblPURguard"), 4, 0);
  d->addWidget(cmbPURguard = combo("cmbPURguard"), 4, 1);
  d->addWidget(lblTRPguard = label("TRP guard:", "lblTRPguard"), 5, 0);
  d->addWidget(cmbTRPguard = combo("cmbTRPguard"), 5, 1);
  root->addWidget(dsp);

  fraGPIO = new QGroupBox("GPIO");
  fraGPIO->setObjectName("fraGPIO");
  auto* gp = new QGridLayout(fraGPIO);
  gp->addWidget(lblHVINH = label("Ext HV Inhibit:", "lblHVINH"), 0, 0);
  chkHVINHenable = new QCheckBox("Enable");
  chkHVINHenable->setObjectName("chkHVINHenable");
  gp->addWidget(chkHVINHenable, 0, 1);
  gp->addWidget(
      pair(rbHVINHPos = radio("rbHVINHPos", "Pos"), rbHVINHNeg = radio("rbHVINHNeg", "Neg")), 0, 2);
  gp->addWidget(lblGPIO1 = label("GPIO1 function:", "lblGPIO1"), 1, 0);
  gp->addWidget(cmbGPIO1 = combo("cmbGPIO1"), 1, 1);
  gp->addWidget(
      pair(rbGPIO1Pos = radio("rbGPIO1Pos", "Pos"), rbGPIO1Neg = radio("rbGPIO1Neg", "Neg")), 1, 2);
  gp->addWidget(lblGPIO2 = label("GPIO2 function:", "lblGPIO2"), 2, 0);
  gp->addWidget(cmbGPIO2 = combo("cmbGPIO2"), 2, 1);
  gp->addWidget(
      pair(rbGPIO2Pos = radio("rbGPIO2Pos", "Pos"), rbGPIO2Neg = radio("rbGPIO2Neg", "Neg")), 2, 2);
  chkExtAcqCtlEnable = new QCheckBox("Enable external acquisition control");
  chkExtAcqCtlEnable->setObjectName("chkExtAcqCtlEnable");
  gp->addWidget(chkExtAcqCtlEnable, 3, 0, 1, 3);
  root->addWidget(fraGPIO);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdApply = new QPushButton("&Apply");
  cmdApply->setObjectName("cmdApply");
  // Without this, Enter pressed in a number box could trigger a button, as QDialog makes its push
  // buttons auto-default.
  cmdApply->setAutoDefault(false);
  cmdClose = new QPushButton("&Close");
  cmdClose->setObjectName("cmdClose");
  cmdClose->setAutoDefault(false);
  buttons->addWidget(cmdApply);
  buttons->addWidget(cmdClose);
  root->addLayout(buttons);

  // activated, textEdited and clicked report user actions and stay silent on setCurrentIndex,
  // setText and setChecked. Switching to currentIndexChanged, textChanged or toggled would make
  // the handlers depend on the filling_ guard alone.
  connect(cmbDigital, &QComboBox::activated, this, &SettingsAdvanced::cmbDigital_Click);
  connect(cmbBLRrate, &QComboBox::activated, this, &SettingsAdvanced::cmbBLRrate_Click);
  connect(cmbPURguard, &QComboBox::activated, this, &SettingsAdvanced::cmbPURguard_Click);
  connect(cmbTRPguard, &QComboBox::activated, this, &SettingsAdvanced::cmbTRPguard_Click);
  connect(cmbGPIO1, &QComboBox::activated, this, &SettingsAdvanced::cmbGPIO1_Click);
  connect(cmbGPIO2, &QComboBox::activated, this, &SettingsAdvanced::cmbGPIO2_Click);
  connect(txtLTtrim, &QLineEdit::textEdited, this, &SettingsAdvanced::txtLTtrim_Change);
  connect(txtAnalogPZ, &QLineEdit::textEdited, this, &SettingsAdvanced::txtAnalogPZ_Change);
  for (QRadioButton* r : {rbGPIO1Pos, rbGPIO1Neg})
    connect(r, &QRadioButton::clicked, this, &SettingsAdvanced::rbGPIO1_Click);
  for (QRadioButton* r : {rbGPIO2Pos, rbGPIO2Neg})
    connect(r, &QRadioButton::clicked, this, &SettingsAdvanced::rbGPIO2_Click);
  for (QRadioButton* r : {rbHVINHPos, rbHVINHNeg})
    connect(r, &QRadioButton::clicked, this, &SettingsAdvanced::rbHVINH_Click);
  connect(chkHVINHenable, &QCheckBox::clicked, this, &SettingsAdvanced::chkHVINHenable_Click);
  connect(chkExtAcqCtlEnable, &QCheckBox::clicked, this,
          &SettingsAdvanced::chkExtAcqCtlEnable_Click);
  connect(cmdApply, &QPushButton::clicked, this, &SettingsAdvanced::cmdApply_Click);
  connect(cmdClose, &QPushButton::clicked, this, &SettingsAdvanced::cmdClose_Click);

  // Spinner and box paired: a step rewrites the box and writes the field; typing moves the
  // spinner silently.
  const std::pair<QSpinBox*, QLineEdit*> pairs[] = {{spinLTtrim, txtLTtrim},
                                                    {spinAnalogPZ, txtAnalogPZ}};
  for (const auto& [spin, box] : pairs) {
    connect(spin, &QSpinBox::valueChanged, this, [this, spin = spin, box = box](int v) {
      // Unlike the signals above, valueChanged is also emitted when code sets the value, so the
      // guard matters here.
      if (filling_) return;
      // setText does not emit textEdited, so the box's own handler will not run; that is why the
      // field is written directly below.
      box->setText(QString::number(v));
      if (spin == spinLTtrim)
        g_.gAnalyserSettings.LTTrim = v;
      else
        g_.gAnalyserSettings.AnalogPZ = v;
      cmdApply->setEnabled(true);
    });
    connect(box, &QLineEdit::textChanged, this, [spin = spin](const QString& t) {
      const int16_t v = nStrToInt(t.toStdString());
      // Without the blocker, typing "07" would set the spinner to 7, whose step would rewrite the
      // box to "7" under the user's cursor.
      const QSignalBlocker block(spin);
      // A number outside the range parks the spinner at the nearer end: a parsed -5 gives 0.
      spin->setValue(std::clamp<int>(v, spin->minimum(), spin->maximum()));
    });
  }
}

// Both lists offer the same functions, which depend on the device capabilities. The refill drops
// the selection, so UpdateControls() selects again after this call.
void SettingsAdvanced::FillGPIOLists() {
  const auto items = GpioFunctionItems(g_.gDeviceCaps);
  fill(cmbGPIO1, items);
  fill(cmbGPIO2, items);
}

void SettingsAdvanced::UpdateControls() {
  Filling f(filling_);
  // A reference, so the clamps below change the record itself and not just what is displayed.
  AnalyserSettings& a = g_.gAnalyserSettings;
  const int32_t caps = g_.gDeviceCaps;
  // 1 and the clamps of 3.
  ClampForAdvancedDisplay(a, caps);
  const float s = TickMicroseconds(a.ClockFrequency);
  // 2.
  const auto guards = TickItems(kGuardItems, s);
  // The guard captions depend on the clock tick, so they are rebuilt on each update. Filling must
  // come before selecting, because fill() clears the selection.
  fill(cmbPURguard, guards);
  fill(cmbTRPguard, guards);
  fill(cmbBLRrate, BLRRateItems());
  fill(cmbDigital, DigitalGainItems());
  select(cmbDigital, a.DigitalGain);
  // 3.
  const AdvancedEnables en = AdvancedEnablesFor(caps);
  const struct {
    bool on;
    QLabel* label;
    QComboBox* list;
    int32_t value;
  } lists[] = {{en.blrRate, lblBLRrate, cmbBLRrate, a.BLRRate},
               {en.purGuard, lblPURguard, cmbPURguard, a.PURGuard},
               {en.trpGuard, lblTRPguard, cmbTRPguard, a.TRPGuard}};
  for (const auto& l : lists) {
    l.label->setEnabled(l.on);
    l.list->setEnabled(l.on);
    // A list the device does not support stays blank, as fill() left it at -1; the record keeps
    // its value.
    if (l.on) select(l.list, l.value);
  }
  // 4.
  txtLTtrim->setText(QString::number(a.LTTrim));
  for (QWidget* w : std::initializer_list<QWidget*>{lblLTtrim, txtLTtrim, spinLTtrim})
    w->setEnabled(en.ltTrim);
  // This emits textChanged, which moves spinAnalogPZ to the same number with its signals blocked,
  // so the spinner needs no separate fill.
  txtAnalogPZ->setText(QString::number(a.AnalogPZ));
  for (QWidget* w : std::initializer_list<QWidget*>{lblAnalogPZ, txtAnalogPZ, spinAnalogPZ})
    w->setEnabled(en.analogPZ);
  // 5.
  FillGPIOLists();
  // 6.
  fraGPIO->setEnabled(en.gpioGroup);
  chkExtAcqCtlEnable->setEnabled(en.gpioFull);
  // Without gpioFull the box shows unchecked even if the flag is set; the flag in the record is
  // left as it is.
  chkExtAcqCtlEnable->setChecked(en.gpioFull && (a.PresetFlags & PF_EXTERNAL_CONTROL));
  lblGPIO1->setEnabled(en.gpioGroup);
  cmbGPIO1->setEnabled(en.gpioGroup);
  if (en.gpioGroup) select(cmbGPIO1, a.GPIO1Function);
  // With gpioGroup but not gpioFull, the GPIO1 function list is usable while its polarity and the
  // whole GPIO2 row are not.
  for (QWidget* w : std::initializer_list<QWidget*>{rbGPIO1Pos, rbGPIO1Neg, lblGPIO2, cmbGPIO2,
                                                    rbGPIO2Pos, rbGPIO2Neg})
    w->setEnabled(en.gpioFull);
  if (en.gpioFull) {
    (a.GPIO1Negative == 0 ? rbGPIO1Pos : rbGPIO1Neg)->setChecked(true);
    select(cmbGPIO2, a.GPIO2Function);
    (a.GPIO2Negative == 0 ? rbGPIO2Pos : rbGPIO2Neg)->setChecked(true);
  }
  // 7.
  for (QWidget* w :
       std::initializer_list<QWidget*>{lblHVINH, chkHVINHenable, rbHVINHPos, rbHVINHNeg})
    w->setEnabled(en.hvInhibit);
  if (en.hvInhibit) {
    chkHVINHenable->setChecked(a.HVInhibitEnable != 0);
    (a.HVInhibitNegative == 0 ? rbHVINHPos : rbHVINHNeg)->setChecked(true);
  } else {
    chkHVINHenable->setChecked(false);
    for (QRadioButton* r : {rbHVINHPos, rbHVINHNeg}) {
      // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
      // moment it takes to leave neither polarity selected.
      r->group()->setExclusive(false);
      r->setChecked(false);
      r->group()->setExclusive(true);
    }
  }
}

void SettingsAdvanced::cmdApply_Click() {
  AnalyserSettingsService(g_, io_).ApplyAdvanced();
  cmdApply->setEnabled(false);
}

// Hiding keeps the dialog and its controls for the next opening. Edits not yet applied stay in the
// record; closing does not undo them.
void SettingsAdvanced::cmdClose_Click() { hide(); }

// Closing from the frame destroys the dialog, unlike "&Close". The owner holds it in a QPointer,
// which becomes null, so the dialog can be loaded afresh. deleteLater() waits because this object
// is still handling the event.
void SettingsAdvanced::closeEvent(QCloseEvent* e) {
  e->accept();
  deleteLater();
}

// Generates the list handlers. The item's index is stored as the field's value, so picking the
// third item writes 2; reordering a list's items would therefore change what a stored number
// means. A negative index means no item and is ignored.
#define VORN_PICK(handler, field)         \
  void SettingsAdvanced::handler(int i) { \
    if (filling_ || i < 0) return;        \
    g_.gAnalyserSettings.field = i;       \
    cmdApply->setEnabled(true);           \
  }
VORN_PICK(cmbDigital_Click, DigitalGain)
VORN_PICK(cmbBLRrate_Click, BLRRate)
VORN_PICK(cmbPURguard_Click, PURGuard)
VORN_PICK(cmbTRPguard_Click, TRPGuard)
VORN_PICK(cmbGPIO1_Click, GPIO1Function)
VORN_PICK(cmbGPIO2_Click, GPIO2Function)
#undef VORN_PICK

void SettingsAdvanced::txtLTtrim_Change() {
  if (filling_) return;
  // Runs on each keystroke, so the record follows partial input: typing 120 writes 1, then 12,
  // then 120.
  g_.gAnalyserSettings.LTTrim = nStrToInt(txtLTtrim->text().toStdString());
  cmdApply->setEnabled(true);
}

// Reached by typing in the box; spinner steps write AnalogPZ in the lambda set up by build().
void SettingsAdvanced::txtAnalogPZ_Change() {
  if (filling_) return;
  g_.gAnalyserSettings.AnalogPZ = nStrToInt(txtAnalogPZ->text().toStdString());
  cmdApply->setEnabled(true);
}

// Serves both buttons of the pair. Reading just the Neg button is enough because the two are
// exclusive: 1 means Neg and 0 means Pos, the same reading UpdateControls() uses.
void SettingsAdvanced::rbGPIO1_Click() {
  if (filling_) return;
  g_.gAnalyserSettings.GPIO1Negative = rbGPIO1Neg->isChecked() ? 1 : 0;
  cmdApply->setEnabled(true);
}

void SettingsAdvanced::rbGPIO2_Click() {
  if (filling_) return;
  g_.gAnalyserSettings.GPIO2Negative = rbGPIO2Neg->isChecked() ? 1 : 0;
  cmdApply->setEnabled(true);
}

void SettingsAdvanced::rbHVINH_Click() {
  if (filling_) return;
  g_.gAnalyserSettings.HVInhibitNegative = rbHVINHNeg->isChecked() ? 1 : 0;
  cmdApply->setEnabled(true);
}

void SettingsAdvanced::chkHVINHenable_Click() {
  if (filling_) return;
  g_.gAnalyserSettings.HVInhibitEnable = chkHVINHenable->isChecked() ? 1 : 0;
  cmdApply->setEnabled(true);
}

void SettingsAdvanced::chkExtAcqCtlEnable_Click() {
  if (filling_) return;
  // PresetFlags is a word of bits of which PF_EXTERNAL_CONTROL is one, so the new word is worked
  // out from the old one instead of being overwritten with 0 or 1.
  int32_t& flags = g_.gAnalyserSettings.PresetFlags;
  flags = PresetFlagsAfterExternalControl(flags, chkExtAcqCtlEnable->isChecked());
  cmdApply->setEnabled(true);
}
