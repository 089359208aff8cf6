#include "DeviceFactory.h"

#include "SimDevice.h"

namespace ravlink {

namespace {

void SearchUsb(DeviceList&) {}

void SearchNetwork(DeviceList&, int32_t, bool) {}

void SearchSimulator(DeviceList& list) { FindSimDevices(list); }

}  // namespace

std::unique_ptr<OVDevice> CreateDevice(DeviceType type) {
  switch (type) {
    case DEV_SIMULATOR:
      return std::make_unique<SimDevice>();
    default:  // USB and network devices are not built in yet; HID is never offered
      return nullptr;
  }
}

void RunSearches(DeviceList& list, DeviceType type, int32_t timeoutMs, bool closeSocket) {
  switch (type) {
    case DEV_ALL:
      SearchUsb(list);
      SearchNetwork(list, timeoutMs, closeSocket);
      SearchSimulator(list);
      break;
    case DEV_USB:
      SearchUsb(list);
      break;
    case DEV_ETHERNET:
      SearchNetwork(list, timeoutMs, closeSocket);
      break;
    case DEV_SIMULATOR:
      SearchSimulator(list);
      break;
    default:
      break;
  }
}

}  // namespace ravlink
