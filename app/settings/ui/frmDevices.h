#pragma once
// "Devices": the analysers the device library finds, searched again every second; the
// chosen row goes back to the main window's Connect command. Holds no device handle.
#include <QDialog>
#include <cstdint>
#include <string>

#include "Vorn_IO.h"

class QPushButton;
class QTimer;
class QTreeWidget;

class frmDevices : public QDialog {
  Q_OBJECT

 public:
  explicit frmDevices(QWidget* parent = nullptr, IDeviceIO& io = DeviceIO());
  ~frmDevices() override;

  // Read by the main window after the window closes.
  int16_t ExitStatus = 2;  // 2 cancelled, 1 a device was chosen
  std::string SelectedDevicePath;
  int32_t SelectedDeviceType = 0;

  QTreeWidget* lvDevices = nullptr;
  QPushButton* cmdOpen = nullptr;
  QPushButton* cmdCancel = nullptr;
  QTimer* tmrSearch = nullptr;

  void done(int r) override;

 public slots:
  void tmrSearch_Timer();
  void lvDevices_Click();
  void lvDevices_DblClick();
  void cmdOpen_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillRow(int row);
  void takeSelection();

  IDeviceIO& io_;
  int rowsShown_ = 0;
  bool firstSearch_ = true;
  bool unloaded_ = false;
};
