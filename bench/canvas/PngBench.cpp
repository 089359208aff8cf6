// Writing a plot-sized picture of 1000 x 600; the goal stands beside the benchmark.
#include <unistd.h>

#include <filesystem>

#include "BenchGoal.h"
#include "BenchMain.h"
#include "Canvas.h"
#include "PngWriter.h"
#include "TextFont.h"

using namespace vistel4;

namespace {

// A picture like a plot: background, frame, grid, a jagged spectrum and labels.
Canvas plotLike(int w, int h) {
  // Painted back to front: each later step draws over the earlier ones, so the background has to
  // come first.
  Canvas c(w, h);
  c.fillRect(c.bounds(), rgb(0, 0, 0));
  c.frameRect(Rect{60, 10, w - 10, h - 40}, Pen::solid(rgb(192, 192, 192)));
  for (int x = 60; x < w - 10; x += 80)
    c.drawLine(x, 10, x, h - 40, Pen::dotted(rgb(128, 128, 128)));
  // A linear congruential generator with a fixed seed gives the same jagged curve on every run, so
  // times stay comparable. Unsigned overflow wraps by definition, and the upper bits are used
  // because the low ones repeat quickly.
  uint32_t r = 1;
  int y0 = h - 41;
  for (int x = 61; x < w - 10; ++x) {
    r = r * 1103515245u + 12345u;
    // For h = 600 the remainder is 0 to 299, so y runs from 559 just above the frame's bottom up
    // to 260.
    const int y1 = h - 41 - int((r >> 16) % unsigned(h / 2));
    c.drawLine(x - 1, y0, x, y1, Pen::solid(rgb(0, 255, 0)));
    y0 = y1;
  }
  TextFont f(20);
  for (int x = 60; x < w - 10; x += 80)
    c.drawText(x, h - 35, QString::number(x), f, rgb(255, 255, 200),
               Canvas::AlignCenter | Canvas::AlignTop);
  return c;
}

void BM_WritePng1000x600(benchmark::State& state) {
  // Drawn once outside the loop; only the writing is timed, over the same file each pass.
  const Canvas c = plotLike(1000, 600);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vorn-bench-" + std::to_string(getpid()) + ".png"))
          .string();
  for (auto _ : state) benchmark::DoNotOptimize(writePng(c.image(), path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WritePng1000x600)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
VORN_BENCH_GOAL("BM_WritePng1000x600", "40 ms");

}  // namespace

VORN_GUI_BENCHMARK_MAIN()
