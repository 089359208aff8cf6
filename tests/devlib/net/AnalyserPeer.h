#pragma once
// A fake analyser on the wire: the AnalyserModel behind a TCP listener (the command channel)
// and a UDP socket (discovery), served by one thread of the test. Misbehaviour is scripted
// per answer. Sockets are made in the network namespace of the thread that calls start().
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AnalyserModel.h"

namespace ravlink_test {

// How one answer goes wrong. Applies to the next `times` requests of `command` (-1: any).
struct Fault {
  int command = -1;
  int times = 1;                     // -1: every matching request
  std::optional<Bytes> replaceWith;  // these bytes instead of the proper answer
  size_t segment = 0;                // send the answer in pieces of this many bytes
  int gapMs = 0;                     // pause between pieces
  int delayMs = 0;                   // pause before the answer
  long truncateAt = -1;              // send this many bytes, then close the connection
  bool closeInstead = false;         // close the connection without answering
  bool silent = false;               // never answer, keep the connection
  bool closeAfter = false;           // answer, then close the connection
};

// What the UDP side sends back to each discovery request.
struct DiscoveryScript {
  std::vector<Bytes> before;  // datagrams ahead of the reply (junk, odd sizes)
  int replies = 1;            // copies of the proper reply
  int junkCount = 0;          // then this many junk datagrams...
  int junkGapMs = 0;          // ...this far apart
};

class AnalyserPeer {
 public:
  struct Options {
    bool tcp = true;
    bool udp = false;
    uint16_t tcpPort = 0;  // 0: any free port
    uint16_t udpPort = 30303;
    bool record = true;  // keep every request (benchmarks turn it off)
  };

  AnalyserPeer() = default;
  ~AnalyserPeer();
  AnalyserPeer(const AnalyserPeer&) = delete;
  AnalyserPeer& operator=(const AnalyserPeer&) = delete;

  bool start(const Options& o);
  bool start() { return start(Options{}); }
  void stop();

  uint16_t port() const { return port_; }
  std::string address() const;  // "127.0.0.1:<port>"

  template <class F>
  auto withModel(F&& f) {
    std::lock_guard<std::mutex> l(mu_);
    return f(model_);
  }
  void addFault(const Fault& f);
  void setDiscovery(const DiscoveryScript& s);

  std::vector<Bytes> requests() const;  // every complete request, in order
  void clearRequests();
  int discoveryRequests() const { return discoveryRequests_; }
  // Every datagram that reached the UDP side, answered or not, with its sender's port.
  struct Datagram {
    Bytes bytes;
    uint16_t fromPort = 0;
  };
  std::vector<Datagram> datagrams() const;
  int accepted() const { return accepted_; }
  int openConnections() const { return open_; }
  // Waits (bounded) until the peer has seen every connection closed.
  bool waitNoConnections(int timeoutMs) const;

 private:
  struct Conn {
    int fd = -1;
    Bytes in;
  };
  void run();
  void serve(Conn& c);  // answers the complete requests of c; may close it
  bool deliver(Conn& c, const Bytes& answer, const Fault* f);
  bool pause(int ms);  // false when stopping
  bool sendAll(int fd, const uint8_t* p, size_t n);
  void answerDatagram();
  void closeConn(Conn& c);

  mutable std::mutex mu_;
  AnalyserModel model_;
  std::vector<Fault> faults_;
  DiscoveryScript script_;
  std::vector<Bytes> requests_;
  std::vector<Datagram> datagrams_;
  bool record_ = true;

  int listen_ = -1, udp_ = -1, wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::vector<Conn> conns_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> discoveryRequests_{0}, accepted_{0}, open_{0};
};

}  // namespace ravlink_test
