#include "usb/UsbBus.h"

#include <atomic>

#include "usb/LibUsbBus.h"

namespace ravlink::usb {

namespace {

LibUsbBus& Real() {
  static LibUsbBus bus;
  return bus;
}

// Read by every USB device and search, from any thread.
std::atomic<UsbBus*>& Current() {
  static std::atomic<UsbBus*> bus{nullptr};
  return bus;
}

}  // namespace

UsbBus& TheUsbBus() {
  UsbBus* bus = Current().load();
  return bus ? *bus : Real();
}

UsbBus* ReplaceUsbBus(UsbBus* bus) {
  UsbBus* previous = Current().exchange(bus == &Real() ? nullptr : bus);
  return previous ? previous : &Real();
}

}  // namespace ravlink::usb
