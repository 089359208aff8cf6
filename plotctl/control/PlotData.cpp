/*
 * Holds the counts behind the plot and applies the rules for filling, resizing, clamping and
 * rolling them. Incoming arrays pass through a small scoped accessor that checks their form and
 * keeps them locked while the counts are copied. Resizing goes through one helper, so the data and
 * reference buffers keep equal lengths. No buffers exist after a reset; a put or a test data set
 * creates both, and until then rolling and clearing return false.
 */
#include "PlotData.h"

#include <algorithm>
#include <cstring>

#include "TestDataGenerator.h"

namespace vistel4 {

using namespace comlite;

namespace {

// The counts of a directly held one-dimensional array of 32-bit elements whose variant
// type is one of `accepted`, accessed (locked) until release(); empty when refused.
class ArrayCounts {
 public:
  // The type must match exactly, so an array passed by reference is refused too. Each early return
  // leaves psa_ null, which makes usable() false.
  ArrayCounts(const VARIANT& v, bool acceptUnsigned) {
    const VARTYPE vt = v.vt;
    if (vt != (VT_ARRAY | VT_I4) && !(acceptUnsigned && vt == (VT_ARRAY | VT_UI4))) return;
    SAFEARRAY* psa = v.parray;
    if (!psa || psa->cDims != 1 || psa->cbElements != 4) return;
    void* p = nullptr;
    if (FAILED(SafeArrayAccessData(psa, &p))) return;
    // Set only once the access has succeeded, so the destructor releases just the locks taken
    // here.
    psa_ = psa;
    data_ = static_cast<const int32_t*>(p);
    count_ = psa->rgsabound[0].cElements;
  }
  ~ArrayCounts() {
    if (psa_) SafeArrayUnaccessData(psa_);
  }
  // A copy would release the same array access twice.
  ArrayCounts(const ArrayCounts&) = delete;
  ArrayCounts& operator=(const ArrayCounts&) = delete;

  // Usable: accessed, not empty, within the channel limit, with data behind it.
  bool usable() const {
    return psa_ && count_ > 0 && count_ <= ULONG(PlotData::kMaxPoints) && data_;
  }
  int32_t count() const { return int32_t(count_); }
  const int32_t* data() const { return data_; }

 private:
  SAFEARRAY* psa_ = nullptr;
  const int32_t* data_ = nullptr;
  ULONG count_ = 0;
};

}  // namespace

void PlotData::reset(int16_t npoints, int32_t first, int32_t last) {
  npoints_ = npoints;
  first_ = first;
  last_ = last;
  data_.clear();
  ref_.clear();
}

// With 21 channels, -5 becomes 0 and 30 becomes 20.
int32_t PlotData::clampToRange(int32_t v) const {
  if (v < 0) return 0;
  if (v > int32_t(npoints_) - 1) return int32_t(npoints_) - 1;
  return v;
}

void PlotData::resizeBuffers(int32_t n) {
  // Fresh buffers keeping the leading counts; the rest are zero.
  std::vector<int32_t> d(size_t(n), 0), r(size_t(n), 0);
  std::copy_n(data_.begin(), std::min<size_t>(data_.size(), d.size()), d.begin());
  std::copy_n(ref_.begin(), std::min<size_t>(ref_.size(), r.size()), r.begin());
  data_.swap(d);
  ref_.swap(r);
}

bool PlotData::putData(const VARIANT& v) {
  ArrayCounts a(v, true);
  if (!a.usable()) return false;
  const int32_t n = a.count();
  // The buffer length is compared as well because after a reset the channel count can already
  // equal n while no buffers exist.
  if (n != npoints_ || bufferCount() != n) {
    npoints_ = int16_t(n);
    resizeBuffers(n);
  }
  // Unsigned counts are taken bit for bit.
  std::memcpy(data_.data(), a.data(), sizeof(int32_t) * size_t(n));
  // The drawn range only shrinks here: with 0 .. 20 shown, 10 new counts give 0 .. 9, and a longer
  // array leaves the range as it is.
  if (first_ >= npoints_) first_ = npoints_ - 1;
  if (last_ >= npoints_) last_ = npoints_ - 1;
  return true;
}

bool PlotData::putReference(const VARIANT& v) {
  ArrayCounts a(v, false);
  if (!a.usable()) return false;
  if (bufferCount() != npoints_) resizeBuffers(npoints_);
  // Surplus counts are dropped, and a shorter array leaves the tail alone: 10 counts into 21
  // channels keep channels 10 .. 20 of the old reference.
  const size_t n = std::min<size_t>(size_t(npoints_), size_t(a.count()));
  std::memcpy(ref_.data(), a.data(), sizeof(int32_t) * n);
  return true;
}

void PlotData::putNpoints(int16_t n) {
  npoints_ = n <= 0 ? int16_t(1) : n;
  resizeBuffers(npoints_);
  if (first_ > npoints_ - 1) first_ = npoints_ - 1;
  if (last_ > npoints_ - 1) last_ = npoints_ - 1;
}

bool PlotData::pushValue(int32_t value, int16_t rollMode) {
  if (data_.empty()) return false;
  const size_t n = std::min(data_.size(), size_t(npoints_));
  if (rollMode == 1) {
    std::copy(data_.begin() + 1, data_.begin() + n, data_.begin());
    data_[n - 1] = value;
    return true;
  }
  if (rollMode == 2) {
    // Source and target overlap, so the copy must run from the end; a forward copy would spread
    // the first count over the whole buffer.
    std::copy_backward(data_.begin(), data_.begin() + n - 1, data_.begin() + n);
    data_[0] = value;
    return true;
  }
  return false;
}

bool PlotData::clear() {
  if (data_.empty()) return false;
  std::fill(data_.begin(), data_.end(), 0);
  return true;
}

bool PlotData::clearReference() {
  if (ref_.empty()) return false;
  std::fill_n(ref_.begin(), std::min(ref_.size(), size_t(npoints_)), 0);
  return true;
}

namespace {

int uniformChannel(TestDataGenerator& g, int channels) {
  return int(g.next() / 32768.0 * channels);
}
// Sums several small draws so that counts pile up mid-range. For draws of 0 .. 32767, base 60 with
// 3 terms of width 5 gives channels 60 .. 72, densest around 66.
int peakChannel(TestDataGenerator& g, int base, int terms, int width) {
  int s = 0;
  for (int k = 0; k < terms; ++k) s += int(g.next() / 32768.0 * width);
  return base + s;
}
// A flat background of 1000 counts and two peaks at channels 60 and 180.
void fillSet2(std::vector<int32_t>& b, TestDataGenerator& g, int peak1Count, int peak2Count) {
  for (int i = 0; i < 1000; ++i) ++b[size_t(uniformChannel(g, 256))];
  for (int i = 0; i < peak1Count; ++i) ++b[size_t(peakChannel(g, 60, 3, 5))];
  for (int i = 0; i < peak2Count; ++i) ++b[size_t(peakChannel(g, 180, 4, 6))];
}

}  // namespace

bool PlotData::testDataSet(int16_t which, TestDataGenerator& rng, int32_t* alarmLevel) {
  if (which == 1) {
    npoints_ = 21;
    first_ = 0;
    last_ = 20;
    *alarmLevel = 100;
    ref_.assign(21, 0);
    data_.assign(21, 0);
    // The reference is a plain ramp from 10 to 30; the data follow it with a random offset, cut
    // towards zero to -1, 0 or 1 for draws of 0 .. 32767.
    for (int i = 0; i <= 20; ++i) ref_[size_t(i)] = i + 10;
    for (int j = 0; j <= 20; ++j)
      data_[size_t(j)] = j + 10 - int32_t((rng.next() / 32768.0 - 0.5) * 3);
    return true;
  }
  if (which == 2) {
    npoints_ = 256;
    first_ = 0;
    last_ = 255;
    *alarmLevel = 200;
    ref_.assign(256, 0);
    data_.assign(256, 0);
    // The reference takes its draws first (1000 + 2000 * 3 + 500 * 4 = 9000), so swapping these
    // two calls would change both sets for the same generator state.
    fillSet2(ref_, rng, 2000, 500);
    fillSet2(data_, rng, 1000, 800);
    return true;
  }
  return false;
}

}  // namespace vistel4
