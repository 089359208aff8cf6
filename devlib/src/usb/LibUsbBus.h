/*
 * Declares the UsbBus that talks to real hardware. It has no fields: the state lies in libusb's
 * default context, which all instances share. The usual order is init, list, open, free the list,
 * transfers on the handle, close, and exit last.
 */
#pragma once
// The bus over libusb-1.0 and its default context.
#include "usb/UsbBus.h"

namespace ravlink::usb {

class LibUsbBus final : public UsbBus {
 public:
  int init() override;
  void exit() override;
  int getDeviceList(std::vector<Device*>& devices) override;
  void freeDeviceList(std::vector<Device*>& devices) override;
  int getDeviceDescriptor(Device* device, DeviceDescriptor& out) override;
  int getPortNumbers(Device* device, uint8_t* ports, int max) override;
  int getMaxPacketSize(Device* device, uint8_t endpoint) override;
  int open(Device* device, Handle*& out) override;
  void close(Handle* handle) override;
  int getStringDescriptorAscii(Handle* handle, uint8_t index, char* text, int size) override;
  int setConfiguration(Handle* handle, int configuration) override;
  int resetDevice(Handle* handle) override;
  int claimInterface(Handle* handle, int number) override;
  int releaseInterface(Handle* handle, int number) override;
  int controlTransfer(Handle* handle, uint8_t requestType, uint8_t request, uint16_t value,
                      uint16_t index, uint8_t* data, uint16_t length, int32_t timeoutMs) override;
  // The top bit of endpoint gives the direction: 0x81 fills data from the device, 0x01 sends data
  // to it.
  int bulkTransfer(Handle* handle, uint8_t endpoint, uint8_t* data, int length, int& transferred,
                   int32_t timeoutMs) override;
};

}  // namespace ravlink::usb
