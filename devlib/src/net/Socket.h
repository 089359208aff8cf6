#pragma once
// The few POSIX socket calls the network device and the search need, with EINTR retried,
// MSG_NOSIGNAL on every send (a closed peer must never raise SIGPIPE) and every wait bounded
// by a deadline.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "proto/Deadline.h"

namespace ravlink::net {

using proto::Deadline;

// Owns one file descriptor; -1 means none.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int f = fd_;
    fd_ = -1;
    return f;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

bool setNonBlocking(int fd);

// Waits until fd reports one of events or the deadline passes. 1 ready, 0 time-out, -1 error.
int waitFor(int fd, short events, const Deadline& d);

// Connects a new non-blocking TCP socket to peer within timeoutMs. The connection stands
// only when the socket becomes writable and SO_ERROR reports no error (a refused connection
// also shows as writable). Returns an invalid Fd on any failure.
Fd connectTcp(const sockaddr_in& peer, int32_t timeoutMs);

// Sends all n bytes on a non-blocking stream socket before the deadline.
bool sendAll(int fd, const uint8_t* data, size_t n, const Deadline& d);

// Receives exactly n bytes from a non-blocking stream socket before the deadline, however many
// segments they come in. False on time-out, error or a peer that closed the connection.
bool receiveExact(int fd, uint8_t* data, size_t n, const Deadline& d);

}  // namespace ravlink::net
