// Box-filter finders: a running centre sum T over m channels against a surrounding sum S
// over 2m channels, D = 2T - S, all in single precision.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pikora/internal.h"

namespace pikora {

int32_t RefinePeakPos(int32_t lastIndex, const int32_t* counts, int32_t p) noexcept {
  if (counts == nullptr || p < 0 || p > lastIndex) return p;
  const int64_t lo = std::max<int64_t>(int64_t{p} - 4, 0);
  const int64_t hi = std::min<int64_t>(int64_t{p} + 4, int64_t{lastIndex} - 1);
  int64_t best = p;
  for (int64_t k = lo; k <= hi; ++k) {
    if (counts[k] > counts[best]) best = k;
  }
  // A maximum on the window's edge may belong to the next peak: keep the filter's answer.
  if (best == lo || best == hi) return p;
  return static_cast<int32_t>(best);
}

namespace {

// Whole numbers up to 2^24 are exact in single precision.
constexpr int64_t kExactLimit = int64_t{1} << 24;
// Steps whose responses are worked out before they are tested.
constexpr int64_t kBlock = 512;

// The running sums T(k) over counts[k-h .. k+h] and S(k) over counts[k-m+1 .. k+m], in
// single precision. While the counts are whole numbers from 0 to 2^24 and S stays within
// 2^24 every float sum is exact (each partial sum is bounded by an S), so whole-number
// sums give the very same values at a fraction of the float additions' latency; once that
// no longer holds the float sums take over.
class RunningSums {
 public:
  RunningSums(const int32_t* counts, int64_t m, int64_t h) : y_(counts), m_(m), h_(h) {}

  // S(m) and T(m).
  void start() {
    for (int64_t i = 1; i <= 2 * m_; ++i) {
      exact_ = exact_ && countFits(y_[i]);
      si_ += y_[i];
    }
    for (int64_t i = h_ + 1; i <= 3 * h_ + 1; ++i) ti_ += y_[i];
    exact_ = exact_ && si_ <= kExactLimit;
    if (exact_) {
      s_ = static_cast<float>(si_);
      t_ = static_cast<float>(ti_);
    } else {
      for (int64_t i = 1; i <= 2 * m_; ++i) s_ += static_cast<float>(y_[i]);
      for (int64_t i = h_ + 1; i <= 3 * h_ + 1; ++i) t_ += static_cast<float>(y_[i]);
    }
  }

  float s() const { return s_; }

  // Steps k0 .. k0+n-1: d[i] = D(k0+i) = 2T - S and s[i] = S(k0+i).
  void advance(int64_t k0, int64_t n, float* d, float* s) {
    int64_t i = 0;
    if (exact_) {
      for (; i < n; ++i) {
        const int64_t k = k0 + i;
        // Every count enters S before it enters T or leaves: checking the entering one
        // keeps all of them in range.
        const int64_t sNew = si_ + (int64_t{y_[k + m_]} - y_[k - m_]);
        if (!countFits(y_[k + m_]) || sNew > kExactLimit) {
          exact_ = false;
          s_ = static_cast<float>(si_);
          t_ = static_cast<float>(ti_);
          break;
        }
        si_ = sNew;
        ti_ += int64_t{y_[k + h_]} - y_[k - 1 - h_];
        s[i] = static_cast<float>(si_);
        d[i] = 2.0f * static_cast<float>(ti_) - s[i];
      }
    }
    for (; i < n; ++i) {
      const int64_t k = k0 + i;
      t_ = t_ - static_cast<float>(y_[k - 1 - h_]) + static_cast<float>(y_[k + h_]);
      s_ = s_ - static_cast<float>(y_[k - m_]) + static_cast<float>(y_[k + m_]);
      s[i] = s_;
      d[i] = 2.0f * t_ - s_;
    }
  }

 private:
  static bool countFits(int32_t c) {
    return static_cast<uint32_t>(c) <= static_cast<uint32_t>(kExactLimit);
  }

  const int32_t* y_;
  int64_t m_, h_;
  bool exact_ = true;
  int64_t si_ = 0, ti_ = 0;
  float s_ = 0.0f, t_ = 0.0f;
};

}  // namespace

int32_t BoxFilterPeaks(int32_t lastIndex, const int32_t* counts, float threshold, int32_t width,
                       int32_t* positions, int32_t maxPeaks, bool refine) noexcept {
  if (counts == nullptr || positions == nullptr || maxPeaks < 1) return 0;
  const int64_t m = std::max<int64_t>(2 * (int64_t{width} / 2) + 1, 3);
  const int64_t h = (m - 1) / 2;
  const int64_t last = lastIndex;
  // Not one full step fits: nothing to test, and the start sums would read past the array.
  if (m + 1 > last - m) return 0;

  RunningSums sums(counts, m, h);
  sums.start();
  const float th2 = threshold * threshold;

  // d[j + 2] = D(k0 + j), s[j + 1] = S(k0 + j); the entries before carry the previous
  // block's last ones. Before the first step D(m-1) and D(m) count as 0.
  // The test runs over whole blocks (a fixed trip count the compiler can vectorise); past
  // the last step it sees stale but defined entries and its answers there are not used.
  float d[kBlock + 2] = {};
  float s[kBlock + 1] = {sums.s()};
  bool candidate[kBlock];
  int64_t lastP = 0;
  int32_t written = 0;
  for (int64_t k0 = m + 1; k0 <= last - m; k0 += kBlock) {
    const int64_t n = std::min(kBlock, last - m - k0 + 1);
    sums.advance(k0, n, d + 2, s + 1);
    // At step k the centre c = k - 1 is tested with its neighbours D(c-1) and D(c+1). No
    // short cuts: on noisy data each part alone is a coin toss for the branch predictor.
    for (int64_t j = 0; j < kBlock; ++j) {
      const float dl = d[j], dc = d[j + 1], dr = d[j + 2];
      candidate[j] =
          (dc > 0.0f) & (dl > 0.0f) & (dr > 0.0f) & (dc > dl) & (dc > dr) & (dc * dc > th2 * s[j]);
    }
    for (int64_t j = 0; j < n; ++j) {
      if (j % 8 == 0 && j + 8 <= n) {
        uint64_t eight;  // candidates are rare: skip eight at a time
        std::memcpy(&eight, candidate + j, sizeof eight);
        if (eight == 0) {
          j += 7;
          continue;
        }
      }
      if (!candidate[j]) continue;
      const int64_t p = k0 + j - 2;  // one channel left of the filter's maximum
      if (p <= lastP + 2) continue;
      const auto p32 = static_cast<int32_t>(p);
      positions[written++] = refine ? RefinePeakPos(lastIndex, counts, p32) : p32;
      lastP = p;
      if (written == maxPeaks) return written;
    }
    d[0] = d[n];
    d[1] = d[n + 1];
    s[0] = s[n];
  }
  return written;
}

double MeanAbsStep(int32_t lastIndex, const int32_t* counts) noexcept {
  if (counts == nullptr || lastIndex <= 1) return 0.0;
  int64_t sum = 0;  // exact: 32-bit differences cannot overflow 64 bits here
  for (int64_t k = 1; k <= int64_t{lastIndex} - 1; ++k) {
    sum += std::llabs(int64_t{counts[k]} - int64_t{counts[k - 1]});
  }
  return static_cast<double>(sum) / static_cast<double>(lastIndex);
}

}  // namespace pikora
