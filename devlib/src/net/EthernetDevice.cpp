#include "net/EthernetDevice.h"

#include "net/Discovery.h"
#include "net/Ipv4.h"

namespace ravlink {

EthernetDevice::EthernetDevice() : CommandDevice(std::make_unique<net::TcpChannel>()) {
  timeoutMs = kDefaultTimeoutMs;
}

EthernetDevice::~EthernetDevice() = default;

ResultCode EthernetDevice::Open(const char* address, int32_t newTimeoutMs) {
  net::closeDiscoverySocket();
  if (IsOpen()) return ERR_ALREADY_OPEN;
  // A negative time-out would expire every exchange at once; it keeps the current one.
  if (newTimeoutMs > 0) timeoutMs = newTimeoutMs;
  const auto addr = net::parseAddress(address);
  if (!addr) return ERR_CONNECTION_FAILED;
  peer = *addr;
  net::Fd fd = net::connectTcp(peer, timeoutMs);
  if (!fd.valid()) return ERR_CONNECTION_FAILED;
  tcp().attach(std::move(fd), timeoutMs);

  ReadVersion();
  ReadTimebase();
  // An analyser that never answered (or whose answers broke off) has no usable channel: a
  // failed exchange has closed it. A malformed but complete answer leaves it open.
  if (!IsOpen()) return ERR_CONNECTION_FAILED;
  return ERR_NONE;
}

ResultCode EthernetDevice::DirectIO(char* data, int32_t length, int32_t write) {
  return protocol().directIO(data, length, write != 0);
}

ResultCode FindEthernetDevices(DeviceList& list, int32_t timeoutMs, bool closeAfter) {
  return net::discover(timeoutMs, closeAfter, [&list](const net::DiscoveredDevice& d) {
    DeviceRecord r;
    r.address = d.address;
    r.name = d.name;
    r.serial = d.serial;
    r.type = DEV_ETHERNET;
    // Only a network entry can be reached at a new network address.
    list.AddOrUpdateAddressOfSameKind(std::move(r));
  });
}

}  // namespace ravlink
