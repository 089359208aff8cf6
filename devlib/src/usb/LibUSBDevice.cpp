#include "usb/LibUSBDevice.h"

#include "usb/UsbIdentity.h"

namespace ravlink {

using proto::Command;
using proto::ParamKind;
using proto::Transport;

namespace {

constexpr int kConfiguration = 1;
constexpr uint8_t kVendorRequestType = 0x40;  // vendor, host to device, recipient device
constexpr uint8_t kVendorRequest = 2;

bool UsablePacketSize(int n) { return n > 0 && n <= usb::kLargestPacketSize; }

}  // namespace

ResultCode LibUSBDevice::Open(const char* address, int32_t newTimeoutMs) {
  if (channel_.isOpen()) return ERR_ALREADY_OPEN;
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
  return channel_.isOpen() ? ERR_NONE : ERR_CONNECTION_FAILED;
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
  channel_.attach(handle, inMax, outMax, timeoutMs);
  return ERR_NONE;
}

ResultCode LibUSBDevice::Close() {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  channel_.close();
  return ERR_NONE;
}

ResultCode LibUSBDevice::GetParam(int32_t id, void* buffer, int32_t size) {
  const ResultCode rc = ops_.getParam(id, buffer, size);
  // A number whose bytes the packet does not hold is a short packet, not a short value.
  if (rc == ERR_INVALID_RESPONSE && proto::paramKind(id, Transport::Usb) != ParamKind::Text &&
      channel_.valueWasCut())
    return ERR_RECEIVE_FAILED;
  return rc;
}

ResultCode LibUSBDevice::SetParam(int32_t id, const void* value, int32_t size) {
  return ops_.setParam(id, value, size);
}

ResultCode LibUSBDevice::StartAcquisition() { return ops_.simple(Command::StartAcquisition); }
ResultCode LibUSBDevice::StopAcquisition() { return ops_.simple(Command::StopAcquisition); }
ResultCode LibUSBDevice::ClearMemory() { return ops_.simple(Command::ClearMemory); }
ResultCode LibUSBDevice::ClearTime() { return ops_.simple(Command::ClearTime); }
ResultCode LibUSBDevice::ClearAll() { return ops_.simple(Command::ClearAll); }
ResultCode LibUSBDevice::ArmScope() { return ops_.simple(Command::ArmScope); }
ResultCode LibUSBDevice::SaveSettings() { return ops_.simple(Command::SaveSettings); }
ResultCode LibUSBDevice::RestoreDefaults() { return ops_.simple(Command::RestoreDefaults); }
ResultCode LibUSBDevice::SaveDefaults() { return ops_.simple(Command::SaveDefaults); }

ResultCode LibUSBDevice::SetTestMode(int32_t mode, int32_t value) {
  return ops_.setTestMode(mode, value);
}

ResultCode LibUSBDevice::GetAcquisitionStatus(int32_t* status) {
  return ops_.statusWord(Command::GetAcquisitionStatus, status);
}

ResultCode LibUSBDevice::GetScopeStatus(int32_t* status) {
  return ops_.statusWord(Command::GetScopeStatus, status);
}

ResultCode LibUSBDevice::ReservedOperation(void*) { return ops_.reserved(); }

ResultCode LibUSBDevice::ReadSpectrum(uint32_t* counts, int32_t* channels, float* realTime,
                                      float* liveTime) {
  return ops_.readSpectrum(counts, channels, realTime, liveTime);
}

ResultCode LibUSBDevice::ReadListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count,
                                        int32_t* extra) {
  return ops_.readListEvents(events, maxEvents, count, extra);
}

ResultCode LibUSBDevice::ReadScope(int16_t* samples) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  if (samples == nullptr) return ERR_INVALID_ARGUMENT;
  return ops_.readScope(samples, nullptr, nullptr);
}

ResultCode LibUSBDevice::ReadScopeEx(int16_t* trace1, int16_t* trace2, int16_t* trace3) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  if (trace1 == nullptr) return ERR_INVALID_ARGUMENT;
  return ops_.readScope(trace1, trace2, trace3);
}

ResultCode LibUSBDevice::DirectIO(char* data, int32_t length, int32_t write) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  if (length < 0 || (data == nullptr && length > 0)) return ERR_INVALID_ARGUMENT;
  auto* p = reinterpret_cast<uint8_t*>(data);
  const auto n = static_cast<size_t>(length);
  return write ? channel_.writeRaw(p, n) : channel_.readRaw(p, n);
}

}  // namespace ravlink
