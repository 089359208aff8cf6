// The exports with the fake bus in place of libusb: the USB search fills the process-wide
// list, OpenDevice with type 2 drives the analyser, CloseDevice cleans up.
#include <gtest/gtest.h>

#include <vector>

#include "FakeUsbBus.h"
#include "ravlink/ravlink.h"
#include "usb/UsbBus.h"

namespace {

using ravlink_test::BusFault;
using ravlink_test::FakeUsbBus;
using ravlink_test::FakeUsbDevice;
namespace usb = ravlink::usb;

// Swaps the process-wide bus for a fake with two analysers. They differ in address and strings, so
// a result taken from the wrong one shows up.
class RavlinkUsbExports : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeUsbDevice& a = bus.add();
    a.strings[5] = "rev C";
    a.strings[6] = "LaBr3";
    FakeUsbDevice& b = bus.add();
    b.ports = {2, 3};
    b.strings[3] = "07B0009";
    // Without string 4 the second analyser is listed under the name "Analyser".
    b.strings.erase(4);
    previous = usb::ReplaceUsbBus(&bus);
  }
  // The order matters. The handle is closed while the fake bus is still in place, and the former
  // bus is put back before this fixture, which owns the fake, is destroyed.
  void TearDown() override {
    if (handle) CloseDevice(handle);
    usb::ReplaceUsbBus(previous);
    FindDevices(5);  // leave the process-wide list empty
    EXPECT_TRUE(bus.balanced());
  }

  FakeUsbBus bus;
  usb::UsbBus* previous = nullptr;
  DeviceHandle handle = 0;
};

// Strings 5 and 6 of a device appear as fields 4 and 5, and a string that is not there reads as
// empty text, as for field 4 of the second analyser. One search starts the library once, which
// inits counts.
TEST_F(RavlinkUsbExports, SearchListsTheAnalysersWithTheirTexts) {
  ASSERT_EQ(FindDevices(DEV_USB), 2);
  char address[256], name[256], serial[256];
  int32_t type = 0;
  ASSERT_EQ(GetDeviceInfo(0, address, 256, name, 256, serial, 256, &type), ERR_NONE);
  EXPECT_STREQ(address, "usb-1.4");
  EXPECT_STREQ(name, "Vorn MCA");
  EXPECT_STREQ(serial, "10A0042");
  EXPECT_EQ(type, DEV_USB);
  char text[64];
  const struct {
    int index, field;
    const char* text;
  } fields[] = {{0, 2, "USB"},     {0, 4, "rev C"},    {0, 5, "LaBr3"},
                {1, 0, "usb-2.3"}, {1, 1, "Analyser"}, {1, 4, ""}};
  for (const auto& f : fields) {
    ASSERT_EQ(GetDeviceInfoEx(f.index, text, sizeof text, f.field), ERR_NONE);
    EXPECT_STREQ(text, f.text) << f.index << "/" << f.field;
  }
  EXPECT_EQ(FindDevicesEx(DEV_USB, 0, 0), 2) << "found again, listed once";
  EXPECT_EQ(bus.inits, 2);
  EXPECT_EQ(FindDevices(DEV_ETHERNET + 1), 0) << "no search of another kind touches the bus";
  EXPECT_EQ(bus.inits, 2);
}

// Opens the second analyser by its address, so the model changed later is bus.device(1). The
// buffers have the largest sizes, 16384 channels and 1025 samples, since the calls take no length.
TEST_F(RavlinkUsbExports, OpenDriveAndClose) {
  ASSERT_EQ(OpenDevice("usb-2.3", DEV_USB, &handle), ERR_NONE);
  ASSERT_NE(handle, 0u);
  char serial[64];
  EXPECT_EQ(GetParam(handle, PAR_SERIAL_NUMBER, serial, sizeof serial), ERR_NONE);
  EXPECT_STREQ(serial, "10A0042") << "the analyser's own answer, not the descriptor";
  const int32_t channels = 1024;
  EXPECT_EQ(SetParam(handle, PAR_CHANNELS, &channels, 4), ERR_NONE);
  EXPECT_EQ(bus.outTransfers.back().size(), 64u);
  EXPECT_EQ(StartAcquisition(handle), ERR_NONE);
  int32_t status = 0;
  EXPECT_EQ(GetAcquisitionStatus(handle, &status), ERR_NONE);
  EXPECT_EQ(status, 1);
  bus.device(1).model.spectrum.assign(1024, 5);
  std::vector<uint32_t> counts(16384);
  int32_t n = 0;
  float real = 0, live = 0;
  EXPECT_EQ(ReadSpectrum(handle, counts.data(), &n, &real, &live), ERR_NONE);
  EXPECT_EQ(n, 1024);
  EXPECT_EQ(counts[1023], 5u);
  EXPECT_EQ(StopAcquisition(handle), ERR_NONE);
  std::vector<int16_t> trace(1025);
  EXPECT_EQ(ArmScope(handle), ERR_NONE);
  EXPECT_EQ(ReadScope(handle, trace.data()), ERR_NONE);
  EXPECT_EQ(ReadScope(handle, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(SaveSettings(handle), ERR_NONE);
  EXPECT_EQ(CloseDevice(handle), ERR_NONE);
  // Clearing the handle keeps TearDown from closing it a second time.
  handle = 0;
  EXPECT_TRUE(bus.balanced());
}

// A well-formed address with no analyser and an address of another kind give the same code. The
// marker 0x5A5A shows that the handle is not written on failure, and the balance shows that the
// failed opens left the library again.
TEST_F(RavlinkUsbExports, OpenFailuresLeaveTheHandleAlone) {
  DeviceHandle h = 0x5A5A;
  EXPECT_EQ(OpenDevice("usb-9.9", DEV_USB, &h), ERR_CONNECTION_FAILED);
  EXPECT_EQ(OpenDeviceEx("10.0.0.1", DEV_USB, &h, 100), ERR_CONNECTION_FAILED);
  EXPECT_EQ(h, 0x5A5Au);
  EXPECT_TRUE(bus.balanced());
}

// The 300 given at opening is the time-out of each recorded transfer. In raw mode with nothing
// scripted the read times out, and the next one still works.
TEST_F(RavlinkUsbExports, TimeOutAndDirectIOCodes) {
  ASSERT_EQ(OpenDeviceEx("usb-1.4", DEV_USB, &handle, 300), ERR_NONE);
  EXPECT_EQ(bus.timeouts, std::set<int32_t>{300});
  bus.device(0).raw = true;
  char data[8] = {};
  EXPECT_EQ(DirectIO(handle, data, 8, 0), usb::kUsbErrorTimeout) << "the library's own code";
  bus.device(0).scripted = {{1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(DirectIO(handle, data, 8, 0), ERR_NONE);
  EXPECT_EQ(data[7], 8);
}

// The fault hits command 4, the stop request, whose missing answer makes the device close itself.
// CloseDevice then reports ERR_NOT_OPEN but still removes the object, so a caller must not use the
// handle again, whatever code came back.
TEST_F(RavlinkUsbExports, CloseAfterABrokenExchange) {
  ASSERT_EQ(OpenDevice("usb-1.4", DEV_USB, &handle), ERR_NONE);
  bus.addFault(BusFault{.command = 4, .inError = usb::kUsbErrorTimeout});
  EXPECT_EQ(StopAcquisition(handle), ERR_RECEIVE_FAILED);
  EXPECT_EQ(ClearAll(handle), ERR_NOT_OPEN);
  EXPECT_TRUE(bus.balanced()) << "already cleaned up";
  EXPECT_EQ(CloseDevice(handle), ERR_NOT_OPEN);
  EXPECT_EQ(CloseDevice(handle), ERR_INVALID_HANDLE) << "the object is gone all the same";
  handle = 0;
}

}  // namespace
