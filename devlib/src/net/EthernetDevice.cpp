#include "net/EthernetDevice.h"

#include "net/Discovery.h"
#include "net/Ipv4.h"

namespace ravlink {

using proto::Command;

EthernetDevice::~EthernetDevice() { channel_.close(); }

ResultCode EthernetDevice::Open(const char* address, int32_t newTimeoutMs) {
  net::closeDiscoverySocket();
  if (channel_.isOpen()) return ERR_ALREADY_OPEN;
  // A negative time-out would expire every exchange at once; it keeps the current one.
  if (newTimeoutMs > 0) timeoutMs = newTimeoutMs;
  const auto addr = net::parseAddress(address);
  if (!addr) return ERR_CONNECTION_FAILED;
  peer = *addr;
  net::Fd fd = net::connectTcp(peer, timeoutMs);
  if (!fd.valid()) return ERR_CONNECTION_FAILED;
  channel_.attach(std::move(fd), timeoutMs);

  ReadVersion();
  ReadTimebase();
  // An analyser that never answered (or whose answers broke off) has no usable channel: a
  // failed exchange has closed it. A malformed but complete answer leaves it open.
  if (!channel_.isOpen()) return ERR_CONNECTION_FAILED;
  return ERR_NONE;
}

ResultCode EthernetDevice::Close() {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  channel_.close();
  return ERR_NONE;
}

ResultCode EthernetDevice::GetParam(int32_t id, void* buffer, int32_t size) {
  return ops_.getParam(id, buffer, size);
}

ResultCode EthernetDevice::SetParam(int32_t id, const void* value, int32_t size) {
  return ops_.setParam(id, value, size);
}

ResultCode EthernetDevice::StartAcquisition() { return ops_.simple(Command::StartAcquisition); }
ResultCode EthernetDevice::StopAcquisition() { return ops_.simple(Command::StopAcquisition); }
ResultCode EthernetDevice::ClearMemory() { return ops_.simple(Command::ClearMemory); }
ResultCode EthernetDevice::ClearTime() { return ops_.simple(Command::ClearTime); }
ResultCode EthernetDevice::ClearAll() { return ops_.simple(Command::ClearAll); }
ResultCode EthernetDevice::ArmScope() { return ops_.simple(Command::ArmScope); }
ResultCode EthernetDevice::SaveSettings() { return ops_.simple(Command::SaveSettings); }
ResultCode EthernetDevice::RestoreDefaults() { return ops_.simple(Command::RestoreDefaults); }
ResultCode EthernetDevice::SaveDefaults() { return ops_.simple(Command::SaveDefaults); }

ResultCode EthernetDevice::SetTestMode(int32_t mode, int32_t value) {
  return ops_.setTestMode(mode, value);
}

ResultCode EthernetDevice::GetAcquisitionStatus(int32_t* status) {
  return ops_.statusWord(Command::GetAcquisitionStatus, status);
}

ResultCode EthernetDevice::GetScopeStatus(int32_t* status) {
  return ops_.statusWord(Command::GetScopeStatus, status);
}

ResultCode EthernetDevice::ReservedOperation(void*) { return ops_.reserved(); }

ResultCode EthernetDevice::ReadSpectrum(uint32_t* counts, int32_t* channels, float* realTime,
                                        float* liveTime) {
  return ops_.readSpectrum(counts, channels, realTime, liveTime);
}

ResultCode EthernetDevice::ReadListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count,
                                          int32_t* extra) {
  return ops_.readListEvents(events, maxEvents, count, extra);
}

ResultCode EthernetDevice::ReadScope(int16_t* samples) {
  return ops_.readScope(samples, nullptr, nullptr);
}

ResultCode EthernetDevice::ReadScopeEx(int16_t* trace1, int16_t* trace2, int16_t* trace3) {
  return ops_.readScope(trace1, trace2, trace3);
}

ResultCode EthernetDevice::DirectIO(char* data, int32_t length, int32_t write) {
  return protocol_.directIO(data, length, write != 0);
}

ResultCode FindEthernetDevices(DeviceList& list, int32_t timeoutMs, bool closeAfter) {
  return net::discover(timeoutMs, closeAfter, [&list](const net::DiscoveredDevice& d) {
    const int32_t at = list.Find(d.serial);
    // Only a network entry can be reached at a new network address.
    if (at >= 0 && list.At(at)->type != DEV_ETHERNET) return;
    DeviceRecord r;
    r.address = d.address;
    r.name = d.name;
    r.serial = d.serial;
    r.type = DEV_ETHERNET;
    list.AddOrUpdateAddress(std::move(r));
  });
}

}  // namespace ravlink
