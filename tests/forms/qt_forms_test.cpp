// The Qt-backed services, offscreen: the pump runs queued work, a box returns its button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "Dialogs.h"
#include "MsgBox.h"
#include "PumpEvents.h"
#include "QtForms.h"

using namespace vorn::forms;

TEST(QtForms, PumpRunsQueuedWork) {
  InstallQtForms();
  bool ran = false;
  // A zero timer fires only once events are processed, so ran stays false until the pump is
  // called.
  QTimer::singleShot(0, [&] { ran = true; });
  pumpEvents();
  EXPECT_TRUE(ran);
  // The hook and the service are process-wide and would otherwise stay in force for later tests.
  setPumpEventsHook({});
  SetMsgBoxService(nullptr);
}

TEST(QtForms, BoxShowsTitleTextAndReturnsTheButtonPressed) {
  InstallQtForms();
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Must be queued before MsgBox, which blocks until the box closes. The timer fires inside the
  // box's own event loop, reads the box and presses No, which lets the call return.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(MsgBox("Really?", vbYesNo | vbQuestion, "Nuclides"), vbNo);
  EXPECT_EQ(title, "Nuclides");
  EXPECT_EQ(text, "Really?");
  EXPECT_EQ(icon, QMessageBox::Question);
  setPumpEventsHook({});
  SetMsgBoxService(nullptr);
}

TEST(QtForms, DesignFiltersBecomeQtNameFilters) {
  // The text alternates description and patterns. "Plain lists" gets its patterns appended, with
  // the semicolon turned into a space; a description that already shows its pattern is not given
  // it twice.
  QStringList f = QtFileFilters("Spectrum files (*.spe)|*.spe|Plain lists|*.dat;*.txt|All files (*.*)|*.*|");
  ASSERT_EQ(f.size(), 3);
  EXPECT_EQ(f[0].toStdString(), "Spectrum files (*.spe)");
  EXPECT_EQ(f[1].toStdString(), "Plain lists (*.dat *.txt)");
  EXPECT_EQ(f[2].toStdString(), "All files (*.*)");
  EXPECT_TRUE(QtFileFilters("").isEmpty());
}

TEST(QtForms, ProgramStartRefusesAMissingWorkingFolderAndReportsAFailedStart) {
  InstallQtForms();
  std::string error;
  // The program itself exists, so the working folder alone causes the refusal, and the message
  // must name it.
  EXPECT_FALSE(StartProgram(ProgramStart{"/bin/true", {}, "/no/such/folder/here"}, error));
  EXPECT_NE(error.find("/no/such/folder/here"), std::string::npos);
  // Cleared so that the text found below can only come from the second failure.
  error.clear();
  EXPECT_FALSE(StartProgram(ProgramStart{"/no/such/program", {}, ""}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(StartProgram(ProgramStart{"/bin/true", {"a b", "c;d"}, "/"}, error)) << error;
  SetMsgBoxService(nullptr);
  SetDialogService(nullptr);
  setPumpEventsHook({});
}
