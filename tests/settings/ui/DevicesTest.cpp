// The device chooser and the connecting window, offscreen, over a recording device list.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "../RecordingDeviceIO.h"
#include "ScriptedMsgBox.h"
#include "frmAutoConnect.h"
#include "frmDevices.h"
#include "vorn_test/paths.h"

using namespace vorn::forms;

namespace {

// Keeps only the search calls, in their order. Each entry reads as type, time-out and reset, so
// the last number tells a search that resets the list (-1) from one that does not (0).
std::vector<std::string> searches(const RecordingDeviceIO& io) {
  std::vector<std::string> s;
  for (const auto& c : io.calls)
    if (c.rfind("FindDevicesEx", 0) == 0) s.push_back(c);
  return s;
}

TEST(DevicesChooser, EmptyListCancelled) {
  RecordingDeviceIO io;
  ScriptedMsgBox boxes;
  {
    // The inner block destroys the form before the calls are checked, so whatever closing it does
    // is in the record by then.
    frmDevices f(nullptr, io);
    EXPECT_EQ(f.windowTitle(), "Devices");
    EXPECT_EQ(f.lvDevices->topLevelItemCount(), 0);
    EXPECT_FALSE(f.cmdOpen->isEnabled());
    f.lvDevices_Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt,
              "The device list is empty, use the \"Search\" button to discover available "
              "devices.");
    f.cmdCancel->click();
    EXPECT_EQ(f.ExitStatus, 2);
    EXPECT_TRUE(f.SelectedDevicePath.empty());
  }
  EXPECT_EQ(searches(io), (std::vector<std::string>{"FindDevicesEx 0 50 -1", "FindDevicesEx 0 50 0"}))
      << "the first search resets the list, closing searches once more without reset";
}

TEST(DevicesChooser, RowsGrowKeepTheirNumbersAndFollowNewAddresses) {
  RecordingDeviceIO io;
  // A device is written as address, name, serial number and type. In the rows, column 0 is the
  // running number, column 2 the address and the hidden column 4 the type, which opening needs.
  io.devices = {"/data/demo.spe|Ravlink-SIM|12345678|999"};
  frmDevices f(nullptr, io);
  ASSERT_EQ(f.lvDevices->topLevelItemCount(), 1);
  QTreeWidgetItem* first = f.lvDevices->topLevelItem(0);
  EXPECT_EQ(first->text(0), "1");
  EXPECT_EQ(first->text(2), "/data/demo.spe");
  EXPECT_EQ(first->text(4), "999");
  EXPECT_TRUE(f.lvDevices->isColumnHidden(4));

  f.lvDevices->setCurrentItem(first);
  EXPECT_TRUE(f.cmdOpen->isEnabled());
  EXPECT_EQ(f.SelectedDevicePath, "/data/demo.spe");
  EXPECT_EQ(f.SelectedDeviceType, 999);

  // A network analyser appears; later it moves to another address.
  io.devices.push_back("10.0.0.7|Analyser|10000042|3");
  f.tmrSearch_Timer();
  ASSERT_EQ(f.lvDevices->topLevelItemCount(), 2);
  // The same item object, not just an equal text: a search must update the list in place. Clearing
  // and refilling it would lose the current row, and with it the selected path checked below.
  EXPECT_EQ(f.lvDevices->topLevelItem(0), first);
  EXPECT_EQ(f.lvDevices->topLevelItem(1)->text(0), "2");
  // Name and serial number stay and only the address changes, so the existing row has to take the
  // new address. A match by address alone would not find it.
  io.devices[1] = "10.0.0.9|Analyser|10000042|3";
  f.tmrSearch_Timer();
  EXPECT_EQ(f.lvDevices->topLevelItem(1)->text(2), "10.0.0.9");
  EXPECT_EQ(f.SelectedDevicePath, "/data/demo.spe") << "the selection survives the search";

  f.lvDevices->setCurrentItem(f.lvDevices->topLevelItem(1));
  f.cmdOpen->click();
  EXPECT_EQ(f.ExitStatus, 1);
  EXPECT_EQ(f.SelectedDevicePath, "10.0.0.9");
  EXPECT_EQ(f.SelectedDeviceType, 3);
  const auto s = searches(io);
  EXPECT_EQ(s.front(), "FindDevicesEx 0 50 -1");
  EXPECT_EQ(s.back(), "FindDevicesEx 0 50 0");
  // One search at opening, two ticks called by the test and one at closing. Only the first resets
  // the list.
  EXPECT_EQ(s.size(), 4u);
  EXPECT_FALSE(f.tmrSearch->isActive());

  // The picture is saved for viewing and compared with nothing.
  QImage shot = f.grab().toImage();
  const auto dir = vorn_test::binDir().parent_path() / "test-pictures" / "settings";
  std::filesystem::create_directories(dir);
  shot.save(QString::fromStdString((dir / "frmDevices.png").string()));
}

TEST(DevicesChooser, DoubleClickOnNothingChoosesNothing) {
  RecordingDeviceIO io;
  io.devices = {"10.0.0.7|Analyser|10000042|3"};
  frmDevices f(nullptr, io);
  f.lvDevices_DblClick();
  // 2 is also the value before any choice, so a window that goes away without one counts as
  // cancelled.
  EXPECT_EQ(f.ExitStatus, 2);
  f.lvDevices->topLevelItem(0)->setSelected(true);
  f.lvDevices_DblClick();
  EXPECT_EQ(f.ExitStatus, 1);
}

TEST(DevicesConnecting, ProgressWrapsAndCancelSetsTheFlag) {
  frmAutoConnect f;
  EXPECT_EQ(f.windowTitle(), "Connecting");
  EXPECT_FALSE(f.CancelConnect);
  // The bar runs from 0 to 9: nine steps reach 9, and the tenth starts again at 0 without ever
  // showing 10.
  for (int i = 0; i < 9; ++i) f.ShowProgress();
  EXPECT_EQ(f.pbConnect->value(), 9);
  f.ShowProgress();
  EXPECT_EQ(f.pbConnect->value(), 0) << "ten steps from 0 come back to 0";
  f.show();
  f.cmdCancel->click();
  EXPECT_TRUE(f.CancelConnect);
  EXPECT_FALSE(f.isVisible());
}

}  // namespace
