// One refresh tick of the main window while acquiring 16384 channels: status, spectrum
// read, both plots' data, the ROI under the cursor and the info bar. Goal: median under
// 10 ms, against the simulated analyser and against the analyser peer on loopback (inside
// a private network namespace, entered before any thread starts).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "AnalyserPeer.h"
#include "DeviceParams.h"
#include "NetSandbox.h"
#include "ScriptedMsgBox.h"
#include "TopLevel.h"
#include "Vorn_IO.h"

namespace {

std::string binDir() {
  const char* v = std::getenv("VORN_BIN_DIR");
  return (v && *v) ? v : VORN_BIN_DIR_DEFAULT;
}

// The demo spectrum stretched to 16384 channels (its counts four times over).
std::string writeLongSpectrum(const std::filesystem::path& folder) {
  std::ifstream in(DEMO_SPE);
  std::string line, header;
  std::vector<std::string> counts;
  bool data = false, range = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!data) {
      header += line + "\r\n";
      if (line == "$DATA:") data = true;
      continue;
    }
    if (!range) {
      range = true;
      continue;
    }
    if (!line.empty() && line[0] == '$') break;
    std::istringstream words(line);
    std::string w;
    while (words >> w) counts.push_back(w);
  }
  const auto path = folder / "long.spe";
  std::ofstream out(path, std::ios::binary);
  out << header << " 0 16383\r\n";
  for (int i = 0; i < 16384; ++i) {
    out << ' ' << counts[static_cast<size_t>(i) % counts.size()];
    if (i % 8 == 7) out << "\r\n";
  }
  return path.string();
}

struct Bench {
  Globals g;
  PrefEnvironment env;
  std::unique_ptr<TopLevel> window;
};

// A window connected to the analyser at `address`, acquiring, with one ROI under the cursor.
std::unique_ptr<Bench> connect(const std::string& address, int32_t type,
                               const std::filesystem::path& settings) {
  auto b = std::make_unique<Bench>();
  b->env.programFolder = binDir();
  b->env.settingsFolder = settings.string();
  b->window = std::make_unique<TopLevel>(b->g, b->env);
  b->window->resize(1000, 640);
  b->window->show();
  if (!b->window->ConnectMCA(address, type, false)) return nullptr;
  b->window->tmrRefresh->stop();  // the benchmark drives the ticks
  b->window->mnuMCAStart_Click();
  auto roi = std::make_shared<clsROI>();
  roi->vntID("ROI 1");
  roi->lROILCh(600);
  roi->lROIRCh(700);
  b->window->bAddRoiManual(roi);
  b->window->SetCursor(650);
  return b;
}

std::filesystem::path gFolder;
std::unique_ptr<Vorn_IO> gIO;
ravlink_test::AnalyserPeer gPeer;
bool gPeerUp = false;

void runTicks(benchmark::State& state, Bench* b) {
  if (!b) return state.SkipWithError("the analyser could not be opened");
  for (auto _ : state) {
    b->window->tmrRefresh_Timer();
    if (b->g.gDeviceHandle == 0) return state.SkipWithError("the link was lost");
  }
  int16_t n = 0;
  b->window->mainPlot().get_Npoints(&n);
  state.counters["channels"] = n;
}

void BM_RefreshTickSimulator(benchmark::State& state) {
  static std::unique_ptr<Bench> b = [] {
    const std::string spe = writeLongSpectrum(gFolder);
    ::setenv("OV_SIM_PATH", spe.c_str(), 1);
    std::filesystem::create_directories(gFolder / "sim");
    return connect(spe, DEV_SIMULATOR, gFolder / "sim");
  }();
  runTicks(state, b.get());
}

void BM_RefreshTickPeer(benchmark::State& state) {
  if (!gPeerUp) return state.SkipWithError("no private network for the peer");
  static std::unique_ptr<Bench> b = [] {
    gPeer.withModel([](ravlink_test::AnalyserModel& m) { m.growWhileRunning = true; });
    std::filesystem::create_directories(gFolder / "peer");
    return connect(gPeer.address(), DEV_ETHERNET, gFolder / "peer");
  }();
  runTicks(state, b.get());
}

BENCHMARK(BM_RefreshTickSimulator)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RefreshTickPeer)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  ravlink_test::sandbox::enter();  // before any thread
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  vorn::forms::ScriptedMsgBox boxes;  // nothing may wait for a user
  char tmpl[] = "/tmp/vorn-refresh-bench-XXXXXX";
  if (const char* t = std::getenv("TMPDIR"); t && *t) {
    static std::string s = std::string(t) + "/vorn-refresh-bench-XXXXXX";
    gFolder = ::mkdtemp(s.data()) ? s : "";
  } else {
    gFolder = ::mkdtemp(tmpl) ? tmpl : "";
  }
  gIO = std::make_unique<Vorn_IO>(binDir());
  SetDeviceIO(gIO.get());
  ravlink_test::AnalyserPeer::Options o;
  o.record = false;
  gPeerUp = ravlink_test::sandbox::privateNetwork() && gPeer.start(o);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!gFolder.empty()) std::filesystem::remove_all(gFolder, ec);
  return 0;
}
