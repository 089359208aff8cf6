// Speed goal: "&Open..." of a 16384-channel spectrum file after its dialog (reading, both
// plots, the ROIs of the file, the state changes) in under 5 ms median. Report the median:
//   open_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchGoal.h"
#include "Globals.h"
#include "ScriptedMsgBox.h"
#include "SpectrumFile.h"
#include "TopLevel.h"

namespace {

// The process id keeps two runs at the same time from removing each other's files.
std::filesystem::path benchFolder() {
  return std::filesystem::temp_directory_path() /
         ("vorn-main-bench-" + std::to_string(::getpid()));
}

void BM_OpenFullSpectrum16384(benchmark::State& state) {
  const auto folder = benchFolder();
  std::filesystem::create_directories(folder);
  SpectrumDocument d;
  d.channels = 16384;
  d.calibration = {-0.5, 0.18, 1e-7};
  // The ROIs do not overlap and fit the spectrum: the last, i = 14, spans 14100 to 14180. The
  // third value cycles through 255, 65280 and 16711680.
  for (int i = 0; i < 15; ++i)
    d.rois.push_back({1000 * i + 100, 1000 * i + 180, 255 << (i % 3 * 8), true,
                      "ROI " + std::to_string(i + 1)});
  // No random source, so each run reads the same numbers: i = 1 gives 999.67 + 19, cut to 1018.
  for (size_t i = 0; i < d.counts.size(); ++i)
    d.counts[i] = static_cast<int32_t>(1000.0 * std::exp(-static_cast<double>(i) / 3000.0) +
                                       (i * 7919u) % 50);
  const std::string path = (folder / "bench.spe").string();
  std::string error;
  if (!SpectrumFile::saveFull(path, d, error)) {
    state.SkipWithError(error.c_str());
    return;
  }

  Globals g;
  PrefEnvironment env;
  env.programFolder = VORN_BIN_DIR;
  env.settingsFolder = folder.string();
  vorn::forms::ScriptedMsgBox boxes;
  {
    // Built ahead of the loop to stay out of the timing; the inner scope destroys the window
    // before its settings folder is removed.
    TopLevel window(g, env);
    for (auto _ : state) {
      if (!window.OpenSpectrumFile(path, &error)) {
        state.SkipWithError(error.c_str());
        break;
      }
    }
    // One window opens the file repeatedly, so exactly 15 also shows that ROIs do not pile up
    // between openings.
    if (g.gChannels != 16384 || g.gROIs.size() != 15) state.SkipWithError("not opened whole");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenFullSpectrum16384)->Unit(benchmark::kMillisecond);
VORN_BENCH_GOAL("BM_OpenFullSpectrum16384", "5 ms");

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform when constructed; a value already set is
  // kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
