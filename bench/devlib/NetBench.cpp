// ReadSpectrum of 16384 channels from the analyser peer over loopback, alone and after a
// status poll (the main program's refresh tick). Runs inside a private network namespace;
// where that is refused it says so and measures nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "AnalyserPeer.h"
#include "NetSandbox.h"
#include "ravlink/ravlink.h"

namespace {

// Owns the peer and one open connection to it. The destructor's body runs before the members are
// destroyed, so the device is closed while the peer still exists; a handle of 0 means there is
// nothing to close.
struct Connected {
  ravlink_test::AnalyserPeer peer;
  DeviceHandle handle = 0;
  bool ok = false;
  Connected() {
    ravlink_test::AnalyserPeer::Options o;
    o.record = false;
    // The address is asked for only once the peer has started, and ok is true only if the
    // connection was opened too.
    ok = peer.start(o) &&
         OpenDeviceEx(peer.address().c_str(), DEV_ETHERNET, &handle, 2000) == ERR_NONE;
  }
  ~Connected() {
    if (handle) CloseDevice(handle);
  }
};

void BM_ReadSpectrum16k(benchmark::State& state) {
  Connected c;
  if (!c.ok) return state.SkipWithError("peer not reachable");
  // Sized for all 16384 channels before the loop, so no allocation is timed.
  std::vector<uint32_t> counts(16384);
  int32_t channels = 0;
  float real = 0, live = 0;
  for (auto _ : state) {
    if (ReadSpectrum(c.handle, counts.data(), &channels, &real, &live) != ERR_NONE)
      return state.SkipWithError("ReadSpectrum failed");
    benchmark::DoNotOptimize(counts.data());
  }
}
// Wall-clock time, because a network exchange is largely waiting, which CPU time would leave out.
BENCHMARK(BM_ReadSpectrum16k)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Two exchanges per pass over one connection. Comparing with the plain read above shows what the
// status poll adds. The real and live times are not asked for here.
void BM_StatusThenSpectrum16k(benchmark::State& state) {
  Connected c;
  if (!c.ok) return state.SkipWithError("peer not reachable");
  std::vector<uint32_t> counts(16384);
  int32_t channels = 0, status = 0;
  for (auto _ : state) {
    if (GetAcquisitionStatus(c.handle, &status) != ERR_NONE ||
        ReadSpectrum(c.handle, counts.data(), &channels, nullptr, nullptr) != ERR_NONE)
      return state.SkipWithError("exchange failed");
    benchmark::DoNotOptimize(counts.data());
  }
}
BENCHMARK(BM_StatusThenSpectrum16k)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  ravlink_test::sandbox::enter();  // before any thread
  // Exits with 0, so a machine that refuses the namespace counts as skipped and not as failed.
  if (!ravlink_test::sandbox::privateNetwork()) {
    std::printf("skipped: no private network namespace (%s)\n",
                ravlink_test::sandbox::why().c_str());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
