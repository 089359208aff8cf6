/*
 * Puts the model on real sockets with a single poll loop. run() accepts connections and gathers
 * their bytes, serve() cuts out complete requests and asks the model, and deliver() sends the
 * answer the way a scripted fault wants it. The test thread shares the model, faults, script and
 * records with the loop through mu_, while the connection list belongs to the serving thread until
 * stop() has joined it. A pipe wakes that thread from its waits when the peer stops.
 */
#include "AnalyserPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace ravlink_test {

namespace {
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  // The -1 makes a second close harmless, so stop() can run by hand and again from the destructor.
  fd = -1;
}
}  // namespace

AnalyserPeer::~AnalyserPeer() { stop(); }

std::string AnalyserPeer::address() const { return "127.0.0.1:" + std::to_string(port_); }

bool AnalyserPeer::start(const Options& o) {
  record_ = o.record;
  // stop() writes one byte here and nobody reads it, so the pipe stays readable and each later
  // poll on it returns at once.
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  const int on = 1;
  if (o.tcp) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(o.tcpPort);
    // With discovery on, clients come in from another interface, so loopback alone would not reach
    // them.
    a.sin_addr.s_addr = htonl(o.udp ? INADDR_ANY : INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listen_, 8) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return false;
    // Read back from the socket because a tcpPort of 0 lets the system choose.
    port_ = ntohs(a.sin_port);
  }
  if (o.udp) {
    udp_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(o.udpPort);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (udp_ < 0 || ::bind(udp_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
  }
  // Started last, so the thread finds the descriptors already set. After a false return above,
  // stop() closes whatever was opened.
  thread_ = std::thread([this] { run(); });
  return true;
}

void AnalyserPeer::stop() {
  if (thread_.joinable()) {
    // The flag has to be set before the byte is written, so the woken thread sees it. Only after
    // the join may the connections be closed here, since the thread uses them without a lock.
    stopping_ = true;
    const char c = 1;
    [[maybe_unused]] ssize_t r = ::write(wake_[1], &c, 1);
    thread_.join();
  }
  for (Conn& c : conns_) closeConn(c);
  conns_.clear();
  closeFd(listen_);
  closeFd(udp_);
  closeFd(wake_[0]);
  closeFd(wake_[1]);
}

void AnalyserPeer::addFault(const Fault& f) {
  std::lock_guard<std::mutex> l(mu_);
  faults_.push_back(f);
}

std::vector<AnalyserPeer::Datagram> AnalyserPeer::datagrams() const {
  std::lock_guard<std::mutex> l(mu_);
  return datagrams_;
}

void AnalyserPeer::setDiscovery(const DiscoveryScript& s) {
  std::lock_guard<std::mutex> l(mu_);
  script_ = s;
}

std::vector<Bytes> AnalyserPeer::requests() const {
  std::lock_guard<std::mutex> l(mu_);
  return requests_;
}

void AnalyserPeer::clearRequests() {
  std::lock_guard<std::mutex> l(mu_);
  requests_.clear();
}

bool AnalyserPeer::waitNoConnections(int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (open_ > 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void AnalyserPeer::closeConn(Conn& c) {
  // Counts down only for a descriptor that is still open, so closing twice cannot spoil open_.
  if (c.fd >= 0) --open_;
  closeFd(c.fd);
  c.in.clear();
}

bool AnalyserPeer::pause(int ms) {
  if (ms <= 0) return !stopping_;
  // Waiting on the wake pipe instead of sleeping lets stop() cut a long scripted pause short.
  pollfd p{wake_[0], POLLIN, 0};
  ::poll(&p, 1, ms);
  return !stopping_;
}

bool AnalyserPeer::sendAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0 && !stopping_) {
    // MSG_NOSIGNAL turns a write to a connection the client has closed into an error; otherwise
    // SIGPIPE would end the test process.
    const ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
    if (r > 0) {
      p += r;
      n -= static_cast<size_t>(r);
    } else if (r < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd ps[2] = {{fd, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
      ::poll(ps, 2, 1000);
    } else {
      return false;
    }
  }
  return n == 0;
}

// Returns true to keep the connection and false to have serve() close it. The order of the checks
// ranks the faults: silent wins over closeInstead, and both skip the delay.
bool AnalyserPeer::deliver(Conn& c, const Bytes& answer, const Fault* f) {
  if (f && f->silent) return true;
  if (f && f->closeInstead) return false;
  if (f && !pause(f->delayMs)) return false;
  size_t n = answer.size();
  const bool truncate = f && f->truncateAt >= 0 && static_cast<size_t>(f->truncateAt) < n;
  if (truncate) n = static_cast<size_t>(f->truncateAt);
  // Without a segment size the answer goes out in one piece; 10 bytes with a segment of 4 go as 4,
  // 4 and 2 with two gaps. If n is 0, seg may be 0 too, but the loop does not run.
  const size_t seg = f && f->segment > 0 ? f->segment : n;
  for (size_t at = 0; at < n; at += seg) {
    if (at > 0 && f && !pause(f->gapMs)) return false;
    if (!sendAll(c.fd, answer.data() + at, std::min(seg, n - at))) return false;
  }
  return !truncate && !(f && f->closeAfter);
}

void AnalyserPeer::serve(Conn& c) {
  // One read may bring several requests or part of one. Complete ones are answered in order and
  // the rest waits in c.in for more bytes.
  for (;;) {
    const size_t n = AnalyserModel::requestSize(c.in.data(), c.in.size());
    if (n == 0) return;
    Bytes req(c.in.begin(), c.in.begin() + static_cast<long>(n));
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<long>(n));
    Bytes answer;
    std::optional<Fault> fault;
    {
      // The lock ends before deliver(), so a slow scripted answer does not block the test thread.
      std::lock_guard<std::mutex> l(mu_);
      if (record_) requests_.push_back(req);
      // The model carries out the request even if the fault then replaces or withholds the answer.
      answer = model_.answer(req.data(), req.size());
      for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->command != -1 && it->command != req[2]) continue;
        // Copied, because the entry may be erased on the next line and the list may change once
        // the lock is released. A times of -1 is not counted down and so stays.
        fault = *it;
        if (it->times > 0 && --it->times == 0) faults_.erase(it);
        break;
      }
      if (fault && fault->replaceWith) answer = *fault->replaceWith;
    }
    if (!deliver(c, answer, fault ? &*fault : nullptr)) {
      closeConn(c);
      return;
    }
  }
}

void AnalyserPeer::answerDatagram() {
  uint8_t buf[2048];
  sockaddr_in from{};
  socklen_t len = sizeof from;
  const ssize_t n = ::recvfrom(udp_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
  if (n <= 0) return;
  Bytes reply;
  DiscoveryScript s;
  {
    std::lock_guard<std::mutex> l(mu_);
    datagrams_.push_back({Bytes(buf, buf + n), ntohs(from.sin_port)});
    reply = model_.answerDiscovery(buf, static_cast<size_t>(n));
    s = script_;
  }
  if (reply.empty()) return;
  ++discoveryRequests_;
  auto send = [&](const Bytes& b) {
    ::sendto(udp_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
  };
  for (const Bytes& b : s.before) send(b);
  for (int i = 0; i < s.replies; ++i) send(reply);
  const Bytes junk(76, 0x55);
  // This runs on the serving thread: 400 datagrams 5 ms apart hold up the TCP side for about 2 s,
  // unless stop() ends the pause.
  for (int i = 0; i < s.junkCount && pause(s.junkGapMs); ++i) send(junk);
}

void AnalyserPeer::run() {
  std::vector<pollfd> ps;
  while (!stopping_) {
    ps.clear();
    ps.push_back({wake_[0], POLLIN, 0});
    // poll() skips negative descriptors, so an unused listener or UDP socket keeps its slot and
    // connections start at index 3.
    ps.push_back({listen_, POLLIN, 0});
    ps.push_back({udp_, POLLIN, 0});
    for (const Conn& c : conns_) ps.push_back({c.fd, POLLIN, 0});
    if (::poll(ps.data(), ps.size(), 1000) < 0 && errno != EINTR) break;
    if (stopping_ || (ps[0].revents & POLLIN)) break;
    if (ps[1].revents & POLLIN) {
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        conns_.push_back(Conn{fd, {}});
        ++accepted_;
        ++open_;
      }
    }
    if (ps[2].revents & POLLIN) answerDatagram();
    for (size_t i = 3; i < ps.size(); ++i) {
      // A connection accepted in this round sits at the end of conns_ and has no entry in ps yet,
      // so i - 3 still pairs the two lists; it is read in the next round.
      Conn& c = conns_[i - 3];
      if (!(ps[i].revents & (POLLIN | POLLHUP | POLLERR)) || c.fd < 0) continue;
      uint8_t buf[4096];
      const ssize_t r = ::recv(c.fd, buf, sizeof buf, 0);
      if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) {
        closeConn(c);
        continue;
      }
      if (r > 0) {
        c.in.insert(c.in.end(), buf, buf + r);
        serve(c);
      }
    }
    // Closed connections are removed only after the loop, as erasing inside it would shift the
    // pairing by index.
    std::erase_if(conns_, [](const Conn& c) { return c.fd < 0; });
  }
}

}  // namespace ravlink_test
