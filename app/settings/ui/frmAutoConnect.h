#pragma once
// "Connecting": shown modeless while the main window tries, tick by tick, to reopen the
// last analyser. Cancel sets CancelConnect and closes the window; the main window's next
// tick sees the flag and stops trying.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class frmAutoConnect : public QDialog {
  Q_OBJECT

 public:
  explicit frmAutoConnect(QWidget* parent = nullptr);

  bool CancelConnect = false;
  QProgressBar* pbConnect = nullptr;
  QLabel* lblConnecting = nullptr;
  QPushButton* cmdCancel = nullptr;

  // One step of the bar, from its maximum back to its minimum.
  void ShowProgress();

 public slots:
  void cmdCancel_Click();

 protected:
  void reject() override;  // Escape and the frame's close act as Cancel
};
