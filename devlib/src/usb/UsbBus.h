#pragma once
// The handful of USB library operations the USB device and its search use, behind one
// interface: LibUsbBus calls libusb-1.0, the tests put a fake bus in its place. Results are
// libusb's own codes (0 or a negative kUsbError...), passed on unchanged; the callers turn them
// into result codes, except DirectIO, which hands them to its caller.
#include <cstdint>
#include <vector>

namespace ravlink::usb {

struct Device;  // one device on the bus (libusb_device)
struct Handle;  // an open device (libusb_device_handle)

// libusb's error codes, by value.
inline constexpr int kUsbSuccess = 0;
inline constexpr int kUsbErrorIo = -1;
inline constexpr int kUsbErrorInvalidParam = -2;
inline constexpr int kUsbErrorAccess = -3;
inline constexpr int kUsbErrorNoDevice = -4;
inline constexpr int kUsbErrorNotFound = -5;
inline constexpr int kUsbErrorBusy = -6;
inline constexpr int kUsbErrorTimeout = -7;
inline constexpr int kUsbErrorOverflow = -8;
inline constexpr int kUsbErrorPipe = -9;
inline constexpr int kUsbErrorOther = -99;

// The device descriptor fields the search and Open look at.
struct DeviceDescriptor {
  uint16_t idVendor = 0;
  uint16_t idProduct = 0;
  uint8_t iProduct = 0;
  uint8_t iSerialNumber = 0;
};

class UsbBus {
 public:
  virtual ~UsbBus() = default;

  // Starts the library on its default context. Counted: every successful init needs one exit.
  virtual int init() = 0;
  virtual void exit() = 0;

  // The attached devices in the library's order, each held until freeDeviceList.
  // Result: the count, or an error with devices left empty.
  virtual int getDeviceList(std::vector<Device*>& devices) = 0;
  virtual void freeDeviceList(std::vector<Device*>& devices) = 0;

  virtual int getDeviceDescriptor(Device* device, DeviceDescriptor& out) = 0;
  // Port numbers from the root hub down into ports[0..max): their count, or an error
  // (kUsbErrorOverflow when there are more than max).
  virtual int getPortNumbers(Device* device, uint8_t* ports, int max) = 0;
  // wMaxPacketSize of an endpoint of the active configuration, or an error.
  virtual int getMaxPacketSize(Device* device, uint8_t endpoint) = 0;

  virtual int open(Device* device, Handle*& out) = 0;
  virtual void close(Handle* handle) = 0;

  // String descriptor index in the device's first language as ASCII ("?" for anything
  // else), NUL-terminated in text[0..size): the number of characters, or an error.
  virtual int getStringDescriptorAscii(Handle* handle, uint8_t index, char* text, int size) = 0;

  virtual int setConfiguration(Handle* handle, int configuration) = 0;
  virtual int resetDevice(Handle* handle) = 0;
  virtual int claimInterface(Handle* handle, int number) = 0;
  virtual int releaseInterface(Handle* handle, int number) = 0;

  // Synchronous transfers; every one ends after timeoutMs (which is above 0) at the latest.
  // Control: bytes moved or an error. Bulk: 0 or an error, with the bytes moved in
  // transferred either way.
  virtual int controlTransfer(Handle* handle, uint8_t requestType, uint8_t request, uint16_t value,
                              uint16_t index, uint8_t* data, uint16_t length,
                              int32_t timeoutMs) = 0;
  virtual int bulkTransfer(Handle* handle, uint8_t endpoint, uint8_t* data, int length,
                           int& transferred, int32_t timeoutMs) = 0;
};

// The bus every USB device and search of the process goes through: libusb, unless a test
// has put another one in.
UsbBus& TheUsbBus();
// Puts bus in place of the current one (nullptr: libusb again) and gives the previous one.
// Devices opened earlier keep the bus they were made with.
UsbBus* ReplaceUsbBus(UsbBus* bus);

}  // namespace ravlink::usb
