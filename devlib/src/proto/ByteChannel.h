#pragma once
// The seam between the command codec and a transport (TCP stream, USB bulk endpoints).
// The codec runs one exchange at a time: beginExchange, send the request, receive the
// answer piece by piece; every call of one exchange shares the exchange's deadline.
// A packet transport sees the command byte at offset 2 of what it is asked to send (a USB
// SetParam goes out as one whole packet) and starts a new packet at each beginExchange.
#include <cstddef>
#include <cstdint>

namespace ravlink::proto {

class ByteChannel {
 public:
  virtual ~ByteChannel() = default;

  virtual bool isOpen() const = 0;

  // Starts an exchange; its deadline is the device time-out from now.
  virtual void beginExchange() = 0;

  // Sends all n bytes before the deadline. Result: ERR_NONE or ERR_SEND_FAILED.
  virtual int32_t send(const uint8_t* data, size_t n) = 0;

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
  virtual void abandon() = 0;

  // How many payload bytes of a value answer announced as n are there to read. A packet
  // transport cuts n to what its packet holds; a stream takes n as it is.
  virtual size_t valueLength(size_t n) { return n; }

  // Network answers must carry exactly 4 bytes for a 4-byte number and at most 20480 bytes
  // for any value; a packet transport takes the value from one packet without these checks.
  virtual bool strictValueLength() const { return true; }

  // A packet transport fetches a block's data only on request: a refused block is left
  // unread, since none of it arrives unasked. A stream reads past it to stay in step.
  virtual bool pullsBlockData() const { return false; }
};

}  // namespace ravlink::proto
