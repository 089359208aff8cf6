#include "usb/LibUSBDevice.h"

#include "usb/UsbIdentity.h"

namespace ravlink {

namespace {

constexpr int kConfiguration = 1;
constexpr uint8_t kVendorRequestType = 0x40;  // vendor, host to device, recipient device
constexpr uint8_t kVendorRequest = 2;

bool UsablePacketSize(int n) { return n > 0 && n <= usb::kLargestPacketSize; }

}  // namespace

LibUSBDevice::LibUSBDevice(usb::UsbBus& bus)
    : CommandDevice(std::make_unique<usb::UsbChannel>(bus)), bus_(bus) {
  timeoutMs = kDefaultTimeoutMs;
}

LibUSBDevice::~LibUSBDevice() = default;

ResultCode LibUSBDevice::Open(const char* address, int32_t newTimeoutMs) {
  if (IsOpen()) return ERR_ALREADY_OPEN;
  if (bus_.init() != 0) return ERR_CONNECTION_FAILED;
  // 0 keeps the time-out; a negative one would mean "wait for ever" to the USB library.
  if (newTimeoutMs > 0) timeoutMs = newTimeoutMs;
  const ResultCode rc = openAt(address);
  if (rc != ERR_NONE) {
    bus_.exit();
    return rc;
  }
  ReadVersion();
  ReadTimebase();
  // An analyser whose first exchanges broke off has been closed by them (library left).
  return IsOpen() ? ERR_NONE : ERR_CONNECTION_FAILED;
}

ResultCode LibUSBDevice::openAt(const char* address) {
  const std::string wanted = address ? address : "";
  if (wanted.rfind(usb::kAddressPrefix, 0) != 0) return ERR_CONNECTION_FAILED;

  std::vector<usb::Device*> devices;
  bus_.getDeviceList(devices);
  usb::Handle* handle = nullptr;
  int inMax = 0, outMax = 0;
  bool opened = false;
  for (usb::Device* d : devices) {
    if (!usb::AnalyserDescriptor(bus_, d)) continue;
    const auto at = usb::DeviceAddress(bus_, d);
    if (!at || *at != wanted) continue;
    if (bus_.open(d, handle) == 0) {
      opened = true;
      inMax = bus_.getMaxPacketSize(d, usb::kEndpointIn);
      outMax = bus_.getMaxPacketSize(d, usb::kEndpointOut);
    }
    break;
  }
  bus_.freeDeviceList(devices);
  if (!opened) return ERR_CONNECTION_FAILED;

  // Buffers are sized from the packet sizes: a missing endpoint or an absurd size is refused.
  bool ok = UsablePacketSize(inMax) && UsablePacketSize(outMax);
  if (ok) {
    bus_.setConfiguration(handle, 0);
    ok = bus_.setConfiguration(handle, kConfiguration) == 0;
  }
  if (ok) {
    bus_.resetDevice(handle);
    ok = bus_.claimInterface(handle, usb::kInterface) == 0;
  }
  if (!ok) {
    bus_.close(handle);
    return ERR_CONNECTION_FAILED;
  }
  bus_.controlTransfer(handle, kVendorRequestType, kVendorRequest, 0, 0, nullptr, 0, timeoutMs);
  usb().attach(handle, inMax, outMax, timeoutMs);
  return ERR_NONE;
}

ResultCode LibUSBDevice::DirectIO(char* data, int32_t length, int32_t write) {
  if (!IsOpen()) return ERR_NOT_OPEN;
  if (length < 0 || (data == nullptr && length > 0)) return ERR_INVALID_ARGUMENT;
  auto* p = reinterpret_cast<uint8_t*>(data);
  const auto n = static_cast<size_t>(length);
  return write ? usb().writeRaw(p, n) : usb().readRaw(p, n);
}

}  // namespace ravlink
