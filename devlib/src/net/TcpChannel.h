#pragma once
// The command channel of a network analyser: one TCP connection, non-blocking, every wait
// bounded by the exchange's deadline (the device time-out).
#include "net/Socket.h"
#include "proto/ByteChannel.h"

namespace ravlink::net {

class TcpChannel final : public proto::ByteChannel {
 public:
  TcpChannel() : ByteChannel(proto::kStreamRules) {}

  void attach(Fd fd, int32_t timeoutMs) {
    fd_ = std::move(fd);
    timeoutMs_ = timeoutMs;
  }

  bool isOpen() const override { return fd_.valid(); }
  // Closing is also the one sure way to keep a late rest of an answer out of the next
  // exchange (abandon).
  void close() override { fd_.reset(); }
  void beginExchange() override { deadline_ = Deadline::afterMs(timeoutMs_); }
  // A stream has no packets: the shape changes nothing.
  int32_t send(const uint8_t* data, size_t n, proto::SendShape shape) override;
  int32_t receive(uint8_t* data, size_t n) override;

 private:
  Fd fd_;
  int32_t timeoutMs_ = 0;
  Deadline deadline_;
};

}  // namespace ravlink::net
