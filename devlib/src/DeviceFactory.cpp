/*
 * Turns a device type into a new device object or into the searches for that type, through two
 * separate switches that must agree on the kinds offered. The searches append to one shared list
 * in turn, so with DEV_ALL their order also decides which kind keeps a serial found twice.
 */
#include "DeviceFactory.h"

#include "SimDevice.h"
#include "net/EthernetDevice.h"
#include "usb/LibUSBDevice.h"

namespace ravlink {

namespace {

void SearchUsb(DeviceList& list) { FindUsbDevices(list); }

void SearchNetwork(DeviceList& list, int32_t timeoutMs, bool closeSocket) {
  FindEthernetDevices(list, timeoutMs, closeSocket);
}

void SearchSimulator(DeviceList& list) { FindSimDevices(list); }

}  // namespace

std::unique_ptr<OVDevice> CreateDevice(DeviceType type) {
  switch (type) {
    case DEV_USB:
      return std::make_unique<LibUSBDevice>();
    case DEV_ETHERNET:
      return std::make_unique<EthernetDevice>();
    case DEV_SIMULATOR:
      return std::make_unique<SimDevice>();
    default:  // HID is never offered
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
    // DEV_HID and unknown types leave the list as it is.
    default:
      break;
  }
}

}  // namespace ravlink
