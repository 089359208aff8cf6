// The USB search: every analyser on the bus that can be opened and names its serial number.
#include <algorithm>
#include <cstring>

#include "usb/LibUSBDevice.h"
#include "usb/UsbIdentity.h"

namespace ravlink {

namespace {

constexpr uint8_t kNameIndex = 4;
constexpr uint8_t kInfo1Index = 5;
constexpr uint8_t kInfo2Index = 6;

// A string descriptor as text (at most 126 characters), or nothing when it cannot be read.
std::optional<std::string> ReadString(usb::UsbBus& bus, usb::Handle* h, uint8_t index) {
  char text[256] = {};
  const int n = bus.getStringDescriptorAscii(h, index, text, sizeof text - 1);
  if (n < 0) return std::nullopt;
  const size_t most = std::min(static_cast<size_t>(n), sizeof text - 1);
  return std::string(text, ::strnlen(text, most));
}

}  // namespace

ResultCode FindUsbDevices(DeviceList& list, usb::UsbBus& bus) {
  if (bus.init() != 0) return ERR_CONNECTION_FAILED;
  std::vector<usb::Device*> devices;
  const int found = bus.getDeviceList(devices);
  for (usb::Device* d : devices) {
    const auto desc = usb::AnalyserDescriptor(bus, d);
    if (!desc) continue;
    const auto address = usb::DeviceAddress(bus, d);
    if (!address) continue;
    usb::Handle* h = nullptr;
    if (bus.open(d, h) != 0) continue;  // no access (udev rule missing) or gone
    const auto serial = ReadString(bus, h, desc->iSerialNumber);
    if (!serial) {
      bus.close(h);
      continue;
    }
    DeviceRecord r;
    r.address = *address;
    r.serial = *serial;
    r.type = DEV_USB;
    auto name = ReadString(bus, h, kNameIndex);
    if (!name) name = ReadString(bus, h, desc->iProduct);
    r.name = name.value_or("");
    r.info1 = ReadString(bus, h, kInfo1Index).value_or("");
    r.info2 = ReadString(bus, h, kInfo2Index).value_or("");
    bus.close(h);
    list.AddUnique(std::move(r));
  }
  bus.freeDeviceList(devices);
  bus.exit();
  return found < 0 ? ERR_CONNECTION_FAILED : ERR_NONE;
}

}  // namespace ravlink
