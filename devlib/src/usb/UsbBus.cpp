#include "usb/UsbBus.h"

#include "usb/LibUsbBus.h"

namespace ravlink::usb {

namespace {

LibUsbBus& Real() {
  static LibUsbBus bus;
  return bus;
}

UsbBus*& Current() {
  static UsbBus* bus = nullptr;
  return bus;
}

}  // namespace

UsbBus& TheUsbBus() { return Current() ? *Current() : Real(); }

UsbBus* ReplaceUsbBus(UsbBus* bus) {
  UsbBus* previous = &TheUsbBus();
  Current() = bus == &Real() ? nullptr : bus;
  return previous;
}

}  // namespace ravlink::usb
