#pragma once
// A ByteChannel over memory: the answer bytes are given up front, the sent bytes recorded.
#include <algorithm>
#include <cstring>
#include <vector>

#include "proto/ByteChannel.h"
#include "ravlink/ravlink.h"

namespace ravlink_test {

class MemoryChannel final : public ravlink::proto::ByteChannel {
 public:
  std::vector<uint8_t> sent;
  std::vector<uint8_t> answers;  // what the device will send, in order
  size_t readPos = 0;
  bool open = true;
  bool failSend = false;
  std::vector<ravlink::proto::SendShape> shapes;  // of every send, in order

  // Stream rules unless told otherwise.
  explicit MemoryChannel(const ravlink::proto::TransportRules& rules = ravlink::proto::kStreamRules)
      : ByteChannel(rules) {}

  void feed(const std::vector<uint8_t>& b) { answers.insert(answers.end(), b.begin(), b.end()); }
  size_t unread() const { return answers.size() - readPos; }

  bool isOpen() const override { return open; }
  void close() override { open = false; }
  void beginExchange() override {}
  int32_t send(const uint8_t* d, size_t n, ravlink::proto::SendShape shape) override {
    shapes.push_back(shape);
    if (failSend) return ERR_SEND_FAILED;
    sent.insert(sent.end(), d, d + n);
    return ERR_NONE;
  }
  // Under packet rules all the answer bytes given count as one packet.
  size_t pending() const override {
    return rules().packetAnswers ? unread() : ByteChannel::pending();
  }
  int32_t receive(uint8_t* d, size_t n) override {
    if (unread() < n) {
      readPos = answers.size();
      return ERR_RECEIVE_FAILED;
    }
    if (n) std::memcpy(d, answers.data() + readPos, n);
    readPos += n;
    return ERR_NONE;
  }
};

}  // namespace ravlink_test
