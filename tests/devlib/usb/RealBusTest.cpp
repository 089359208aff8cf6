// The real libusb default context: start it, list the analysers attached to this machine
// (none is fine) and leave it again. Skipped where the library cannot start.
#include <gtest/gtest.h>

#include "DeviceList.h"
#include "ravlink/ravlink.h"
#include "usb/LibUSBDevice.h"
#include "usb/LibUsbBus.h"

namespace {

TEST(RavlinkRealUsbBus, ListsAttachedAnalysers) {
  ravlink::usb::LibUsbBus bus;
  if (const int rc = bus.init(); rc != 0) GTEST_SKIP() << "libusb cannot start here (" << rc << ")";
  bus.exit();

  ravlink::DeviceList list;
  EXPECT_EQ(ravlink::FindUsbDevices(list, bus), ERR_NONE);
  for (size_t i = 0; i < list.Count(); ++i) {
    const std::optional<ravlink::DeviceRecord> r = list.At(static_cast<int32_t>(i));
    EXPECT_EQ(r->type, DEV_USB);
    EXPECT_EQ(r->address.rfind("usb-", 0), 0u) << r->address;
  }
  std::cout << "analysers on USB: " << list.Count() << "\n";

  // An address with no analyser behind it: refused, with the library left again.
  ravlink::LibUSBDevice device(bus);
  EXPECT_EQ(device.Open("usb-255.255.255.255.255.255.255.255", 0), ERR_CONNECTION_FAILED);
  EXPECT_EQ(FindDevices(DEV_USB), static_cast<int32_t>(list.Count())) << "through the export";
  FindDevices(5);
}

}  // namespace
