// Speed of the nuclear data searches: lGetNucLines for one nuclide over the shipped library
// with a no-op pump, lSearchEnergy of a 10 keV window. Goals beside each benchmark.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "BenchGoal.h"
#include "NuLibWriter.h"
#include "PumpEvents.h"
#include "clsNuclides.h"

namespace {

// A non-empty VORN_BIN_DIR in the environment wins; unset or empty, the compiled-in default folder
// is used.
std::filesystem::path BinDir() {
  const char* v = std::getenv("VORN_BIN_DIR");
  return (v && *v) ? v : VORN_BIN_DIR_DEFAULT;
}

// Data and energy index are taken from the same folder, so the index always belongs to the lines
// it points into.
void Point(vorn::clsNuclides& lib, const std::filesystem::path& dir) {
  lib.szDataFile((dir / "NuLib.dat").string());
  lib.szIndexEnFile((dir / "NuLibE.idx").string());
}

// The hook is set outside the library object and would outlast this function, so it is cleared
// again after the loop.
void BM_GetNucLinesShipped(benchmark::State& state, const char* nuclide) {
  vorn::forms::setPumpEventsHook([] {});
  vorn::clsNuclides lib(BinDir());
  Point(lib, BinDir());
  for (auto _ : state) {
    lib.DeleteAll();
    // Declared inside the loop, so each pass starts from the same limits whatever the call does
    // with its arguments.
    float minInt = 0, minHL = 0, maxHL = 0;
    int32_t n = lib.lGetNucLines(nuclide, 6, minInt, minHL, maxHL);
    // A count of zero or less marks the run as failed; otherwise missing data would show up as a
    // very fast search.
    if (n <= 0) state.SkipWithError("no lines: is the nuclear data built?");
    benchmark::DoNotOptimize(n);
  }
  vorn::forms::setPumpEventsHook({});
}
BENCHMARK_CAPTURE(BM_GetNucLinesShipped, Eu152, "Eu-152")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetNucLinesShipped, Cs137, "Cs-137")->Unit(benchmark::kMillisecond);
VORN_BENCH_GOAL("BM_GetNucLinesShipped", "20 ms");

void BM_SearchEnergyShipped(benchmark::State& state) {
  vorn::forms::setPumpEventsHook([] {});
  vorn::clsNuclides lib(BinDir());
  Point(lib, BinDir());
  for (auto _ : state) {
    lib.DeleteAll();
    // The window 655 to 665 keV lies around the well-known 661.7 keV line of Cs-137, so a usable
    // library should return something.
    float minEn = 655, maxEn = 665, minInt = 0, maxInt = 0, minHL = 0, maxHL = 0;
    int32_t n = lib.lSearchEnergy(minEn, maxEn, 31, minInt, maxInt, minHL, maxHL);
    if (n <= 0) state.SkipWithError("no lines: is the nuclear data built?");
    benchmark::DoNotOptimize(n);
  }
  vorn::forms::setPumpEventsHook({});
}
BENCHMARK(BM_SearchEnergyShipped)->Unit(benchmark::kMicrosecond);
VORN_BENCH_GOAL("BM_SearchEnergyShipped", "1 ms");

// A library of 200000 lines, one per 0.01 keV: the jumps through the index keep a window
// search short wherever the window lies.
void BM_SearchEnergyLarge(benchmark::State& state) {
  // A function-local static: the library is written on the first call only and then shared by the
  // three start energies and by repeated calls of this function, so its building never falls into
  // the timed loop.
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "vorn-bench-nulib";
    std::filesystem::create_directories(d);
    vorn::nucbuild::Nuclide n;
    n.symbol = "Eu";
    n.massNumber = 152;
    n.halfLife = 13.5f;
    // Energies rise from 0.01 keV (i = 1) to 2000 keV (i = 200000).
    for (int i = 1; i <= 200000; ++i)
      n.lines.push_back({'C', static_cast<float>(i) * 0.01f, 0, 1.0f, 0});
    vorn::nucbuild::WriteNuLib({n}, d);
    return d;
  }();
  vorn::forms::setPumpEventsHook([] {});
  vorn::clsNuclides lib(dir);
  Point(lib, dir);
  const float from = static_cast<float>(state.range(0));
  for (auto _ : state) {
    lib.DeleteAll();
    // A window of 0.5 keV at 0.01 keV spacing holds about 50 lines wherever it starts, so times
    // for different starts compare the way to the window, not the size of the result.
    float minEn = from, maxEn = from + 0.5f, minInt = 0, maxInt = 0, minHL = 0, maxHL = 0;
    benchmark::DoNotOptimize(lib.lSearchEnergy(minEn, maxEn, 31, minInt, maxInt, minHL, maxHL));
  }
  vorn::forms::setPumpEventsHook({});
}
// The starts lie near the beginning, the middle and the end of the 2000 keV range.
BENCHMARK(BM_SearchEnergyLarge)->Arg(10)->Arg(1000)->Arg(1990)->Unit(benchmark::kMicrosecond);

}  // namespace
