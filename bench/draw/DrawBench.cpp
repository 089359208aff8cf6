// The drawing's speed for a 16384-channel spectrum (whole drawing with text, grid, axes,
// frame and ticks, into a filled canvas): with column compression into 1000 x 600 and
// 1920 x 1080, per channel into 1000 x 600. Goals beside each benchmark.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BenchGoal.h"
#include "Canvas.h"
#include "PlotRenderer.h"

using namespace vistel4;

namespace {

// Position x runs from 0 to just under 1. The background falls from 300 to about 2, the ripple
// adds 0 to 39, and a peak of 4000 stands at x = 0.3, near channel 4915, with a sigma of about 33
// channels. The tall narrow peak gives the drawing long vertical strokes beside a low, noisy
// floor.
std::vector<int32_t> spectrum() {
  std::vector<int32_t> d(16384);
  for (size_t i = 0; i < d.size(); ++i) {
    const double x = double(i) / d.size();
    d[i] = int32_t(300 * std::exp(-5 * x) + 4000 * std::exp(-0.5 * std::pow((x - 0.3) / 0.002, 2)) +
                   double((i * 7919) % 40));
  }
  return d;
}

// Shared body of the five benchmarks below, which differ only in size and in the two flags.
// Spectrum, state and canvas are prepared once outside the loop.
void drawSpectrum(benchmark::State& state, int w, int h, bool fast, bool filled) {
  const std::vector<int32_t> data = spectrum();
  PlotState s;
  s.data = data;
  s.firstPoint = 0;
  // The last point is inclusive, hence 16383 for 16384 channels.
  s.lastPoint = int32_t(data.size()) - 1;
  s.fastDraw = fast;
  s.plotFilled = filled;
  s.showLabels = true;
  s.xLabel = "Energy (keV)";
  s.yLabel = "Counts";
  s.calibration.enable = true;
  s.calibration.slope = 0.2f;
  Canvas cv(w, h);
  for (auto _ : state) {
    // Wipes the previous pass's picture so every drawing starts from an equal canvas; this fill is
    // part of the measured time.
    cv.fillRect(cv.bounds(), 0);
    benchmark::DoNotOptimize(drawPlot(cv, cv.bounds(), s));
  }
}

// The flags are fast, then filled. At 1000 pixels more than 16 channels fall on one column, which
// is where column compression and per-channel drawing differ.
void BM_FastDraw1000x600(benchmark::State& st) { drawSpectrum(st, 1000, 600, true, false); }
void BM_FastDraw1920x1080(benchmark::State& st) { drawSpectrum(st, 1920, 1080, true, false); }
void BM_PerChannel1000x600(benchmark::State& st) { drawSpectrum(st, 1000, 600, false, false); }
void BM_FastDrawFilled1000x600(benchmark::State& st) { drawSpectrum(st, 1000, 600, true, true); }
void BM_PerChannelFilled1000x600(benchmark::State& st) { drawSpectrum(st, 1000, 600, false, true); }

}  // namespace

// Five repetitions, of which only the aggregates such as mean and median are printed, so a single
// disturbed run stands out less.
BENCHMARK(BM_FastDraw1000x600)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
VORN_BENCH_GOAL("BM_FastDraw1000x600", "2 ms");
BENCHMARK(BM_FastDraw1920x1080)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
VORN_BENCH_GOAL("BM_FastDraw1920x1080", "4 ms");
BENCHMARK(BM_PerChannel1000x600)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
VORN_BENCH_GOAL("BM_PerChannel1000x600", "10 ms");
// The two filled variants are measured without a registered goal.
BENCHMARK(BM_FastDrawFilled1000x600)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_PerChannelFilled1000x600)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The platform must be chosen before the application object is constructed, since Qt reads the
// variable then; a value already set by the caller is kept. The object lives until main returns,
// so fonts remain usable throughout the benchmarks.
int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
