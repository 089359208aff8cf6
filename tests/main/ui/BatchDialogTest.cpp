// The batch set-up dialog offscreen: what loading resets, the check boxes and what they
// enable, the number boxes with their key filter and spin controls, the folder chooser,
// and Start and Exit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <ostream>
#include <string>

#include "ScriptedDialogs.h"
#include "ScriptedMsgBox.h"
#include "frmBatch.h"
#include "modPref.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

using namespace vorn::forms;

namespace {

// sendEvent delivers at once and returns after the handlers have run, so a test can check the text
// on the next line without an event loop. It does not take ownership, which is why the events may
// live on the stack.
void typeKey(QWidget* w, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// A deleteLater is carried out only when its posted event is handled. No event loop runs in these
// tests, so they must ask for it before they check that a dialog is gone.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class BatchDialog : public ::testing::Test {
 protected:
  // Both folders point into the temporary directory, so loading and saving preferences stays away
  // from the user's own settings.
  BatchDialog() : tmp("batchdlg") {
    env.programFolder = tmp.path().string();
    env.settingsFolder = tmp.path().string();
  }
  // The QPointer is null when the dialog has already destroyed itself, and deleting null does
  // nothing. This body runs before the members are destroyed, so the globals and counters that the
  // dialog's callbacks use are still there.
  ~BatchDialog() override {
    delete dlg.data();
    flushDeletes();
  }
  // Starting is only counted, while saving is counted and really writes the preferences, so a test
  // can read them back from disk. A test that opens a second dialog must first let the earlier one
  // go, because dlg keeps only the latest.
  frmBatch* open() {
    dlg = new frmBatch(
        g, [this] { ++starts; },
        [this] {
          ++saves;
          return bSavePreferences(g.gPrefs, true, env);
        });
    dlg->show();
    return dlg;
  }

  vorn_test::TempDir tmp;
  PrefEnvironment env;
  Globals g;
  ScriptedMsgBox boxes;
  ScriptedDialogs dialogs;
  QPointer<frmBatch> dlg;
  int starts = 0, saves = 0;
};

TEST_F(BatchDialog, LoadResetsTheBatchOptionsAndKeepsTheRest) {
  BatchPrefs& b = g.gPrefs.Batch;
  // Each option starts opposite to the value loading should give it, and the numbers differ from
  // 10, so a reset that did not happen shows up.
  b.BatchProc = b.BatchUntilStop = true;
  b.BatchClear = b.BatchWait = false;
  b.NoOfMeas = 3;
  b.WaitTime = 99;
  b.UseTag = true;
  b.UseTimeDate = false;
  b.UseSampleID = true;
  b.BatchDataDir = "/data/runs";
  b.TagText = "soil";
  open();

  EXPECT_EQ(dlg->windowTitle(), "Setup batch acquisition");
  EXPECT_TRUE(dlg->chkBatchClear->isChecked());
  // The box is both checked and locked: the user cannot run a batch that does not clear between
  // measurements.
  EXPECT_FALSE(dlg->chkBatchClear->isEnabled());
  EXPECT_FALSE(dlg->chkBatchProc->isChecked());
  EXPECT_FALSE(dlg->chkBatchUntilStop->isChecked());
  EXPECT_TRUE(dlg->chkBatchWait->isChecked());
  EXPECT_TRUE(dlg->txtNoOfMeas->isEnabled());
  EXPECT_TRUE(dlg->lblNoOfMeas->isEnabled());
  EXPECT_TRUE(dlg->txtWaitTime->isEnabled());
  EXPECT_TRUE(dlg->chkTag->isChecked());
  EXPECT_FALSE(dlg->chkTimeDate->isChecked());
  EXPECT_TRUE(dlg->chkSampleID->isChecked());
  EXPECT_EQ(dlg->txtNoOfMeas->text(), "10");
  EXPECT_EQ(dlg->txtWaitTime->text(), "10");
  EXPECT_EQ(dlg->txtBatchSubDir->text(), "/data/runs");
  EXPECT_EQ(dlg->txtTag->text(), "soil");
  EXPECT_EQ(dlg->udNoOfMeas->minimum(), 1);
  EXPECT_EQ(dlg->udNoOfMeas->maximum(), 9999);
  EXPECT_EQ(dlg->udWaitTime->maximum(), 8640000);

  // The stored options must be reset as well, not only the widgets that show them.
  EXPECT_TRUE(b.BatchClear);
  EXPECT_FALSE(b.BatchProc);
  EXPECT_FALSE(b.BatchUntilStop);
  EXPECT_TRUE(b.BatchWait);
  EXPECT_EQ(b.NoOfMeas, 10);
  EXPECT_EQ(b.WaitTime, 10);
  EXPECT_EQ(b.BatchDataDir, "/data/runs");
  EXPECT_TRUE(boxes.Shown().empty()) << "loading is no user change";

  const auto dir = vorn_test::binDir().parent_path() / "test-pictures" / "main";
  std::filesystem::create_directories(dir);
  dlg->grab().save(QString::fromStdString((dir / "BatchDialog.png").string()));
}

TEST_F(BatchDialog, CheckBoxesStoreAndEnable) {
  open();
  BatchPrefs& b = g.gPrefs.Batch;
  // Loading leaves the wait box checked, so the first click turns it off.
  dlg->chkBatchWait->click();
  EXPECT_FALSE(b.BatchWait);
  EXPECT_FALSE(dlg->txtWaitTime->isEnabled());
  EXPECT_FALSE(dlg->udWaitTime->isEnabled());

  dlg->chkBatchUntilStop->click();
  EXPECT_TRUE(b.BatchUntilStop);
  EXPECT_FALSE(dlg->txtNoOfMeas->isEnabled());
  EXPECT_FALSE(dlg->udNoOfMeas->isEnabled());
  EXPECT_FALSE(dlg->lblNoOfMeas->isEnabled());
  dlg->chkBatchUntilStop->click();
  EXPECT_TRUE(dlg->txtNoOfMeas->isEnabled());

  dlg->chkBatchProc->click();
  EXPECT_TRUE(b.BatchProc);
  // Loading keeps the tag option as it was, so the test compares with the earlier value instead of
  // assuming one.
  const bool tagWas = b.UseTag;
  dlg->chkTag->click();
  EXPECT_NE(b.UseTag, tagWas);
  EXPECT_TRUE(dlg->txtTag->isEnabled()) << "Add Tag does not enable the tag box";
  dlg->chkTimeDate->click();
  EXPECT_TRUE(b.UseTimeDate);
  dlg->chkSampleID->click();
  EXPECT_TRUE(b.UseSampleID);
}

struct NumberBoxCase {
  const char* name;
  bool wait;  // else the number of measurements
  const char* emptyWarning;
};

void PrintTo(const NumberBoxCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test through BatchDialog, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class BatchDialogNumbers : public BatchDialog, public ::testing::WithParamInterface<NumberBoxCase> {
 protected:
  QLineEdit* box() { return GetParam().wait ? dlg->txtWaitTime : dlg->txtNoOfMeas; }
  // Widened to 32 bits so that one test body can compare either field, though the accepted maxima
  // differ: 32767 for the count and 2147483647 for the wait.
  int32_t field() { return GetParam().wait ? g.gPrefs.Batch.WaitTime : g.gPrefs.Batch.NoOfMeas; }
};

TEST_P(BatchDialogNumbers, KeyFilterBeepsAndKeepsTheText) {
  open();
  box()->setFocus();
  // The cursor goes behind the loaded 10, so the typed 5 makes 105 and Backspace takes it off
  // again.
  box()->end(false);
  typeKey(box(), Qt::Key_A, "a");
  typeKey(box(), Qt::Key_Period, ".");
  typeKey(box(), Qt::Key_Minus, "-");
  EXPECT_EQ(box()->text(), "10");
  EXPECT_EQ(dialogs.Beeps(), 3);
  typeKey(box(), Qt::Key_5, "5");
  EXPECT_EQ(box()->text(), "105");
  EXPECT_EQ(field(), 105);
  typeKey(box(), Qt::Key_Backspace, "\b");
  EXPECT_EQ(box()->text(), "10");
  typeKey(box(), Qt::Key_Left, "");
  EXPECT_EQ(dialogs.Beeps(), 3) << "digits, Backspace and moving keys pass";
}

TEST_P(BatchDialogNumbers, EmptyTextWarnsAndKeepsTheNumber) {
  open();
  box()->setText("25");
  ASSERT_EQ(field(), 25);
  box()->clear();
  // The count of one also shows that the valid 25 before it brought no message.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, GetParam().emptyWarning);
  EXPECT_EQ(boxes.Shown()[0].title, "Batch Settings");
  EXPECT_EQ(boxes.Shown()[0].icon(), vbExclamation);
  EXPECT_EQ(field(), 25);
}

TEST_P(BatchDialogNumbers, TextOutsideTheFieldKeepsAValidNumber) {
  open();
  box()->setText("7");
  // One above the largest value of each field, 2147483647 + 1 and 32767 + 1. setText goes round
  // the key filter, so this tests the check on the text itself.
  box()->setText(GetParam().wait ? "2147483648" : "32768");
  EXPECT_EQ(field(), 7);
  // Text with a stray letter is refused as a whole; it is not read as 12.
  box()->setText("12x");
  EXPECT_EQ(field(), 7);
  EXPECT_EQ(boxes.Shown().size(), 2u);
  // The largest value that fits is accepted even though it lies above the spin control's maximum,
  // 9999 or 8640000: those limits hold for stepping, not for typed text.
  box()->setText(GetParam().wait ? "2147483647" : "32767");
  EXPECT_EQ(field(), GetParam().wait ? 2147483647 : 32767);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BatchDialogNumbers,
    ::testing::Values(
        NumberBoxCase{"Wait", true,
                      "Please enter a value for the waiting interval time between measurements "
                      "in the Batch"},
        NumberBoxCase{"Count", false,
                      "Please enter a value for the number of measurements in the Batch"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(BatchDialog, SpinControlsStepTheirBoxes) {
  open();
  // The waiting time steps by 2, from 10 to 12, and the number of measurements by 1, from 10 to
  // 11.
  dlg->udWaitTime->upButton()->click();
  EXPECT_EQ(dlg->txtWaitTime->text(), "12");
  EXPECT_EQ(g.gPrefs.Batch.WaitTime, 12);
  dlg->udNoOfMeas->upButton()->click();
  EXPECT_EQ(dlg->txtNoOfMeas->text(), "11");
  EXPECT_EQ(g.gPrefs.Batch.NoOfMeas, 11);

  // A step starts from what was typed, and stops at the limits.
  dlg->txtNoOfMeas->setText("9998");
  // The first click goes from 9998 to 9999 and the second must stay there.
  dlg->udNoOfMeas->upButton()->click();
  dlg->udNoOfMeas->upButton()->click();
  EXPECT_EQ(dlg->txtNoOfMeas->text(), "9999");
  EXPECT_EQ(g.gPrefs.Batch.NoOfMeas, 9999);
  dlg->txtWaitTime->setText("2");
  // A full step down from 2 would give 0, so the value stops at 1.
  dlg->udWaitTime->downButton()->click();
  EXPECT_EQ(dlg->txtWaitTime->text(), "1");
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(BatchDialog, FolderAndTagBoxes) {
  open();
  dlg->txtBatchSubDir->setText("  /data/x  ");
  EXPECT_EQ(g.gPrefs.Batch.BatchDataDir, "/data/x");
  // Blanks alone count as empty after trimming: the user is warned and the last folder stays
  // stored.
  dlg->txtBatchSubDir->setText("   ");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt,
            "Please enter an existing subdirectory to store the spectra of the Batch");
  EXPECT_EQ(g.gPrefs.Batch.BatchDataDir, "/data/x");

  dlg->txtTag->setText(" run ");
  EXPECT_EQ(g.gPrefs.Batch.TagText, "run");
  dlg->txtTag->clear();
  EXPECT_EQ(g.gPrefs.Batch.TagText, "run");
  EXPECT_EQ(boxes.Shown().size(), 1u) << "an empty tag is not told";
}

TEST_F(BatchDialog, FolderChooser) {
  open();
  dlg->txtBatchSubDir->setText("/old");
  // No folder stands for a cancelled chooser, which must leave the box as it was.
  dialogs.AnswerFolder(std::nullopt);
  dlg->cmdBatchSubDir->click();
  EXPECT_EQ(dlg->txtBatchSubDir->text(), "/old");
  dialogs.AnswerFolder(std::string("/chosen/folder"));
  dlg->cmdBatchSubDir->click();
  EXPECT_EQ(dlg->txtBatchSubDir->text(), "/chosen/folder");
  EXPECT_EQ(g.gPrefs.Batch.BatchDataDir, "/chosen/folder");
  ASSERT_EQ(dialogs.FolderTitles().size(), 2u);
  EXPECT_EQ(dialogs.FolderTitles()[0], "Select data directory...");
}

TEST_F(BatchDialog, StartNeedsAnExistingFolder) {
  open();
  dlg->txtBatchSubDir->clear();
  // Messages from loading and from emptying the box are dropped, so the counts below concern Start
  // alone.
  boxes.Clear();
  dlg->cmdBatchStart->click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt,
            "Please enter an existing subdirectory to store the spectra of the Batch");
  EXPECT_TRUE(dlg->isVisible());

  const std::string missing = tmp.file("missing");
  dlg->txtBatchSubDir->setText(QString::fromStdString(missing));
  dlg->cmdBatchStart->click();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].prompt, "Sub-directory not found");
  EXPECT_EQ(boxes.Shown()[1].title, "Batch Settings");
  // Typing stores a path without looking for it, as /data/x in the test of the folder box shows.
  // The empty value here means that Start took the missing folder back out.
  EXPECT_EQ(g.gPrefs.Batch.BatchDataDir, "");
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(saves, 0);
}

TEST_F(BatchDialog, StartBeginsTheBatchStoresTheFolderAndCloses) {
  std::filesystem::create_directory(tmp.path() / "runs");
  const std::string folder = tmp.file("runs");
  // Leftovers of an earlier batch. Start must reset all three, or the new batch would begin with
  // five measurements done and in the middle of a wait.
  g.gPrefs.Batch.MeasDone = 5;
  g.gBatchWaiting = true;
  g.gBatchWaitElapsed = 3.5f;
  open();
  // The trailing blank has to be trimmed before the folder is looked up and stored.
  dlg->txtBatchSubDir->setText(QString::fromStdString(folder + " "));
  dlg->cmdBatchStart->click();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(g.gPrefs.Batch.MeasDone, 0);
  EXPECT_FALSE(g.gBatchWaiting);
  EXPECT_EQ(g.gBatchWaitElapsed, 0.0f);
  flushDeletes();
  EXPECT_TRUE(dlg.isNull()) << "closed and destroyed";

  // Read into a fresh object, so the folder can only come from the file that the save callback
  // wrote.
  Preferences reread;
  bLoadPreferences(reread, env);
  EXPECT_EQ(reread.Batch.BatchDataDir, folder);
  open();
  EXPECT_EQ(dlg->txtBatchSubDir->text().toStdString(), folder);
}

TEST_F(BatchDialog, ExitClearsTheBatchFlagAndCloses) {
  g.gBatchRunning = true;
  open();
  dlg->txtTag->setText("kept");
  dlg->cmdBatchExit->click();
  EXPECT_FALSE(g.gBatchRunning);
  EXPECT_EQ(g.gPrefs.Batch.TagText, "kept");
  flushDeletes();
  EXPECT_TRUE(dlg.isNull());

  // The second half closes the window by its frame. Only the Exit button clears the running flag,
  // so here it must stay set.
  g.gBatchRunning = true;
  open();
  dlg->close();
  EXPECT_TRUE(g.gBatchRunning) << "the frame's close leaves the flag";
  EXPECT_EQ(starts, 0);
}

}  // namespace
