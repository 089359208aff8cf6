#pragma once
// An analyser on the local IPv4 network: the command protocol over one TCP connection.
// After an exchange fails part-way the connection is closed (later calls: ERR_NOT_OPEN),
// so the rest of a late answer is never read as the answer to the next request.
#include <netinet/in.h>

#include "DeviceList.h"
#include "OVDevice.h"
#include "net/TcpChannel.h"
#include "proto/CommandOperations.h"
#include "proto/CommandProtocol.h"

namespace ravlink {

class EthernetDevice final : public OVDevice {
 public:
  static constexpr int32_t kDefaultTimeoutMs = 10000;

  EthernetDevice() { timeoutMs = kDefaultTimeoutMs; }
  ~EthernetDevice() override;

  DeviceType GetDeviceType() const override { return DEV_ETHERNET; }
  // "a.b.c.d" or "a.b.c.d:port" (default port 8888). Closes the search socket first.
  // ERR_ALREADY_OPEN; ERR_CONNECTION_FAILED for a bad address, a refused or timed-out
  // connection, or an analyser that does not answer the first exchanges.
  ResultCode Open(const char* address, int32_t timeoutMs) override;
  ResultCode Close() override;
  ResultCode GetParam(int32_t id, void* buffer, int32_t size) override;
  ResultCode SetParam(int32_t id, const void* value, int32_t size) override;
  ResultCode StartAcquisition() override;
  ResultCode StopAcquisition() override;
  ResultCode GetAcquisitionStatus(int32_t* status) override;
  ResultCode ClearMemory() override;
  ResultCode ClearTime() override;
  ResultCode ClearAll() override;
  ResultCode SetTestMode(int32_t mode, int32_t value) override;
  ResultCode ArmScope() override;
  ResultCode GetScopeStatus(int32_t* status) override;
  ResultCode ReservedOperation(void* unused) override;
  ResultCode ReadSpectrum(uint32_t* counts, int32_t* channels, float* realTime,
                          float* liveTime) override;
  ResultCode ReadListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count,
                            int32_t* extra) override;
  ResultCode ReadScope(int16_t* samples) override;
  ResultCode ReadScopeEx(int16_t* trace1, int16_t* trace2, int16_t* trace3) override;
  ResultCode SaveSettings() override;
  ResultCode RestoreDefaults() override;
  ResultCode SaveDefaults() override;
  ResultCode DirectIO(char* data, int32_t length, int32_t write) override;

  bool IsOpen() const { return channel_.isOpen(); }
  const sockaddr_in& Peer() const { return peer; }

 private:
  // The socket lives in the channel.
  net::TcpChannel channel_;
  sockaddr_in peer{};
  proto::CommandProtocol protocol_{channel_};
  proto::CommandOperations ops_{*this, channel_, protocol_, proto::Transport::Network};
};

// The network search: adds every analyser that answers to the discovery list. A listed
// network entry with the same serial gets the new address; a serial listed for another kind
// is left alone. Failures add nothing. Result as net::discover.
ResultCode FindEthernetDevices(DeviceList& list, int32_t timeoutMs, bool closeAfter);

}  // namespace ravlink
