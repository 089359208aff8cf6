/*
 * Owns descriptors and runs non-blocking socket calls against a deadline. sendAll and receiveExact
 * try the call first and enter waitFor only when the kernel has no room or no data; connectTcp
 * uses it to await the end of the handshake. The sockets must be non-blocking, since a blocking
 * call would not notice the deadline.
 */
#include "net/Socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace ravlink::net {

// fd must not be the descriptor already held: it would be closed and then kept.
void Fd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

bool setNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int waitFor(int fd, short events, const Deadline& d) {
  for (;;) {
    pollfd p{fd, events, 0};
    // The remaining time is taken anew each round, so signals cannot lengthen the wait.
    const int r = ::poll(&p, 1, d.remainingMs());
    // A hang-up or error counts as ready, so the caller's next socket call meets the actual cause.
    if (r > 0) return (p.revents & (events | POLLHUP | POLLERR)) ? 1 : -1;
    if (r == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

Fd connectTcp(const sockaddr_in& peer, int32_t timeoutMs) {
  Fd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!s.valid()) return Fd();
  const Deadline d = Deadline::afterMs(timeoutMs);
  int r;
  do {
    r = ::connect(s.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
  } while (r != 0 && errno == EINTR);
  // An interrupted connect goes on in the background and reports EALREADY; wait for it too.
  if (r != 0 && errno != EINPROGRESS && errno != EALREADY) return Fd();
  if (r != 0) {
    if (waitFor(s.get(), POLLOUT, d) != 1) return Fd();
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return Fd();
  }
  return s;
}

bool sendAll(int fd, const uint8_t* data, size_t n, const Deadline& d) {
  while (n > 0) {
    if (d.expired()) return false;
    const ssize_t r = ::send(fd, data, n, MSG_NOSIGNAL);
    if (r > 0) {
      data += r;
      n -= static_cast<size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (waitFor(fd, POLLOUT, d) != 1) return false;
      continue;
    }
    // Part of the data may already have gone out by now; false does not say how much.
    return false;
  }
  return true;
}

bool receiveExact(int fd, uint8_t* data, size_t n, const Deadline& d) {
  // With n of 0 the socket is not touched and the result is true, even past the deadline.
  while (n > 0) {
    if (d.expired()) return false;  // a trickle of bytes must not stretch the exchange
    const ssize_t r = ::recv(fd, data, n, 0);
    if (r > 0) {
      data += r;
      n -= static_cast<size_t>(r);
      continue;
    }
    if (r == 0) return false;  // the analyser closed the connection
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (waitFor(fd, POLLIN, d) != 1) return false;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace ravlink::net
