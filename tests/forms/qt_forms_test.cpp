// The Qt-backed services, offscreen: the pump runs queued work, a box returns its button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "MsgBox.h"
#include "PumpEvents.h"
#include "QtForms.h"

using namespace vorn::forms;

TEST(QtForms, PumpRunsQueuedWork) {
  InstallQtForms();
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  pumpEvents();
  EXPECT_TRUE(ran);
  setPumpEventsHook({});
  SetMsgBoxService(nullptr);
}

TEST(QtForms, BoxShowsTitleTextAndReturnsTheButtonPressed) {
  InstallQtForms();
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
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
