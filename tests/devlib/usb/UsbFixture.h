#pragma once
// One analyser on the fake bus at port path 1.4 and a LibUSBDevice on that bus.
#include <gtest/gtest.h>

#include <memory>

#include "FakeUsbBus.h"
#include "usb/LibUSBDevice.h"

namespace ravlink_test {

class UsbDeviceTest : public ::testing::Test {
 protected:
  UsbDeviceTest() : analyser(bus.add()), device(std::make_unique<ravlink::LibUSBDevice>(bus)) {}

  // Opens the analyser and forgets what the Open exchanges did.
  void open(int32_t timeoutMs = 0) {
    ASSERT_EQ(device->Open("usb-1.4", timeoutMs), ERR_NONE);
    forget();
  }
  void forget() {
    bus.calls.clear();
    bus.outTransfers.clear();
    bus.requests.clear();
    bus.timeouts.clear();
    analyser.nextPacketRequests = 0;
  }
  // Closes and destroys the device; the bus must then hold nothing.
  void closeAndCheck() {
    device.reset();
    EXPECT_TRUE(bus.balanced());
  }
  int bulkCalls(const char* kind) const {
    int n = 0;
    for (const std::string& c : bus.calls) n += c.rfind(kind, 0) == 0;
    return n;
  }

  FakeUsbBus bus;
  FakeUsbDevice& analyser;
  std::unique_ptr<ravlink::LibUSBDevice> device;
};

}  // namespace ravlink_test
