#pragma once
// An analyser on USB (vendor 0x04D8, product 0xF85D): the command protocol over bulk
// endpoints 0x01 and 0x81 of interface 0. Each open device holds its own start of the USB
// library, so the library lives while any USB device is open. After an exchange fails
// part-way the device is closed (later calls: ERR_NOT_OPEN), so a late answer is never
// read as the answer to the next request.
#include "DeviceList.h"
#include "OVDevice.h"
#include "proto/CommandDevice.h"
#include "usb/UsbBus.h"
#include "usb/UsbChannel.h"

namespace ravlink {

class LibUSBDevice final : public CommandDevice {
 public:
  static constexpr int32_t kDefaultTimeoutMs = 2000;

  explicit LibUSBDevice(usb::UsbBus& bus = usb::TheUsbBus());
  ~LibUSBDevice() override;  // the channel releases, closes and leaves the library

  DeviceType GetDeviceType() const override { return DEV_USB; }
  // address "usb-" + port path. ERR_ALREADY_OPEN; ERR_CONNECTION_FAILED when the library
  // cannot start, no analyser sits at that address, it cannot be opened, configured or
  // claimed, reports unusable packet sizes, or does not answer the first exchanges.
  ResultCode Open(const char* address, int32_t timeoutMs) override;
  // Raw bytes in whole packets; a failed transfer gives the USB library's own negative
  // code, an empty packet on reading ERR_RECEIVE_FAILED.
  ResultCode DirectIO(char* data, int32_t length, int32_t write) override;

  // outMaxPacket and inMaxPacket: 64 until opened.
  int32_t OutMaxPacket() const { return usb().outMaxPacket(); }
  int32_t InMaxPacket() const { return usb().inMaxPacket(); }

 private:
  // Opens the analyser at address with the library started; cleans up after itself.
  ResultCode openAt(const char* address);
  // usbHandle and the packet sizes live in the channel.
  usb::UsbChannel& usb() { return static_cast<usb::UsbChannel&>(channel()); }
  const usb::UsbChannel& usb() const { return static_cast<const usb::UsbChannel&>(channel()); }

  usb::UsbBus& bus_;
};

// The USB search: lists every analyser that can be opened and has a readable serial number,
// skipping serials already listed. ERR_CONNECTION_FAILED when the library cannot start or
// list its devices (nothing added), else ERR_NONE.
ResultCode FindUsbDevices(DeviceList& list, usb::UsbBus& bus = usb::TheUsbBus());

}  // namespace ravlink
