#include "Clock.h"

#include <chrono>
#include <utility>

namespace ravlink {

namespace {

using Steady = std::chrono::steady_clock;

// Taken while the library's static objects are initialised, i.e. at load.
const Steady::time_point kLoaded = Steady::now();

std::function<int64_t()>& Source() {
  static std::function<int64_t()> source;
  return source;
}

}  // namespace

int64_t NowMs() {
  if (const auto& s = Source()) return s();
  return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - kLoaded).count();
}

void SetClockForTesting(std::function<int64_t()> source) { Source() = std::move(source); }

}  // namespace ravlink
