#pragma once
// One deadline per exchange, on the monotonic clock, so a wall-clock jump cannot stretch it.
#include <chrono>
#include <cstdint>

namespace ravlink::proto {

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  Deadline() : end_(Clock::now()) {}
  // A time-out of 0 or below has already expired.
  static Deadline afterMs(int32_t ms) {
    Deadline d;
    d.end_ = Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
    return d;
  }

  // Milliseconds left, rounded up so a poll never wakes just before the end; 0 once expired.
  int remainingMs() const {
    const auto left = end_ - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms);
  }
  bool expired() const { return Clock::now() >= end_; }

 private:
  Clock::time_point end_;
};

}  // namespace ravlink::proto
