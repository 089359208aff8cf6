#pragma once
// The one place that knows the device kinds: creating a device by type, and running the
// searches for a type in their fixed order (USB, network, simulator).
#include <cstdint>
#include <memory>

#include "DeviceList.h"
#include "OVDevice.h"

namespace ravlink {

// A new, unopened device of the type; null for a type this library does not offer.
std::unique_ptr<OVDevice> CreateDevice(DeviceType type);

// Runs the searches that type asks for, appending to list; a search's own failure adds
// nothing. timeoutMs is the network receive time-out (0 = 1000); closeSocket says whether
// the network search closes its datagram socket afterwards.
void RunSearches(DeviceList& list, DeviceType type, int32_t timeoutMs, bool closeSocket);

}  // namespace ravlink
