#pragma once
// Wall time for the simulated replay: milliseconds on a monotonic clock since the library
// was loaded. Tests put their own source in its place.
#include <cstdint>
#include <functional>

namespace ravlink {

int64_t NowMs();

// An empty function gives back the real clock.
void SetClockForTesting(std::function<int64_t()> source);

}  // namespace ravlink
