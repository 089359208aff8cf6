// Speed of the core: a 16384-channel full spectrum file written and read, bComputeROI over a
// 200-channel ROI, INI reads. Goals beside each benchmark; scripts/bench.sh reports medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "BenchGoal.h"
#include "CPrivateINI.h"
#include "SpectrumFile.h"
#include "clsROI.h"
#include "fileio/FileIO.h"

namespace {

// A falling background with a small repeatable ripple of 0 to 49: channel 0 holds 1000, channel 1
// holds 1018 (999.67 + 19, cut to an integer). The loop fills the whole counts array, whatever the
// channel number says.
SpectrumDocument fullDocument() {
  SpectrumDocument d;
  d.channels = 16384;
  d.rois = {{100, 200, 255, true, "ROI 1"}, {5000, 5100, 65280, true, "ROI 2"}};
  for (size_t i = 0; i < d.counts.size(); ++i)
    d.counts[i] = static_cast<int32_t>(1000.0 * std::exp(-static_cast<double>(i) / 3000.0) +
                                       (i * 7919u) % 50);
  return d;
}

// The process id keeps simultaneous runs apart. Within one process the benchmarks share this name,
// so each removes its file when done.
std::string benchFile() {
  return (std::filesystem::temp_directory_path() /
          ("vorn-core-bench-" + std::to_string(::getpid()) + ".spe"))
      .string();
}

void BM_SaveFullSpectrum16384(benchmark::State& state) {
  SpectrumDocument d = fullDocument();
  std::string path = benchFile(), error;
  for (auto _ : state)
    if (!SpectrumFile::saveFull(path, d, error)) state.SkipWithError(error.c_str());
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveFullSpectrum16384)->Unit(benchmark::kMillisecond);
VORN_BENCH_GOAL("BM_SaveFullSpectrum16384", "3 ms");

void BM_ReadFullSpectrum16384(benchmark::State& state) {
  std::string path = benchFile(), error;
  // The file is written once, before timing starts; the loop then reads it into the same document
  // again and again.
  SpectrumFile::saveFull(path, fullDocument(), error);
  SpectrumDocument d;
  for (auto _ : state) {
    if (!SpectrumFile::readFullFile(path, d, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(d.counts.data());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadFullSpectrum16384)->Unit(benchmark::kMillisecond);
VORN_BENCH_GOAL("BM_ReadFullSpectrum16384", "3 ms");

// A Gaussian peak of height 5000 at channel 1100.4 with sigma 12 stands on a flat 100 counts. The
// borders 1000 and 1199 are both inside the ROI, which makes 200 channels and leaves about eight
// sigma on either side, so both ends see background only.
void BM_ComputeROI200(benchmark::State& state) {
  SpectrumDocument d;
  for (int i = 0; i < 16385; ++i)
    d.counts[static_cast<size_t>(i)] =
        static_cast<int32_t>(100 + 5000.0 * std::exp(-0.5 * std::pow((i - 1100.4) / 12.0, 2)));
  clsROI roi;
  roi.lROILCh(1000);
  roi.lROIRCh(1199);
  CalibrationCoeffs cal{0, 0.0, 2.5, 0.0};
  int16_t n = 0;
  float a = 0, b = 0, c = 0;
  for (auto _ : state) {
    // Counts and borders stay unchanged between passes; the count and the three floats are handed
    // in again as the previous call left them.
    bool ok = roi.bComputeROI(600.0f, n, d.counts, cal, a, b, c);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_ComputeROI200)->Unit(benchmark::kMicrosecond);
VORN_BENCH_GOAL("BM_ComputeROI200", "5 us");

}  // namespace

namespace {

// A nuclide-library-sized INI file read key by key, as the library readers do.
void BM_INIGetValue5000Lines(benchmark::State& state) {
  std::string path = benchFile() + ".ini";
  {
    // 500 sections of one header and nine keys give the 5000 lines of the benchmark's name.
    std::string text;
    for (int s = 0; s < 500; ++s) {
      text += "[Line" + std::to_string(s) + "]\r\n";
      for (int k = 0; k < 9; ++k)
        text += "Key" + std::to_string(k) + "=value " + std::to_string(k) + "\r\n";
    }
    fileio::replaceFile(path, text);
  }
  // Reads of a file changed in the last two seconds are never served from the cache.
  ::sleep(3);
  // Created after the wait, so the reader first meets the file when it is old enough to be cached.
  CPrivateINI ini;
  ini.INIFile(path);
  int s = 0;
  for (auto _ : state) {
    // Each pass asks the next section, wrapping from 499 to 0, so the time averages over near and
    // far places in the file instead of one favourable spot.
    benchmark::DoNotOptimize(ini.GetValue("Line" + std::to_string(s), "Key5", ""));
    s = (s + 1) % 500;
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_INIGetValue5000Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
