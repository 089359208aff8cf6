#pragma once
// The seam between the command codec and a transport (TCP stream, USB bulk endpoints).
// The codec runs one exchange at a time: beginExchange, send the request, receive the
// answer piece by piece; every call of one exchange shares the exchange's deadline.
// What the transport needs of the codec is fixed once, in its rules, when the channel is
// made; the codec reads the rules and never looks at a transport's kind per exchange.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "proto/Wire.h"

namespace ravlink::proto {

struct TransportRules {
  // Which parameter table applies (ids offered, writable ids).
  Transport params = Transport::Network;
  // Every answer is one packet: a value is what its packet holds (no 20480-byte limit, no
  // exact 4-byte length for numbers), a block's data comes one packet per request, so a
  // refused block is left unread; a stream must read past it to stay in step.
  bool packetAnswers = false;
  // A SetParam request goes out as whole packets, padded with zero bytes.
  bool wholePacketParamWrites = false;
  // ReadScope and ReadScopeEx refuse a null first trace before anything is sent; a stream
  // receives and drops the samples instead.
  bool traceNeedsArray = false;
};

inline constexpr TransportRules kStreamRules{Transport::Network, false, false, false};
inline constexpr TransportRules kPacketRules{Transport::Usb, true, true, true};

// How send puts a request on the transport.
enum class SendShape { AsIs, WholePackets };

class ByteChannel {
 public:
  explicit ByteChannel(const TransportRules& rules) : rules_(rules) {}
  virtual ~ByteChannel() = default;
  ByteChannel(const ByteChannel&) = delete;
  ByteChannel& operator=(const ByteChannel&) = delete;

  const TransportRules& rules() const { return rules_; }

  virtual bool isOpen() const = 0;
  // Ends the connection; nothing when closed.
  virtual void close() = 0;

  // Starts an exchange; its deadline is the device time-out from now.
  virtual void beginExchange() = 0;

  // Sends all n bytes before the deadline; WholePackets pads a packet transport's transfer
  // to whole packets (a stream has none). Result: ERR_NONE or ERR_SEND_FAILED.
  virtual int32_t send(const uint8_t* data, size_t n, SendShape shape = SendShape::AsIs) = 0;

  // Receives exactly n answer bytes before the deadline, however the transport cuts them.
  // Result: ERR_NONE, or ERR_RECEIVE_FAILED on time-out, error or a peer that closed.
  virtual int32_t receive(uint8_t* data, size_t n) = 0;

  // Receives n bytes of a block's data area. A packet transport fetches them one packet at a
  // time; a stream reads them like any other answer bytes.
  virtual int32_t receiveBlockData(uint8_t* data, size_t n) { return receive(data, n); }

  // The data area of a block has been read whole.
  virtual void endBlock() {}

  // An exchange failed part-way: the rest of its answer may still arrive, so nothing read
  // later could be trusted. The channel is closed; later operations report ERR_NOT_OPEN.
  virtual void abandon() { close(); }

  // Bytes of the current answer packet not yet received; a stream has no packets.
  virtual size_t pending() const { return std::numeric_limits<size_t>::max(); }

 private:
  const TransportRules rules_;
};

}  // namespace ravlink::proto
