/*
 * Forwards bus operations to libusb-1.0 on its default context (the null argument) and passes
 * libusb's error codes back unchanged. Device and Handle pointers are libusb's own pointers under
 * another type, so nothing is wrapped or tracked here. No state is kept between calls: the caller
 * pairs init with exit, getDeviceList with freeDeviceList, and open with close.
 */
#include "usb/LibUsbBus.h"

#include <libusb.h>

namespace ravlink::usb {

// Callers use the kUsbError values without including libusb.h, and UsbChannel even returns
// kUsbErrorIo itself. A value that differed from libusb's would give such a code a second meaning,
// so the build stops instead.
static_assert(kUsbErrorIo == int{LIBUSB_ERROR_IO} && kUsbErrorAccess == int{LIBUSB_ERROR_ACCESS} &&
              kUsbErrorNoDevice == int{LIBUSB_ERROR_NO_DEVICE} &&
              kUsbErrorNotFound == int{LIBUSB_ERROR_NOT_FOUND} &&
              kUsbErrorBusy == int{LIBUSB_ERROR_BUSY} &&
              kUsbErrorTimeout == int{LIBUSB_ERROR_TIMEOUT} &&
              kUsbErrorOverflow == int{LIBUSB_ERROR_OVERFLOW} &&
              kUsbErrorPipe == int{LIBUSB_ERROR_PIPE} && kUsbErrorOther == int{LIBUSB_ERROR_OTHER});

namespace {

// Undoes the cast made in getDeviceList; only pointers that came from there may be passed.
libusb_device* dev(Device* d) { return reinterpret_cast<libusb_device*>(d); }
// Undoes the cast made in open.
libusb_device_handle* hnd(Handle* h) { return reinterpret_cast<libusb_device_handle*>(h); }

// libusb takes unsigned time-outs where 0 means "for ever"; ours are always above 0.
unsigned int timeout(int32_t ms) { return ms > 0 ? static_cast<unsigned int>(ms) : 1u; }

}  // namespace

int LibUsbBus::init() { return libusb_init(nullptr); }

void LibUsbBus::exit() { libusb_exit(nullptr); }

int LibUsbBus::getDeviceList(std::vector<Device*>& devices) {
  // Clearing drops no references, so a vector still holding devices must go through freeDeviceList
  // before it is used again. Done first, it also leaves the vector empty when listing fails.
  devices.clear();
  libusb_device** list = nullptr;
  const ssize_t n = libusb_get_device_list(nullptr, &list);
  if (n < 0) return static_cast<int>(n);
  // The list holds one reference per device; they move into the vector, the array goes.
  for (ssize_t i = 0; i < n; ++i) devices.push_back(reinterpret_cast<Device*>(list[i]));
  // The 0 keeps the device references; 1 would drop them and leave the vector with pointers to
  // devices that libusb may already have destroyed.
  libusb_free_device_list(list, 0);
  return static_cast<int>(devices.size());
}

void LibUsbBus::freeDeviceList(std::vector<Device*>& devices) {
  // A device opened from the list stays valid, because libusb's open handle holds a reference of
  // its own.
  for (Device* d : devices) libusb_unref_device(dev(d));
  devices.clear();
}

int LibUsbBus::getDeviceDescriptor(Device* device, DeviceDescriptor& out) {
  libusb_device_descriptor d{};
  const int rc = libusb_get_device_descriptor(dev(device), &d);
  // On failure out keeps the values it had.
  if (rc != 0) return rc;
  out.idVendor = d.idVendor;
  out.idProduct = d.idProduct;
  out.iProduct = d.iProduct;
  out.iSerialNumber = d.iSerialNumber;
  return 0;
}

int LibUsbBus::getPortNumbers(Device* device, uint8_t* ports, int max) {
  return libusb_get_port_numbers(dev(device), ports, max);
}

int LibUsbBus::getMaxPacketSize(Device* device, uint8_t endpoint) {
  // A missing endpoint gives a negative code in place of a size, so the result must be checked
  // before it sizes a buffer.
  return libusb_get_max_packet_size(dev(device), endpoint);
}

int LibUsbBus::open(Device* device, Handle*& out) {
  libusb_device_handle* h = nullptr;
  const int rc = libusb_open(dev(device), &h);
  // Any failure gives a null handle, so the caller is never left with an old one.
  out = rc == 0 ? reinterpret_cast<Handle*>(h) : nullptr;
  return rc;
}

void LibUsbBus::close(Handle* handle) { libusb_close(hnd(handle)); }

int LibUsbBus::getStringDescriptorAscii(Handle* handle, uint8_t index, char* text, int size) {
  return libusb_get_string_descriptor_ascii(hnd(handle), index,
                                            reinterpret_cast<unsigned char*>(text), size);
}

int LibUsbBus::setConfiguration(Handle* handle, int configuration) {
  return libusb_set_configuration(hnd(handle), configuration);
}

int LibUsbBus::resetDevice(Handle* handle) { return libusb_reset_device(hnd(handle)); }

int LibUsbBus::claimInterface(Handle* handle, int number) {
  return libusb_claim_interface(hnd(handle), number);
}

int LibUsbBus::releaseInterface(Handle* handle, int number) {
  return libusb_release_interface(hnd(handle), number);
}

int LibUsbBus::controlTransfer(Handle* handle, uint8_t requestType, uint8_t request, uint16_t value,
                               uint16_t index, uint8_t* data, uint16_t length, int32_t timeoutMs) {
  // A time-out of 0 or less goes out as 1 ms: 0 would wait for ever, and -1 as unsigned would be
  // 4294967295 ms.
  return libusb_control_transfer(hnd(handle), requestType, request, value, index, data, length,
                                 timeout(timeoutMs));
}

int LibUsbBus::bulkTransfer(Handle* handle, uint8_t endpoint, uint8_t* data, int length,
                            int& transferred, int32_t timeoutMs) {
  // Zeroed first so that a call failing before any data moves reports 0 bytes. A time-out can
  // still come with a count above 0.
  transferred = 0;
  return libusb_bulk_transfer(hnd(handle), endpoint, data, length, &transferred,
                              timeout(timeoutMs));
}

}  // namespace ravlink::usb
