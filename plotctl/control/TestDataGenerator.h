#pragma once
// The source of the synthetic test spectra: integers 0 .. 32767 from a private linear
// congruential generator, so every instance produces the same data on every run.
#include <cstdint>

namespace vistel4 {

class TestDataGenerator {
 public:
  explicit TestDataGenerator(uint32_t seed = 1) : state_(seed) {}
  int next() {
    state_ = state_ * 214013u + 2531011u;
    return int((state_ >> 16) & 0x7FFFu);
  }

 private:
  uint32_t state_;
};

}  // namespace vistel4
