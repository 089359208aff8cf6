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

  void feed(const std::vector<uint8_t>& b) { answers.insert(answers.end(), b.begin(), b.end()); }
  size_t unread() const { return answers.size() - readPos; }

  bool isOpen() const override { return open; }
  void beginExchange() override {}
  int32_t send(const uint8_t* d, size_t n) override {
    if (failSend) return ERR_SEND_FAILED;
    sent.insert(sent.end(), d, d + n);
    return ERR_NONE;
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
  void abandon() override { open = false; }
};

}  // namespace ravlink_test
