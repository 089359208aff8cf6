// The analyser peer as a program, for trying the main program by hand: a fake analyser on
// 127.0.0.1 (TCP only; discovery needs port 30303 on both sides, so it stays with the
// namespace tests). Connect to it as a network device at "127.0.0.1:<port>".
//   ravlink-analyser-peer [--port N] [--serial TEXT] [--version TEXT]
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AnalyserPeer.h"

int main(int argc, char** argv) {
  ravlink_test::AnalyserPeer::Options o;
  o.tcpPort = 8888;
  o.record = false;
  std::string serial, version;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0) {
      o.tcpPort = static_cast<uint16_t>(std::strtoul(argv[i + 1], nullptr, 10));
    } else if (std::strcmp(argv[i], "--serial") == 0) {
      serial = argv[i + 1];
    } else if (std::strcmp(argv[i], "--version") == 0) {
      version = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: %s [--port N] [--serial TEXT] [--version TEXT]\n", argv[0]);
      return 2;
    }
  }
  ravlink_test::AnalyserPeer peer;
  peer.withModel([&](ravlink_test::AnalyserModel& m) {
    if (!serial.empty()) m.setText(1, serial);
    if (!version.empty()) m.setText(2, version);
    m.growWhileRunning = true;
    std::fill(m.spectrum.begin(), m.spectrum.end(), 0u);
    m.liveRaw = m.realRaw = 0;
  });
  // Blocked before the peer's thread starts, so only sigwait below takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  if (!peer.start(o)) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", o.tcpPort);
    return 1;
  }
  std::printf("analyser peer listening on %s (Ctrl+C ends it)\n", peer.address().c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stopSignals, &sig);
  peer.stop();
  return 0;
}
