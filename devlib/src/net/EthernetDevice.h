#pragma once
// An analyser on the local IPv4 network: the command protocol over one TCP connection.
// After an exchange fails part-way the connection is closed (later calls: ERR_NOT_OPEN),
// so the rest of a late answer is never read as the answer to the next request.
#include <netinet/in.h>

#include "DeviceList.h"
#include "OVDevice.h"
#include "net/TcpChannel.h"
#include "proto/CommandDevice.h"

namespace ravlink {

class EthernetDevice final : public CommandDevice {
 public:
  static constexpr int32_t kDefaultTimeoutMs = 10000;

  EthernetDevice();
  ~EthernetDevice() override;

  DeviceType GetDeviceType() const override { return DEV_ETHERNET; }
  // "a.b.c.d" or "a.b.c.d:port" (default port 8888). Closes the search socket first.
  // ERR_ALREADY_OPEN; ERR_CONNECTION_FAILED for a bad address, a refused or timed-out
  // connection, or an analyser that does not answer the first exchanges.
  ResultCode Open(const char* address, int32_t timeoutMs) override;
  // Raw bytes without framing: all length bytes out, or exactly length bytes in.
  ResultCode DirectIO(char* data, int32_t length, int32_t write) override;

  const sockaddr_in& Peer() const { return peer; }

 private:
  net::TcpChannel& tcp() { return static_cast<net::TcpChannel&>(channel()); }

  sockaddr_in peer{};
};

// The network search: adds every analyser that answers to the discovery list. A listed
// network entry with the same serial gets the new address; a serial listed for another kind
// is left alone. Failures add nothing. Result as net::discover.
ResultCode FindEthernetDevices(DeviceList& list, int32_t timeoutMs, bool closeAfter);

}  // namespace ravlink
