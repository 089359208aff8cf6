#pragma once
// "Setup batch acquisition": the batch fields of gPrefs, written as the user edits them,
// and Start, which hands over to the main window's batch sequencer. Keeps no state of its
// own; a new instance for each opening, destroyed when it closes.
#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "Globals.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// A spin control bound to its text box: each step starts from the number in the box (or
// the last value when the box holds none), moves by the increment within the limits and
// writes the result into the box, whose change handling stores it.
class frmBatchUpDown : public QWidget {
 public:
  frmBatchUpDown(const char* name, QLineEdit* buddy, QWidget* parent);
  void setRange(int32_t minimum, int32_t maximum);
  void setIncrement(int32_t step) { increment_ = step; }
  // Sets the value and writes it into the box.
  void setValue(int32_t v);
  int32_t minimum() const { return min_; }
  int32_t maximum() const { return max_; }
  int32_t increment() const { return increment_; }
  int32_t value() const { return value_; }
  void stepUp() { step(+1); }
  void stepDown() { step(-1); }
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 private:
  void step(int direction);

  QLineEdit* buddy_;
  QToolButton *up_, *down_;
  int32_t min_ = 0, max_ = 100, increment_ = 1, value_ = 0;
};

class frmBatch : public QDialog {
  Q_OBJECT

 public:
  // `startBatch`: the main window's start of a batch (numbering from 0, then DoBatch).
  // `saveBatchPrefs`: writes [BATCH] of the settings file.
  frmBatch(Globals& g, std::function<void()> startBatch, std::function<bool()> saveBatchPrefs,
           QWidget* parent = nullptr);

  QGroupBox *fraBatchParams = nullptr, *fraBatchFileID = nullptr;
  QLabel *lblBatchSubDir = nullptr, *lblNoOfMeas = nullptr;
  QLineEdit *txtBatchSubDir = nullptr, *txtWaitTime = nullptr, *txtNoOfMeas = nullptr,
            *txtTag = nullptr;
  QPushButton *cmdBatchSubDir = nullptr, *cmdBatchStart = nullptr, *cmdBatchExit = nullptr;
  QCheckBox *chkBatchClear = nullptr, *chkBatchProc = nullptr, *chkBatchWait = nullptr,
            *chkBatchUntilStop = nullptr, *chkSampleID = nullptr, *chkTag = nullptr,
            *chkTimeDate = nullptr;
  frmBatchUpDown *udWaitTime = nullptr, *udNoOfMeas = nullptr;

 public slots:
  void chkBatchClear_Click();
  void chkBatchProc_Click();
  void chkBatchWait_Click();
  void chkBatchUntilStop_Click();
  void chkSampleID_Click();
  void chkTag_Click();
  void chkTimeDate_Click();
  void txtBatchSubDir_Change();
  void txtWaitTime_Change();
  void txtNoOfMeas_Change();
  void txtTag_Change();
  void cmdBatchSubDir_Click();
  void cmdBatchStart_Click();
  void cmdBatchExit_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void Form_Load();

  Globals& g_;
  std::function<void()> startBatch_;
  std::function<bool()> saveBatchPrefs_;
  bool loading_ = false;
};
