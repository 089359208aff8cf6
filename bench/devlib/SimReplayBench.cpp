// The simulator's two costs: reading a spectrum file at Open, and the spectrum read that the
// main program repeats every 500 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "SimDevice.h"
#include "SimFile.h"

namespace {

// The file is loaded into memory once; the loop times only turning its text into a record, which
// is reused from pass to pass.
void BM_ReadDemoFile(benchmark::State& state) {
  std::string text;
  if (!ravlink::ReadRegularFile(DEMO_SPE, text)) {
    state.SkipWithError("demo spectrum not found");
    return;
  }
  ravlink::SimRecord record;
  for (auto _ : state) {
    ravlink::ReadSimText(text, record);
    benchmark::DoNotOptimize(record.counts.data());
  }
  // Passes times text length, from which the library reports bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDemoFile);

// The device is opened, set to the record's full channel number and started before timing, so the
// loop measures reads of a running acquisition. The buffer has the same number of channels, so a
// full read fits.
void BM_ReadSpectrumFullRecord(benchmark::State& state) {
  ravlink::SimDevice device;
  device.Open(DEMO_SPE, 0);
  const int32_t channels = ravlink::SimRecord::kChannels;
  device.SetParam(PAR_CHANNELS, &channels, sizeof channels);
  device.StartAcquisition();
  std::vector<uint32_t> counts(ravlink::SimRecord::kChannels);
  int32_t n = 0;
  float real = 0, live = 0;
  for (auto _ : state) {
    device.ReadSpectrum(counts.data(), &n, &real, &live);
    benchmark::DoNotOptimize(counts.data());
  }
}
BENCHMARK(BM_ReadSpectrumFullRecord);

}  // namespace
