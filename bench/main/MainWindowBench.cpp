// The main window's speed goals, offscreen: from the window's start to its first paint
// under 0.5 s, and the resident memory with a 16384-channel spectrum on both plots under
// 80 MB. Each goal is a counter; a run over its goal says so in its label.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <string>

#include "AppPaths.h"
#include "Globals.h"
#include "SpectrumFile.h"
#include "TopLevel.h"

namespace {

// Quiet settings: a folder of the run's own, so no Vorn.ini of the build is read.
PrefEnvironment BenchEnvironment() {
  static const std::string folder = [] {
    std::string t = (std::filesystem::temp_directory_path() / "vorn-bench-XXXXXX").string();
    return std::string(::mkdtemp(t.data()) ? t : std::filesystem::temp_directory_path().string());
  }();
  PrefEnvironment env;
  env.programFolder = AppPaths::programFolder();
  env.settingsFolder = folder;
  env.screenWidth = 1280;
  env.screenHeight = 1024;
  return env;
}

class FirstPaint : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// Seconds since this process started (clock-tick resolution).
double SinceProcessStart() {
  std::ifstream f("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i < 22 && rest >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  rest >> startTicks;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return now.tv_sec + now.tv_nsec * 1e-9 - double(startTicks) / double(sysconf(_SC_CLK_TCK));
}

void BM_StartToFirstPaint(benchmark::State& state) {
  static bool first = true;
  double worst = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    Globals g;
    TopLevel w(g, BenchEnvironment());
    FirstPaint paint;
    w.installEventFilter(&paint);
    w.show();
    while (!paint.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double s = t.nsecsElapsed() * 1e-9;
    // The program's own first window: from the process start, libraries and all.
    if (first) {
      state.counters["from_process_start_s"] = SinceProcessStart();
      first = false;
    }
    worst = std::max(worst, s);
    state.SetIterationTime(s);
  }
  state.counters["worst_s"] = worst;
  const double fromStart = state.counters["from_process_start_s"];
  state.SetLabel(std::max(worst, fromStart) < 0.5 ? "goal < 0.5 s met" : "over the 0.5 s goal");
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

long ResidentKiB() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

void BM_ResidentWith16384Channels(benchmark::State& state) {
  SpectrumDocument demo;
  std::string error;
  SpectrumFile::readFullFile(std::string(VORN_SOURCE_DIR) + "/data/demo.spe", demo, error);
  long kib = 0;
  for (auto _ : state) {
    Globals g;
    TopLevel w(g, BenchEnvironment());
    w.resize(1200, 700);
    w.show();
    for (int32_t i = 0; i < 16384; ++i) g.gSpectrum[size_t(i)] = demo.counts[size_t(i / 4)];
    g.gChannels = 16384;
    for (Vistel4Plot* p : {&w.mainPlot(), &w.overviewPlot()}) {
      p->put_Data(std::span<const int32_t>(g.gSpectrum.data(), 16384));
      p->put_Npoints(16384);
      p->put_FirstPoint(0);
      p->put_LastPoint(16383);
    }
    w.mnuViewZoomIn_Click();  // both plots shown and drawn
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    kib = ResidentKiB();
  }
  const double mb = kib / 1024.0;
  state.counters["resident_MB"] = mb;
  state.SetLabel(mb < 80 ? "goal < 80 MB met" : "over the 80 MB goal");
}
BENCHMARK(BM_ResidentWith16384Channels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
