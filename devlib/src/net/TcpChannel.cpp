/*
 * Runs an exchange's transfers under the deadline that beginExchange set, turning the socket
 * helpers' true or false into result codes.
 */
#include "net/TcpChannel.h"

#include "ravlink/ravlink.h"

namespace ravlink::net {

int32_t TcpChannel::send(const uint8_t* data, size_t n, proto::SendShape) {
  return sendAll(fd_.get(), data, n, deadline_) ? ERR_NONE : ERR_SEND_FAILED;
}

int32_t TcpChannel::receive(uint8_t* data, size_t n) {
  return receiveExact(fd_.get(), data, n, deadline_) ? ERR_NONE : ERR_RECEIVE_FAILED;
}

}  // namespace ravlink::net
