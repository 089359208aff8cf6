/*
 * Shows the devices reported by the device library and hands the chosen one back as plain values.
 * A timer repeats the search each second; tmrSearch_Timer refreshes the rows in place, adds new
 * ones and ends in takeSelection, which copies the selected row into SelectedDevicePath and
 * SelectedDeviceType. A row's index is also the device index passed to GetDeviceInfo, so rows must
 * stay in the library's order. done and the destructor share unloaded_, so the closing
 * FindDevicesEx call is made once.
 */
#include "frmDevices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DeviceParams.h"
#include "MsgBox.h"

namespace {
// Column widths of the design in twips, at 15 twips a pixel.
int px(double twips) { return static_cast<int>(twips / 15.0 + 0.5); }

// The buffer must end in a zero byte; fillRow sees to that.
QString cut(const char* buffer) { return QString::fromUtf8(buffer); }
}  // namespace

frmDevices::frmDevices(QWidget* parent, IDeviceIO& io) : QDialog(parent), io_(io) {
  setObjectName("frmDevices");
  setWindowTitle("Devices");
  lvDevices = new QTreeWidget(this);
  lvDevices->setObjectName("lvDevices");
  lvDevices->setRootIsDecorated(false);
  lvDevices->setSelectionMode(QAbstractItemView::SingleSelection);
  lvDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvDevices->setAllColumnsShowFocus(true);
  lvDevices->setHeaderLabels({"No", "Device Name", "Location", "Serial No", "Type"});
  const double widths[] = {623.7, 3402, 1304.1, 1134};
  // Widths are rounded to the nearest pixel: 623.7 twips / 15 = 41.58, which gives 42.
  for (int c = 0; c < 4; ++c) lvDevices->setColumnWidth(c, px(widths[c]));
  // The type is hidden from the user but kept in the row, where takeSelection reads it.
  lvDevices->setColumnHidden(4, true);
  for (int c : {2, 3, 4}) lvDevices->headerItem()->setTextAlignment(c, Qt::AlignHCenter);
  // Mouse events of an item view arrive at its viewport, so a filter on the tree itself would miss
  // them.
  lvDevices->viewport()->installEventFilter(this);

  cmdOpen = new QPushButton("Open", this);
  cmdOpen->setObjectName("cmdOpen");
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOpen);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lvDevices);
  layout->addLayout(buttons);
  resize(px(623.7 + 3402 + 1304.1 + 1134) + 40, 260);

  connect(cmdOpen, &QPushButton::clicked, this, &frmDevices::cmdOpen_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmDevices::cmdCancel_Click);
  connect(lvDevices, &QTreeWidget::itemDoubleClicked, this, &frmDevices::lvDevices_DblClick);
  connect(lvDevices, &QTreeWidget::itemSelectionChanged, this, &frmDevices::takeSelection);

  cmdOpen->setEnabled(false);
  ExitStatus = 2;
  SelectedDevicePath.clear();
  tmrSearch = new QTimer(this);
  tmrSearch->setObjectName("tmrSearch");
  connect(tmrSearch, &QTimer::timeout, this, &frmDevices::tmrSearch_Timer);
  // The first search runs at once; otherwise the list would stay empty for the timer's first
  // second.
  tmrSearch_Timer();
  tmrSearch->start(1000);
}

frmDevices::~frmDevices() {
  // Covers a window destroyed without passing through done.
  if (!unloaded_) {
    unloaded_ = true;
    io_.FindDevicesEx(DEV_ALL, 50, 0);
  }
}

void frmDevices::done(int r) {
  // Closing by any way (Open, Cancel, Escape, the frame) ends the search the same way.
  if (!unloaded_) {
    unloaded_ = true;
    tmrSearch->stop();
    io_.FindDevicesEx(DEV_ALL, 50, 0);
  }
  QDialog::done(r);
}

void frmDevices::fillRow(int row) {
  char address[256] = {}, name[256] = {}, serial[256] = {};
  int32_t type = 0;
  io_.GetDeviceInfo(row, address, 255, name, 255, serial, 255, &type);
  // The buffers start zeroed and have one byte beyond the length passed, so the texts stay
  // terminated even when a name fills all 255 bytes.
  address[255] = name[255] = serial[255] = '\0';
  QTreeWidgetItem* item = lvDevices->topLevelItem(row);
  item->setText(1, cut(name));
  item->setText(2, cut(address));
  item->setText(3, cut(serial));
  item->setText(4, QString::number(type));
  for (int c : {2, 3, 4}) item->setTextAlignment(c, Qt::AlignHCenter);
}

void frmDevices::tmrSearch_Timer() {
  const int32_t count = io_.FindDevicesEx(DEV_ALL, 50, firstSearch_ ? -1 : 0);
  firstSearch_ = false;
  // Rows already shown are read again, not recreated, so the user's selection survives the
  // refresh.
  for (int row = 0; row < rowsShown_; ++row) fillRow(row);
  for (int row = rowsShown_; row < count; ++row) {
    auto* item = new QTreeWidgetItem(lvDevices);
    item->setText(0, QString::number(row + 1));
    item->setData(0, Qt::UserRole, QString::number(row + 1) + "K");
    fillRow(row);
  }
  // Rows are not removed when the count falls: counts of 2, 3 and 1 leave three rows.
  rowsShown_ = std::max(rowsShown_, static_cast<int>(count));
  // New texts in the selected row do not raise itemSelectionChanged, so the copied path and type
  // are renewed here.
  takeSelection();
}

void frmDevices::takeSelection() {
  const auto selected = lvDevices->selectedItems();
  if (!selected.isEmpty()) {
    SelectedDevicePath = selected.first()->text(2).toStdString();
    SelectedDeviceType = selected.first()->text(4).toInt();
    cmdOpen->setEnabled(true);
  } else {
    SelectedDevicePath.clear();
    cmdOpen->setEnabled(false);
  }
}

void frmDevices::lvDevices_Click() {
  if (lvDevices->topLevelItemCount() == 0) {
    vorn::forms::MsgBox(
        "The device list is empty, use the \"Search\" button to discover available devices.",
        vorn::forms::vbExclamation, "Vorn");
    return;
  }
  takeSelection();
}

void frmDevices::lvDevices_DblClick() {
  // Double-clicking blank space chooses nothing.
  if (!lvDevices->selectedItems().isEmpty()) cmdOpen_Click();
}

void frmDevices::cmdOpen_Click() {
  // Set before done, so the status is in place when the caller resumes; the path and type were
  // already copied by takeSelection.
  ExitStatus = 1;
  done(QDialog::Accepted);
}

void frmDevices::cmdCancel_Click() {
  ExitStatus = 2;
  done(QDialog::Rejected);
}

bool frmDevices::eventFilter(QObject* watched, QEvent* event) {
  // The zero timer runs the click handler after the tree has handled the release, and the event
  // still goes on to it.
  if (watched == lvDevices->viewport() && event->type() == QEvent::MouseButtonRelease)
    QTimer::singleShot(0, this, &frmDevices::lvDevices_Click);
  return QDialog::eventFilter(watched, event);
}
