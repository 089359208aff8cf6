// All four finders on arbitrary counts and arguments. The array lengths always match what
// is passed (that is the callers' part); everything else is taken from the input, and the
// results must stay within the arrays and the limits the header promises.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pikora/pikora.h"

namespace {

// A cursor over the fuzz input. When too few bytes are left, take returns zero and consumes
// nothing, so short inputs still give a full set of arguments.
struct Reader {
  const uint8_t* data;
  size_t size;
  template <typename T>
  T take() {
    T v{};
    if (size >= sizeof v) {
      // Copied because the input has no guaranteed alignment for T.
      std::memcpy(&v, data, sizeof v);
      data += sizeof v;
      size -= sizeof v;
    }
    return v;
  }
};

// Aborts instead of using assert, so the checks also work in builds with NDEBUG, and the fuzzer
// records the input as a crash.
void require(bool ok) {
  if (!ok) std::abort();
}

// Types run from 0 to 3, including the ones the finder refuses, and counts from -1 to 8, past the
// six stored coefficients. The floats are raw bits, so NaN and infinity occur too. One polynomial
// takes 1 + 1 + 24 + 4 + 1 = 31 bytes.
CalPoly takePoly(Reader& in) {
  CalPoly p{};
  p.type = static_cast<int16_t>(in.take<uint8_t>() % 4);
  p.count = static_cast<int32_t>(in.take<uint8_t>() % 10) - 1;
  for (float& c : p.coef) c = in.take<float>();
  p.fallback = in.take<float>();
  p.useFallback = in.take<uint8_t>() & 1;
  return p;
}

}  // namespace

// The arguments take the first 77 bytes and the rest become the counts. The order of the take
// calls fixes that layout, and RandomDriver.cpp writes its values at the same offsets, so both
// must change together.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const int32_t width = in.take<int32_t>();
  const int32_t threshold = in.take<int32_t>();
  const int32_t maxPeaks = static_cast<int32_t>(in.take<uint8_t>() % 66) - 1;  // -1..64
  const int32_t start = in.take<int16_t>();
  const float realThreshold = in.take<float>();
  const CalPoly energy = takePoly(in);
  const CalPoly widthCal = takePoly(in);
  // Up to three bytes left over at the end are ignored.
  std::vector<int32_t> counts(in.size / 4);
  if (!counts.empty()) std::memcpy(counts.data(), in.data, counts.size() * 4);
  const auto n = static_cast<int32_t>(counts.size());
  const int32_t* y = counts.empty() ? nullptr : counts.data();
  // At least one entry, so the arrays exist even when maxPeaks is 0 or -1 and the finders must
  // write nothing.
  const size_t room = static_cast<size_t>(maxPeaks > 0 ? maxPeaks : 1);

  std::vector<int32_t> pos(room, -1);
  for (auto* finder : {&FindPeaks1, &FindPeaks2}) {
    for (int32_t refine : {0, 1}) {
      // With no counts this passes -1 as the last channel and a null pointer, which has to give 0
      // peaks.
      const int32_t found = finder(n - 1, y, threshold, width, pos.data(), maxPeaks, refine);
      require(found >= 0 && found <= (maxPeaks > 0 ? maxPeaks : 0));
      for (int32_t i = 0; i < found; ++i)
        require(pos[static_cast<size_t>(i)] >= 0 && pos[static_cast<size_t>(i)] < n);
    }
  }

  std::vector<int32_t> widths(counts.size());
  // The remainder keeps the sign of the count, so widths run from -8 to 8; -10 gives -1.
  for (size_t i = 0; i < counts.size(); ++i) widths[i] = counts[i] % 9;  // also 0 and below
  std::vector<float> areas(room);
  // The mixed widths often end the scan early, so a second pass with a constant 2 lets it cover
  // the array.
  for (const auto& w : {widths, std::vector<int32_t>(counts.size(), 2)}) {
    const int32_t found = PikoraTesk(n, y, start, realThreshold, w.empty() ? nullptr : w.data(),
                                     pos.data(), areas.data(), maxPeaks);
    require(found >= 0 && found <= (maxPeaks > 0 ? maxPeaks : 0));
    for (int32_t i = 0; i < found; ++i)
      require(pos[static_cast<size_t>(i)] >= 0 && pos[static_cast<size_t>(i)] < n);
  }

  std::vector<PeakRecord> recs(room);
  // Starts outside the accepted range, so a path that leaves found unset fails the check.
  int32_t found = -1;
  const int32_t status =
      FindPeaks2ndDiff(n, y, recs.data(), maxPeaks, &found, realThreshold, &energy, &widthCal);
  require(found >= 0 && found <= (maxPeaks > 0 ? maxPeaks : 0));
  require(status == PIKORA_OK || status == PIKORA_ERR_ALLOC || status == PIKORA_ERR_CAL_TYPE ||
          status == PIKORA_PEAKS_FULL || status == PIKORA_ERR_SIGMA ||
          status == PIKORA_ERR_THRESHOLD);
  for (int32_t i = 0; i < found; ++i) {
    const float c = recs[static_cast<size_t>(i)].centroid;
    // Centroids are positions from 1 to n, unlike the channel indexes from 0 to n - 1 above.
    require(c >= 1.0f && c <= static_cast<float>(n));
  }
  return 0;
}
