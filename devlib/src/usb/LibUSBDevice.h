#pragma once
// An analyser on USB (vendor 0x04D8, product 0xF85D): the command protocol over bulk
// endpoints 0x01 and 0x81 of interface 0. Each open device holds its own start of the USB
// library, so the library lives while any USB device is open. After an exchange fails
// part-way the device is closed (later calls: ERR_NOT_OPEN), so a late answer is never
// read as the answer to the next request.
#include "DeviceList.h"
#include "OVDevice.h"
#include "proto/CommandOperations.h"
#include "proto/CommandProtocol.h"
#include "usb/UsbBus.h"
#include "usb/UsbChannel.h"

namespace ravlink {

class LibUSBDevice final : public OVDevice {
 public:
  static constexpr int32_t kDefaultTimeoutMs = 2000;

  explicit LibUSBDevice(usb::UsbBus& bus = usb::TheUsbBus()) : bus_(bus), channel_(bus) {
    timeoutMs = kDefaultTimeoutMs;
  }
  ~LibUSBDevice() override = default;  // the channel releases, closes and leaves the library

  DeviceType GetDeviceType() const override { return DEV_USB; }
  // address "usb-" + port path. ERR_ALREADY_OPEN; ERR_CONNECTION_FAILED when the library
  // cannot start, no analyser sits at that address, it cannot be opened, configured or
  // claimed, reports unusable packet sizes, or does not answer the first exchanges.
  ResultCode Open(const char* address, int32_t timeoutMs) override;
  ResultCode Close() override;
  ResultCode GetParam(int32_t id, void* buffer, int32_t size) override;
  ResultCode SetParam(int32_t id, const void* value, int32_t size) override;
  ResultCode StartAcquisition() override;
  ResultCode StopAcquisition() override;
  ResultCode GetAcquisitionStatus(int32_t* status) override;
  ResultCode ClearMemory() override;
  ResultCode ClearTime() override;
  ResultCode ClearAll() override;
  ResultCode SetTestMode(int32_t mode, int32_t value) override;
  ResultCode ArmScope() override;
  ResultCode GetScopeStatus(int32_t* status) override;
  ResultCode ReservedOperation(void* unused) override;
  ResultCode ReadSpectrum(uint32_t* counts, int32_t* channels, float* realTime,
                          float* liveTime) override;
  ResultCode ReadListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count,
                            int32_t* extra) override;
  // Both need trace1 (ERR_INVALID_ARGUMENT before anything is sent); at most 1025 samples
  // are written into each array.
  ResultCode ReadScope(int16_t* samples) override;
  ResultCode ReadScopeEx(int16_t* trace1, int16_t* trace2, int16_t* trace3) override;
  ResultCode SaveSettings() override;
  ResultCode RestoreDefaults() override;
  ResultCode SaveDefaults() override;
  // Raw bytes in whole packets; a failed transfer gives the USB library's own negative
  // code, an empty packet on reading ERR_RECEIVE_FAILED.
  ResultCode DirectIO(char* data, int32_t length, int32_t write) override;

  bool IsOpen() const { return channel_.isOpen(); }
  // outMaxPacket and inMaxPacket: 64 until opened.
  int32_t OutMaxPacket() const { return channel_.outMaxPacket(); }
  int32_t InMaxPacket() const { return channel_.inMaxPacket(); }

 private:
  // Opens the analyser at address with the library started; cleans up after itself.
  ResultCode openAt(const char* address);

  usb::UsbBus& bus_;
  // usbHandle and the packet sizes live in the channel.
  usb::UsbChannel channel_;
  proto::CommandProtocol protocol_{channel_};
  proto::CommandOperations ops_{*this, channel_, protocol_, proto::Transport::Usb};
};

// The USB search: lists every analyser that can be opened and has a readable serial number,
// skipping serials already listed. ERR_CONNECTION_FAILED when the library cannot start or
// list its devices (nothing added), else ERR_NONE.
ResultCode FindUsbDevices(DeviceList& list, usb::UsbBus& bus = usb::TheUsbBus());

}  // namespace ravlink
