/*
 * Picks out analysers by vendor and product number and builds their address from the port path,
 * both without opening the device. Failures come back as an empty optional.
 */
#include "usb/UsbIdentity.h"

namespace ravlink::usb {

std::optional<DeviceDescriptor> AnalyserDescriptor(UsbBus& bus, Device* device) {
  DeviceDescriptor d;
  if (bus.getDeviceDescriptor(device, d) != 0) return std::nullopt;
  if (d.idVendor != kVendorId || d.idProduct != kProductId) return std::nullopt;
  return d;
}

std::string PortPathAddress(const uint8_t* ports, int count) {
  std::string a = kAddressPrefix;
  for (int i = 0; i < count; ++i) {
    if (i) a += '.';
    a += std::to_string(ports[i]);
  }
  return a;
}

std::optional<std::string> DeviceAddress(UsbBus& bus, Device* device) {
  uint8_t ports[kMaxPorts] = {};
  const int n = bus.getPortNumbers(device, ports, kMaxPorts);
  // Without ports the address would be the bare prefix, the same for every such device.
  if (n <= 0 || n > kMaxPorts) return std::nullopt;
  return PortPathAddress(ports, n);
}

}  // namespace ravlink::usb
