/*
 * Edits the batch preferences in place and starts a batch. build creates the controls and connects
 * them, then Form_Load fills them; from then on a text box handler checks its text and stores it
 * in gPrefs.Batch, while a check box stores its state directly. loading_ mutes the text handlers
 * while code fills the boxes. The spin controls keep no link to the preferences: they write into
 * their text box, whose handler stores the number. Start checks the folder, resets the batch
 * counters, calls startBatch_ and then saveBatchPrefs_.
 */
#include "frmBatch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

#include "Dialogs.h"
#include "MsgBox.h"

using namespace vorn::forms;

namespace {

constexpr const char* kTitle = "Batch Settings";
constexpr const char* kNeedFolder =
    "Please enter an existing subdirectory to store the spectra of the Batch";

std::string trimmed(const QLineEdit* box) { return box->text().trimmed().toStdString(); }

// A whole number within [lo, hi] from the whole text; false when it is none.
bool wholeNumber(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, v);
  // from_chars stops at the first character that is not part of the number, so the end test
  // rejects "12a" and "1.5". It also takes no leading plus sign or blank, and reports a number too
  // large for 64 bits as an error. On false, out keeps its earlier value.
  if (r.ec != std::errc() || r.ptr != end || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

// ---- spin control ---------------------------------------------------------------------

frmBatchUpDown::frmBatchUpDown(const char* name, QLineEdit* buddy, QWidget* parent)
    : QWidget(parent), buddy_(buddy) {
  setObjectName(name);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setObjectName(QString(name) + "_Up");
  down_->setObjectName(QString(name) + "_Down");
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  // Holding an arrow down repeats its click. Without NoFocus a click could take the keyboard focus
  // away from the text box.
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFixedSize(16, 11);
    b->setFocusPolicy(Qt::NoFocus);
    column->addWidget(b);
  }
  connect(up_, &QToolButton::clicked, this, [this] { stepUp(); });
  connect(down_, &QToolButton::clicked, this, [this] { stepDown(); });
}

void frmBatchUpDown::setRange(int32_t minimum, int32_t maximum) {
  // A maximum below the minimum is raised to the minimum, which keeps std::clamp valid. The
  // clamped value is not written into the box; setValue does that.
  min_ = minimum;
  max_ = std::max(minimum, maximum);
  value_ = std::clamp(value_, min_, max_);
}

void frmBatchUpDown::setValue(int32_t v) {
  value_ = std::clamp(v, min_, max_);
  // The box emits textChanged only when the text differs, so writing the number it already shows
  // stores nothing again.
  buddy_->setText(QString::number(value_));
}

void frmBatchUpDown::step(int direction) {
  int64_t base = value_;
  int64_t typed = 0;
  if (wholeNumber(buddy_->text().trimmed().toStdString(), INT32_MIN, INT32_MAX, typed))
    base = typed;
  // The sum is formed in 64 bits, so a typed number near the 32-bit limits cannot overflow before
  // the clamp. With limits 1 to 8640000 and increment 2, a box holding 7 steps up to 9, and one
  // holding 0 steps down to -2, which becomes 1.
  const int64_t next = std::clamp<int64_t>(base + int64_t(direction) * increment_, min_, max_);
  setValue(static_cast<int32_t>(next));
}

// ---- dialog ---------------------------------------------------------------------------

frmBatch::frmBatch(Globals& g, std::function<void()> startBatch,
                   std::function<bool()> saveBatchPrefs, QWidget* parent)
    : QDialog(parent),
      g_(g),
      startBatch_(std::move(startBatch)),
      saveBatchPrefs_(std::move(saveBatchPrefs)) {
  setObjectName("frmBatch");
  setWindowTitle("Setup batch acquisition");
  // Closing deletes the object, so it must be created with new and not be used by its creator
  // after it has closed.
  setAttribute(Qt::WA_DeleteOnClose);
  build();
  Form_Load();
}

void frmBatch::build() {
  auto check = [this](const char* name, const char* caption, void (frmBatch::*slot)()) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), this);
    c->setObjectName(name);
    // clicked comes from the user, not from setChecked, so Form_Load must write the fields itself
    // when it sets a box.
    connect(c, &QCheckBox::clicked, this, slot);
    return c;
  };
  auto line = [this](const char* name, void (frmBatch::*slot)()) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    // textChanged also fires when code sets the text; loading_ tells the handlers when to ignore
    // it.
    connect(e, &QLineEdit::textChanged, this, slot);
    return e;
  };
  auto button = [this](const char* name, const char* caption, void (frmBatch::*slot)()) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    // Keeps Enter in a text box from pressing one of the buttons, such as Start.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };

  fraBatchParams = new QGroupBox("Batch parameters", this);
  fraBatchParams->setObjectName("fraBatchParams");
  lblBatchSubDir = new QLabel("Select the subdirectory for storing the spectra:", fraBatchParams);
  lblBatchSubDir->setObjectName("lblBatchSubDir");
  txtBatchSubDir = line("txtBatchSubDir", &frmBatch::txtBatchSubDir_Change);
  cmdBatchSubDir = button("cmdBatchSubDir", "...", &frmBatch::cmdBatchSubDir_Click);
  cmdBatchSubDir->setFixedWidth(28);
  chkBatchClear =
      check("chkBatchClear", "Clear after each measurement", &frmBatch::chkBatchClear_Click);
  chkBatchProc =
      check("chkBatchProc", "Launch Process after each measurement", &frmBatch::chkBatchProc_Click);
  chkBatchWait = check("chkBatchWait", "Waiting time:", &frmBatch::chkBatchWait_Click);
  txtWaitTime = line("txtWaitTime", &frmBatch::txtWaitTime_Change);
  udWaitTime = new frmBatchUpDown("udWaitTime", txtWaitTime, this);
  chkBatchUntilStop = check("chkBatchUntilStop", "Batch acquisition until manual Stop",
                            &frmBatch::chkBatchUntilStop_Click);
  lblNoOfMeas = new QLabel("No of measurements", fraBatchParams);
  lblNoOfMeas->setObjectName("lblNoOfMeas");
  txtNoOfMeas = line("txtNoOfMeas", &frmBatch::txtNoOfMeas_Change);
  udNoOfMeas = new frmBatchUpDown("udNoOfMeas", txtNoOfMeas, this);
  for (QLineEdit* e : {txtWaitTime, txtNoOfMeas}) {
    e->setFixedWidth(80);
    e->setAlignment(Qt::AlignRight);
    // Lets eventFilter see the keys of the two number boxes before the boxes do.
    e->installEventFilter(this);
  }

  // The controls were created as children of the dialog; adding them to this layout moves them
  // into the group box.
  auto* params = new QGridLayout(fraBatchParams);
  params->addWidget(lblBatchSubDir, 0, 0, 1, 4);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(txtBatchSubDir, 1);
  folderRow->addWidget(cmdBatchSubDir);
  params->addLayout(folderRow, 1, 0, 1, 4);
  params->addWidget(chkBatchClear, 2, 0, 1, 4);
  params->addWidget(chkBatchProc, 3, 0, 1, 4);
  params->addWidget(chkBatchWait, 4, 0);
  params->addWidget(txtWaitTime, 4, 1);
  params->addWidget(udWaitTime, 4, 2);
  params->addWidget(chkBatchUntilStop, 5, 0, 1, 4);
  params->addWidget(lblNoOfMeas, 6, 0);
  params->addWidget(txtNoOfMeas, 6, 1);
  params->addWidget(udNoOfMeas, 6, 2);
  params->setColumnStretch(3, 1);

  fraBatchFileID = new QGroupBox("Batch file identifiers", this);
  fraBatchFileID->setObjectName("fraBatchFileID");
  chkSampleID = check("chkSampleID", "Add Sample ID", &frmBatch::chkSampleID_Click);
  chkTag = check("chkTag", "Add Tag", &frmBatch::chkTag_Click);
  txtTag = line("txtTag", &frmBatch::txtTag_Change);
  chkTimeDate = check("chkTimeDate", "Add Time/Date", &frmBatch::chkTimeDate_Click);
  auto* ids = new QGridLayout(fraBatchFileID);
  ids->addWidget(chkSampleID, 0, 0, 1, 2);
  ids->addWidget(chkTag, 1, 0);
  ids->addWidget(txtTag, 1, 1);
  ids->addWidget(chkTimeDate, 2, 0, 1, 2);

  cmdBatchStart = button("cmdBatchStart", "&Start", &frmBatch::cmdBatchStart_Click);
  cmdBatchExit = button("cmdBatchExit", "Exit", &frmBatch::cmdBatchExit_Click);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdBatchStart);
  buttons->addWidget(cmdBatchExit);

  auto* all = new QVBoxLayout(this);
  all->addWidget(fraBatchParams);
  all->addWidget(fraBatchFileID);
  all->addLayout(buttons);
  all->setSizeConstraint(QLayout::SetFixedSize);
}

void frmBatch::Form_Load() {
  BatchPrefs& b = g_.gPrefs.Batch;
  loading_ = true;
  // Clearing is fixed on: the box is ticked and locked, and the field is set to match whatever was
  // stored before.
  chkBatchClear->setChecked(true);
  chkBatchClear->setEnabled(false);
  b.BatchClear = true;

  chkBatchProc->setChecked(false);
  chkBatchUntilStop->setChecked(false);
  b.BatchProc = false;
  b.BatchUntilStop = false;
  for (QWidget* w : {static_cast<QWidget*>(lblNoOfMeas), static_cast<QWidget*>(txtNoOfMeas),
                     static_cast<QWidget*>(udNoOfMeas)})
    w->setEnabled(true);

  chkBatchWait->setChecked(true);
  b.BatchWait = true;
  txtWaitTime->setEnabled(true);
  udWaitTime->setEnabled(true);

  // The three identifier choices are taken from the stored preferences, unlike the options above,
  // which start from the same state at each opening.
  chkTimeDate->setChecked(b.UseTimeDate);
  chkTag->setChecked(b.UseTag);
  chkSampleID->setChecked(b.UseSampleID);

  // These limits bind the arrows, not typing: the handlers accept 0 to 32767 measurements, while a
  // step always ends within 1 to 9999.
  udNoOfMeas->setRange(1, 9999);
  udNoOfMeas->setIncrement(1);
  udWaitTime->setRange(1, 8640000);
  udWaitTime->setIncrement(2);
  // The flag must be off for the next two calls: their text changes have to reach the handlers,
  // which store 10 in NoOfMeas and WaitTime. With it on, the boxes would show 10 while the
  // preferences kept older numbers.
  loading_ = false;
  // Through the bound boxes, as the spin controls set them.
  udNoOfMeas->setValue(10);
  udWaitTime->setValue(10);

  // Folder and tag come from the preferences, so their handlers need not store them again.
  loading_ = true;
  txtBatchSubDir->setText(QString::fromStdString(b.BatchDataDir));
  txtTag->setText(QString::fromStdString(b.TagText));
  loading_ = false;
}

// ---- check boxes ----------------------------------------------------------------------

void frmBatch::chkBatchClear_Click() { g_.gPrefs.Batch.BatchClear = chkBatchClear->isChecked(); }
void frmBatch::chkBatchProc_Click() { g_.gPrefs.Batch.BatchProc = chkBatchProc->isChecked(); }

void frmBatch::chkBatchWait_Click() {
  const bool on = chkBatchWait->isChecked();
  g_.gPrefs.Batch.BatchWait = on;
  // Switching the wait off disables its controls but leaves WaitTime as it was, ready for
  // switching on again.
  txtWaitTime->setEnabled(on);
  udWaitTime->setEnabled(on);
}

void frmBatch::chkBatchUntilStop_Click() {
  const bool on = chkBatchUntilStop->isChecked();
  g_.gPrefs.Batch.BatchUntilStop = on;
  // The count has no meaning in an endless batch, so its controls go off; NoOfMeas itself is not
  // changed.
  lblNoOfMeas->setEnabled(!on);
  txtNoOfMeas->setEnabled(!on);
  udNoOfMeas->setEnabled(!on);
}

void frmBatch::chkSampleID_Click() { g_.gPrefs.Batch.UseSampleID = chkSampleID->isChecked(); }
void frmBatch::chkTag_Click() { g_.gPrefs.Batch.UseTag = chkTag->isChecked(); }
void frmBatch::chkTimeDate_Click() { g_.gPrefs.Batch.UseTimeDate = chkTimeDate->isChecked(); }

// ---- text boxes -----------------------------------------------------------------------

void frmBatch::txtBatchSubDir_Change() {
  if (loading_) return;
  const std::string t = trimmed(txtBatchSubDir);
  // An emptied box brings the message at once, and BatchDataDir keeps the last text that was not
  // empty. Whether the folder exists is checked at Start, since a path being typed passes through
  // many incomplete forms.
  if (t.empty()) {
    MsgBox(kNeedFolder, vbExclamation, kTitle);
    return;
  }
  g_.gPrefs.Batch.BatchDataDir = t;
}

void frmBatch::txtWaitTime_Change() {
  if (loading_) return;
  const std::string t = trimmed(txtWaitTime);
  if (t.empty()) {
    MsgBox("Please enter a value for the waiting interval time between measurements in the Batch",
           vbExclamation, kTitle);
    return;
  }
  int64_t v = 0;
  // The upper limit makes the cast below exact: 2147483647 is stored, 2147483648 brings the
  // message and leaves WaitTime unchanged.
  if (!wholeNumber(t, 0, INT32_MAX, v)) {
    MsgBox("Please enter a waiting interval from 0 to 2147483647 seconds", vbExclamation, kTitle);
    return;
  }
  g_.gPrefs.Batch.WaitTime = static_cast<int32_t>(v);
}

void frmBatch::txtNoOfMeas_Change() {
  if (loading_) return;
  const std::string t = trimmed(txtNoOfMeas);
  if (t.empty()) {
    MsgBox("Please enter a value for the number of measurements in the Batch", vbExclamation,
           kTitle);
    return;
  }
  int64_t v = 0;
  // NoOfMeas is a 16-bit field, so 32767 is the largest count that fits; 32768 is refused here
  // instead of wrapping in the cast.
  if (!wholeNumber(t, 0, INT16_MAX, v)) {
    MsgBox("Please enter a number of measurements from 0 to 32767", vbExclamation, kTitle);
    return;
  }
  g_.gPrefs.Batch.NoOfMeas = static_cast<int16_t>(v);
}

void frmBatch::txtTag_Change() {
  if (loading_) return;
  const std::string t = trimmed(txtTag);
  // An empty box is passed over without a message, and the last tag stays stored.
  if (!t.empty()) g_.gPrefs.Batch.TagText = t;
}

bool frmBatch::eventFilter(QObject* watched, QEvent* event) {
  // This screens typed keys; pasted text and text set by code do not pass here and are checked by
  // wholeNumber in the change handlers.
  if (event->type() == QEvent::KeyPress && (watched == txtWaitTime || watched == txtNoOfMeas)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys that type nothing (arrows, Delete, Home, Tab) are not filtered.
    if (!text.isEmpty() && key->key() != Qt::Key_Delete && key->key() != Qt::Key_Tab &&
        key->key() != Qt::Key_Backtab && !IsNumericKey(text.at(0).unicode(), false)) {
      Beep();
      // Returning true swallows the key, so the box never receives it.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- buttons --------------------------------------------------------------------------

void frmBatch::cmdBatchSubDir_Click() {
  // The current text goes in as the starting folder and the choice comes back in the same
  // variable. Setting the box then stores it through txtBatchSubDir_Change; a cancelled dialog
  // changes nothing.
  std::string folder = trimmed(txtBatchSubDir);
  if (BrowseForFolder("Select data directory...", folder))
    txtBatchSubDir->setText(QString::fromStdString(folder));
}

void frmBatch::cmdBatchStart_Click() {
  const std::string t = trimmed(txtBatchSubDir);
  if (t.empty()) {
    MsgBox(kNeedFolder, vbExclamation, kTitle);
    return;
  }
  BatchPrefs& b = g_.gPrefs.Batch;
  b.BatchDataDir = t;
  std::error_code ec;
  // With the error code argument a failed lookup, such as a missing drive, gives false instead of
  // throwing, and so ends in the same message as a plain file.
  if (!std::filesystem::is_directory(t, ec)) {
    // The rejected folder is dropped from the preferences, while the text stays in the box to be
    // corrected.
    b.BatchDataDir.clear();
    MsgBox("Sub-directory not found", vbExclamation, kTitle);
    return;
  }
  // Reset before startBatch_, so the new batch begins with no measurement done and no waiting time
  // running or left over.
  b.MeasDone = 0;
  g_.gBatchWaitElapsed = 0.0f;
  g_.gBatchWaiting = false;
  // Either callback may be empty, and calling an empty std::function throws, hence the tests. The
  // result of the save is not used: the batch has already been started by then.
  if (startBatch_) startBatch_();
  if (saveBatchPrefs_) saveBatchPrefs_();
  close();
}

void frmBatch::cmdBatchExit_Click() {
  // Exit also marks the batch as not running; closing from the frame or with Escape does not touch
  // that flag.
  g_.gBatchRunning = false;
  close();
}
