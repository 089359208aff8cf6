#include "QtForms.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "MsgBox.h"
#include "PumpEvents.h"

namespace vorn::forms {

namespace {

struct ButtonMap {
  QMessageBox::StandardButton qt;
  MsgResult result;
};

std::vector<ButtonMap> Buttons(int set) {
  using B = QMessageBox;
  switch (set) {
    case vbOKCancel:
      return {{B::Ok, vbOK}, {B::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
      return {{B::Abort, vbAbort}, {B::Retry, vbRetry}, {B::Ignore, vbIgnore}};
    case vbYesNoCancel:
      return {{B::Yes, vbYes}, {B::No, vbNo}, {B::Cancel, vbCancel}};
    case vbYesNo:
      return {{B::Yes, vbYes}, {B::No, vbNo}};
    case vbRetryCancel:
      return {{B::Retry, vbRetry}, {B::Cancel, vbCancel}};
    default:
      return {{B::Ok, vbOK}};
  }
}

class QtMsgBox : public IMsgBoxService {
 public:
  MsgResult Show(const MsgRequest& r) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(r.title));
    box.setText(QString::fromStdString(r.prompt));
    switch (r.icon()) {
      case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
      case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
      case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
      case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
      default:
        break;
    }
    std::vector<ButtonMap> buttons = Buttons(r.buttons());
    QMessageBox::StandardButtons set;
    for (const ButtonMap& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    MsgResult def = DefaultAnswer(r.style);
    for (const ButtonMap& b : buttons)
      if (b.result == def) box.setDefaultButton(b.qt);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const ButtonMap& b : buttons)
      if (clicked && box.standardButton(clicked) == b.qt) return b.result;
    // Closed without a button: Cancel where there is one, else the default.
    for (const ButtonMap& b : buttons)
      if (b.result == vbCancel) return vbCancel;
    return def;
  }
};

}  // namespace

void InstallQtForms() {
  static QtMsgBox service;
  SetMsgBoxService(&service);
  setPumpEventsHook([] { QCoreApplication::processEvents(); });
}

}  // namespace vorn::forms
