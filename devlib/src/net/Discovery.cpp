/*
 * Broadcasts a search request and collects the answers on one process-wide UDP socket. discover
 * opens the socket if none is kept, turns the interface rows into targets, sends to each, then
 * hands parsed replies to the callback until the deadline. The socket, its time-out and the
 * interface source share one mutex, which every function exported here except the parser takes.
 */
#include "net/Discovery.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "net/Socket.h"
#include "ravlink/ravlink.h"

namespace ravlink::net {

namespace {

constexpr int32_t kDefaultTimeoutMs = 1000;
constexpr size_t kMaxDatagram = 40960;

// The one search socket of the process, and where the interface table comes from. A search
// holds the lock from start to end; a network Open takes it to close the socket, so it waits
// for a search that is running.
struct SearchSocket {
  std::mutex mutex;
  Fd fd;
  int32_t timeoutMs = -1;
  InterfaceSource source = nullptr;
};

SearchSocket& searchSocket() {
  static SearchSocket s;
  return s;
}

// The caller holds ss.mutex. Locking here as well would be wrong, because std::mutex is not
// recursive and discover closes the socket while it still has the lock.
void closeLocked(SearchSocket& ss) {
  ss.fd.reset();
  ss.timeoutMs = -1;
}

// A text that fills its field has no NUL, so the search is limited to width: 33 name bytes without
// a NUL give 33 characters.
std::string field(const uint8_t* p, size_t width) {
  const void* nul = std::memchr(p, 0, width);
  const size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : width;
  return std::string(reinterpret_cast<const char*>(p), n);
}

int32_t openSearchSocket(SearchSocket& ss, int32_t timeoutMs) {
  Fd s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!s.valid()) return ERR_INVALID_SOCKET;
  const int on = 1;
  ::setsockopt(s.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(kDiscoveryPort);
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(s.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
    return ERR_BIND_FAILED;
  // Only a bound socket is stored. On the earlier returns s closes its own descriptor and ss stays
  // empty, so the next search tries again.
  ss.fd = std::move(s);
  ss.timeoutMs = timeoutMs;
  return ERR_NONE;
}

}  // namespace

bool parseDiscoveryReply(const uint8_t* p, size_t n, std::string& name, std::string& serial) {
  // The length is tested before any byte is read. The layout is 1 + 33 + 41 + 1 = 76 bytes, which
  // puts the name at 1, the serial at 34 and the end mark at 75.
  if (p == nullptr || n != kReplySize || p[0] != 0x02 || p[kReplySize - 1] != 0x03) return false;
  name = field(p + 1, kReplyNameField);
  serial = field(p + 1 + kReplyNameField, kReplySerialField);
  return true;
}

void closeDiscoverySocket() {
  SearchSocket& ss = searchSocket();
  std::lock_guard lock(ss.mutex);
  closeLocked(ss);
}

int32_t discoverySocketTimeoutMs() {
  SearchSocket& ss = searchSocket();
  std::lock_guard lock(ss.mutex);
  return ss.fd.valid() ? ss.timeoutMs : -1;
}

void setInterfaceSource(InterfaceSource source) {
  SearchSocket& ss = searchSocket();
  std::lock_guard lock(ss.mutex);
  ss.source = source;
}

int32_t discover(int32_t timeoutMs, bool closeAfter,
                 const std::function<void(const DiscoveredDevice&)>& found) {
  if (timeoutMs <= 0) timeoutMs = kDefaultTimeoutMs;
  SearchSocket& ss = searchSocket();
  std::lock_guard lock(ss.mutex);
  if (!ss.fd.valid())
    if (int32_t rc = openSearchSocket(ss, timeoutMs); rc != ERR_NONE) return rc;
  const int fd = ss.fd.get();

  std::vector<InterfaceRow> rows;
  const InterfaceSource source = ss.source ? ss.source : readInterfaceTable;
  std::vector<uint32_t> targets;
  if (source(rows)) targets = discoveryTargets(rows);  // an unreadable table: no targets

  uint8_t request[kRequestSize] = {kRequestByte};
  int sent = 0;
  for (uint32_t t : targets) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kDiscoveryPort);
    to.sin_addr.s_addr = htonl(t);
    ssize_t r;
    do {
      r = ::sendto(fd, request, sizeof request, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
                   sizeof to);
    } while (r < 0 && errno == EINTR);
    // A target that cannot be reached is just not counted; the others still get their request.
    if (r == static_cast<ssize_t>(sizeof request)) ++sent;
  }
  // Without targets sent is 0 too, so an unreadable interface table also ends here.
  if (sent == 0) {
    if (closeAfter) closeLocked(ss);
    return ERR_SEND_FAILED;
  }

  // One deadline for the whole search, so a stream of junk cannot keep it going.
  const Deadline deadline = Deadline::afterMs(ss.timeoutMs);
  // Far larger than a reply on purpose: a 76-byte buffer would cut a longer datagram to 76 bytes,
  // and it could then pass the length test.
  std::vector<uint8_t> buf(kMaxDatagram);
  for (;;) {
    const int w = waitFor(fd, POLLIN, deadline);
    // Time-out and wait error both end the loop; the replies already handed over stand and the
    // result is ERR_NONE.
    if (w != 1) break;
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    const ssize_t n = ::recvfrom(fd, buf.data(), buf.size(), MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      // A datagram socket reports an earlier unreachable target here; it ends nothing.
      if (errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH) continue;
      break;
    }
    DiscoveredDevice d;
    if (!parseDiscoveryReply(buf.data(), static_cast<size_t>(n), d.name, d.serial)) continue;
    d.address = dottedAddress(from.sin_addr);
    // Replies are not compared with each other, so a device that answers two of the requests is
    // reported twice.
    found(d);
  }
  if (closeAfter) closeLocked(ss);
  return ERR_NONE;
}

}  // namespace ravlink::net
