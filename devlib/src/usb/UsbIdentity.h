#pragma once
// What makes a device on the bus an analyser, and the address it is listed and opened by:
// "usb-" and its port numbers from the root hub down ("usb-1.4.2"). The address names a
// socket of the USB tree, so another analyser in the same port gets the same address.
#include <cstdint>
#include <optional>
#include <string>

#include "usb/UsbBus.h"

namespace ravlink::usb {

inline constexpr uint16_t kVendorId = 0x04D8;
inline constexpr uint16_t kProductId = 0xF85D;
inline constexpr int kMaxPorts = 8;
inline constexpr const char* kAddressPrefix = "usb-";

// The descriptor of an analyser, or nothing for any other device (or an unreadable one).
std::optional<DeviceDescriptor> AnalyserDescriptor(UsbBus& bus, Device* device);

// "usb-" and the numbers joined by "." (count 1 to kMaxPorts).
std::string PortPathAddress(const uint8_t* ports, int count);

// The device's address; nothing when its port numbers cannot be read or there are none.
std::optional<std::string> DeviceAddress(UsbBus& bus, Device* device);

}  // namespace ravlink::usb
