#include "net/EthernetDevice.h"

#include <cstring>

#include "net/Discovery.h"
#include "net/Ipv4.h"

namespace ravlink {

using proto::Command;
using proto::ParamKind;
using proto::Transport;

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
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  if (buffer == nullptr) return ERR_INVALID_ARGUMENT;
  if (!IsParamSupported(id)) return ERR_INVALID_PARAMETER;
  const ParamKind k = proto::paramKind(id, Transport::Network);
  if (k == ParamKind::None) return ERR_INVALID_PARAMETER;
  const auto wireId = static_cast<uint8_t>(id);
  if (k == ParamKind::Time || k == ParamKind::HighVoltage) {
    uint32_t raw = 0;
    const ResultCode rc = protocol_.getParam(wireId, k, &raw, sizeof raw);
    if (rc != ERR_NONE) return rc;
    const float v = k == ParamKind::Time ? SecondsFromRaw(raw) : VoltsFromRaw(raw);
    std::memcpy(buffer, &v, sizeof v);
    return ERR_NONE;
  }
  return protocol_.getParam(wireId, k, buffer, size);
}

ResultCode EthernetDevice::SetParam(int32_t id, const void* value, int32_t size) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  if (value == nullptr) return ERR_INVALID_ARGUMENT;
  if (!IsParamSupported(id)) return ERR_INVALID_PARAMETER;
  switch (proto::writability(id, Transport::Network)) {
    case proto::Writability::ReadOnly:
      return ERR_NOT_SUPPORTED;
    case proto::Writability::Refused:
      return ERR_INVALID_PARAMETER;
    case proto::Writability::Writable:
      break;
  }
  const ParamKind k = proto::paramKind(id, Transport::Network);
  const auto wireId = static_cast<uint8_t>(id);
  if (k == ParamKind::Text) {
    if (size < 0) return ERR_INVALID_ARGUMENT;
    const int32_t n = size < static_cast<int32_t>(proto::kMaxTextSet)
                          ? size
                          : static_cast<int32_t>(proto::kMaxTextSet);
    return protocol_.setParam(wireId, k, value, n);
  }
  if (k == ParamKind::Time || k == ParamKind::HighVoltage) {
    float v;
    std::memcpy(&v, value, sizeof v);
    const uint32_t raw = k == ParamKind::Time ? RawFromSeconds(v) : RawFromVolts(v);
    return protocol_.setParam(wireId, k, &raw, sizeof raw);
  }
  return protocol_.setParam(wireId, k, value, size);
}

ResultCode EthernetDevice::simple(Command c) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  return protocol_.simple(c);
}

ResultCode EthernetDevice::StartAcquisition() { return simple(Command::StartAcquisition); }
ResultCode EthernetDevice::StopAcquisition() { return simple(Command::StopAcquisition); }
ResultCode EthernetDevice::ClearMemory() { return simple(Command::ClearMemory); }
ResultCode EthernetDevice::ClearTime() { return simple(Command::ClearTime); }
ResultCode EthernetDevice::ClearAll() { return simple(Command::ClearAll); }
ResultCode EthernetDevice::ArmScope() { return simple(Command::ArmScope); }
ResultCode EthernetDevice::SaveSettings() { return simple(Command::SaveSettings); }
ResultCode EthernetDevice::RestoreDefaults() { return simple(Command::RestoreDefaults); }
ResultCode EthernetDevice::SaveDefaults() { return simple(Command::SaveDefaults); }

ResultCode EthernetDevice::SetTestMode(int32_t mode, int32_t value) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  return protocol_.setTestMode(mode, value);
}

ResultCode EthernetDevice::GetAcquisitionStatus(int32_t* status) {
  return protocol_.statusWord(Command::GetAcquisitionStatus, status);
}

ResultCode EthernetDevice::GetScopeStatus(int32_t* status) {
  return protocol_.statusWord(Command::GetScopeStatus, status);
}

ResultCode EthernetDevice::ReservedOperation(void*) {
  return channel_.isOpen() ? ERR_NOT_SUPPORTED : ERR_NOT_OPEN;
}

ResultCode EthernetDevice::ReadSpectrum(uint32_t* counts, int32_t* channels, float* realTime,
                                        float* liveTime) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  proto::CommandProtocol::SpectrumOut out;
  out.counts = counts;
  out.channels = channels;
  out.realTime = realTime;
  out.liveTime = liveTime;
  out.seconds = [this](uint32_t raw) { return SecondsFromRaw(raw); };
  return protocol_.readSpectrum(out);
}

ResultCode EthernetDevice::ReadListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count,
                                          int32_t* extra) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  return protocol_.readListEvents(events, maxEvents, count, extra);
}

ResultCode EthernetDevice::ReadScope(int16_t* samples) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  return protocol_.readScope(samples, nullptr, nullptr);
}

ResultCode EthernetDevice::ReadScopeEx(int16_t* trace1, int16_t* trace2, int16_t* trace3) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  return protocol_.readScope(trace1, trace2, trace3);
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
