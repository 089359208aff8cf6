/*
 * Moves requests and answers over two bulk endpoints, one packet buffer at a time. An exchange
 * runs beginExchange, send and then receive, which serves its bytes from one fetched packet; a
 * block goes on with receiveBlockData and ends with endBlock. The reading paths share packet_,
 * have_ and pos_, and pos_ never passes have_. attach takes over the handle and one library start,
 * and close gives both back.
 */
#include "usb/UsbChannel.h"

#include <algorithm>
#include <cstring>

#include "proto/Wire.h"
#include "ravlink/ravlink.h"

namespace ravlink::usb {

namespace {
constexpr uint8_t kNextPacket[3] = {1, 0, static_cast<uint8_t>(proto::Command::NextPacket)};
}  // namespace

void UsbChannel::attach(Handle* handle, int inMaxPacket, int outMaxPacket, int32_t timeoutMs) {
  handle_ = handle;
  inMax_ = inMaxPacket;
  outMax_ = outMaxPacket;
  timeoutMs_ = timeoutMs;
  // fetchPacket lets a transfer write up to inMax_ bytes here, so the buffer size and inMax_ must
  // change together.
  packet_.assign(static_cast<size_t>(inMax_), 0);
  beginExchange();
}

void UsbChannel::close() {
  // Makes a second close, such as the destructor's, do nothing, so exit runs once per attach.
  if (!handle_) return;
  bus_.releaseInterface(handle_, kInterface);
  bus_.close(handle_);
  handle_ = nullptr;
  bus_.exit();
}

void UsbChannel::beginExchange() {
  have_ = pos_ = 0;
  fetched_ = inData_ = false;
}

// Sends max(n, padTo) bytes: 3 bytes with padTo 64 go out with 61 zeros behind them, with padTo 0
// as they are. A transfer that succeeds but moves fewer bytes counts as an I/O error.
int UsbChannel::sendOut(const uint8_t* data, size_t n, size_t padTo) {
  out_.assign(std::max(n, padTo), 0);
  if (n) std::memcpy(out_.data(), data, n);
  int moved = 0;
  const int rc = bus_.bulkTransfer(handle_, kEndpointOut, out_.data(),
                                   static_cast<int>(out_.size()), moved, timeoutMs_);
  if (rc != 0) return rc;
  return static_cast<size_t>(moved) == out_.size() ? 0 : kUsbErrorIo;
}

int32_t UsbChannel::send(const uint8_t* data, size_t n, proto::SendShape shape) {
  if (!handle_) return ERR_SEND_FAILED;
  // A request longer than one packet (not one of ours, but the packet size is the device's)
  // ends on a packet border all the same.
  const size_t packet = static_cast<size_t>(outMax_);
  // Rounds up to whole packets. With 64-byte packets, 3 bytes become 64, 65 become 128, and 0
  // still fills one packet.
  const size_t padTo = shape == proto::SendShape::WholePackets
                           ? std::max<size_t>(1, (n + packet - 1) / packet) * packet
                           : 0;
  return sendOut(data, n, padTo) == 0 ? ERR_NONE : ERR_SEND_FAILED;
}

int UsbChannel::fetchPacket() {
  int got = 0;
  const int rc = bus_.bulkTransfer(handle_, kEndpointIn, packet_.data(), inMax_, got, timeoutMs_);
  pos_ = 0;
  if (rc != 0) {
    have_ = 0;
    return rc;
  }
  // Later copies rely on have_, so the reported count is held within 0 and the buffer size.
  have_ = std::min(static_cast<size_t>(std::max(got, 0)), packet_.size());
  return 0;
}

int32_t UsbChannel::receive(uint8_t* data, size_t n) {
  if (!handle_) return ERR_RECEIVE_FAILED;
  if (!fetched_) {
    // Set before the transfer, so a failed fetch is not tried again in the same exchange.
    fetched_ = true;
    if (fetchPacket() != 0) return ERR_RECEIVE_FAILED;
  }
  // All or nothing: a request for more than is left takes no bytes and leaves pos_ where it was.
  if (n > have_ - pos_) return ERR_RECEIVE_FAILED;
  if (n) std::memcpy(data, packet_.data() + pos_, n);
  pos_ += n;
  return ERR_NONE;
}

int32_t UsbChannel::receiveBlockData(uint8_t* data, size_t n) {
  if (!handle_) return ERR_RECEIVE_FAILED;
  if (!inData_) {
    inData_ = true;
    pos_ = have_;  // whatever follows the header in its packet is ignored
  }
  while (n > 0) {
    // Unused bytes stay for the next call: 100 bytes from 64-byte packets take 64 and 36, and the
    // other 28 are served first next time.
    if (pos_ == have_) {
      if (sendOut(kNextPacket, sizeof kNextPacket, 0) != 0) return ERR_SEND_FAILED;
      if (fetchPacket() != 0 || have_ == 0) return ERR_RECEIVE_FAILED;
    }
    const size_t take = std::min(n, have_ - pos_);
    std::memcpy(data, packet_.data() + pos_, take);
    pos_ += take;
    data += take;
    n -= take;
  }
  return ERR_NONE;
}

void UsbChannel::endBlock() {
  if (handle_) sendOut(kNextPacket, sizeof kNextPacket, 0);
  // fetched_ stays set, so once the answer packet has been fetched, receive gets no new one until
  // beginExchange.
  have_ = pos_ = 0;
  inData_ = false;
}

int UsbChannel::writeRaw(const uint8_t* data, size_t n) {
  const size_t packet = static_cast<size_t>(outMax_);
  for (size_t done = 0; done < n;) {
    const size_t piece = std::min(packet, n - done);
    // Each piece is padded by itself: 100 bytes at packet size 64 go out as 64, then 36 with 28
    // zeros.
    if (int rc = sendOut(data + done, piece, packet); rc != 0) return rc;
    done += piece;
  }
  return 0;
}

int UsbChannel::readRaw(uint8_t* data, size_t n) {
  for (size_t done = 0; done < n;) {
    if (int rc = fetchPacket(); rc != 0) return rc;
    if (have_ == 0) return ERR_RECEIVE_FAILED;
    // Bytes beyond the request are dropped: reading 100 from 64-byte packets uses 36 of the
    // second.
    const size_t take = std::min(have_, n - done);
    std::memcpy(data + done, packet_.data(), take);
    done += take;
  }
  have_ = pos_ = 0;
  return 0;
}

}  // namespace ravlink::usb
