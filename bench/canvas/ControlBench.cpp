// The control's speed: SaveToPNG of 1000 x 600 and a put of Data with 16384 counts, both
// through Invoke as a host calls them. Goals beside each benchmark.
#include <unistd.h>

#include <filesystem>

#include "BenchGoal.h"
#include "BenchMain.h"
#include "CVistel4Ctrl.h"
#include "Vistel4Ids.h"

using namespace vistel4;
using namespace comlite;

namespace {

// A property put must name its value argument DISPID_PROPERTYPUT, so one named argument is passed
// for puts and none for methods. The id lives in a local, which is enough because Invoke returns
// before it goes out of scope.
HRESULT invoke(IDispatch* d, DISPID id, WORD flags, VARIANT* args, UINT n, VARIANT* result) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS p{args, (flags & DISPATCH_PROPERTYPUT) ? &named : nullptr, n,
               (flags & DISPATCH_PROPERTYPUT) ? 1u : 0u};
  return d->Invoke(id, GUID_NULL, 0, flags, &p, result, nullptr, nullptr);
}

// Fills a repeatable pattern of counts from 0 to 4999: channel 1 gives 2919, channel 2 gives 838.
// The array stays locked between access and unaccess, so the unaccess has to come before anyone
// frees it.
Variant spectrum(size_t n) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, ULONG(n));
  void* data = nullptr;
  SafeArrayAccessData(psa, &data);
  for (size_t i = 0; i < n; ++i) static_cast<int32_t*>(data)[i] = int32_t((i * 7919) % 5000);
  SafeArrayUnaccessData(psa);
  return Variant::array(psa);
}

void BM_SaveToPNG1000x600(benchmark::State& state) {
  auto ctrl = CVistel4Ctrl::make();
  Variant data = spectrum(16384);
  // The spectrum is put once before timing, so the loop measures only the picture.
  invoke(ctrl.get(), DISPID_Data, DISPATCH_PROPERTYPUT, &data, 1, nullptr);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vorn-bench-" + std::to_string(getpid()) + ".png"))
          .string();
  // rgvarg is last argument first: height, width, file name.
  VARIANT args[3];
  // Detached values have no destructor behind them. The two integers own nothing, but the text
  // does, hence the VariantClear after the loop.
  args[0] = Variant::i4(600).detach();
  args[1] = Variant::i4(1000).detach();
  args[2] = Variant::text(path).detach();
  for (auto _ : state) {
    Variant r;
    invoke(ctrl.get(), DISPID_SaveToPNG, DISPATCH_METHOD, args, 3, &r);
    // The method reports its outcome in the returned value, where anything but 0 counts as
    // failure.
    if (r.lVal != 0) state.SkipWithError("SaveToPNG failed");
  }
  VariantClear(&args[2]);
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveToPNG1000x600)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
VORN_BENCH_GOAL("BM_SaveToPNG1000x600", "40 ms");

// The same array is put on every pass, so building it is not timed.
void BM_PutData16384(benchmark::State& state) {
  auto ctrl = CVistel4Ctrl::make();
  Variant data = spectrum(16384);
  for (auto _ : state) invoke(ctrl.get(), DISPID_Data, DISPATCH_PROPERTYPUT, &data, 1, nullptr);
}
BENCHMARK(BM_PutData16384)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
VORN_BENCH_GOAL("BM_PutData16384", "50 us");

}  // namespace

VORN_GUI_BENCHMARK_MAIN()
