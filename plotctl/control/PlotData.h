#pragma once
// The counts the plot shows: the data and reference buffers (always the same length),
// the channel count and the drawn range, and the rules by which the automation puts
// fill, resize, clamp and roll them. Each operation says whether the control must be
// repainted; marking the control modified is the caller's business.
#include <cstdint>
#include <vector>

#include "comlite/variant.h"

namespace vistel4 {

class TestDataGenerator;

class PlotData {
 public:
  // More channels than the 16-bit channel count can hold are refused.
  static constexpr int32_t kMaxPoints = 32767;

  int16_t npoints() const { return npoints_; }
  int32_t firstPoint() const { return first_; }
  int32_t lastPoint() const { return last_; }
  bool hasBuffers() const { return !data_.empty(); }
  int32_t bufferCount() const { return int32_t(data_.size()); }
  const std::vector<int32_t>& data() const { return data_; }
  const std::vector<int32_t>& reference() const { return ref_; }

  // Constructor state: Npoints 21, range 0 .. 20, no buffers.
  void reset(int16_t npoints, int32_t first, int32_t last);

  // Takes a directly held array of 32-bit signed or unsigned counts; returns true when
  // counts were taken (repaint). Other types, empty arrays and arrays above kMaxPoints
  // change nothing.
  bool putData(const comlite::VARIANT& v);
  // Takes a directly held array of 32-bit signed counts into the reference; the channel
  // count never changes. Returns true when counts were taken.
  bool putReference(const comlite::VARIANT& v);
  // Resizes both buffers (values of 0 or below become 1), keeping the leading counts.
  void putNpoints(int16_t n);
  void putFirstPoint(int32_t v) { first_ = clampToRange(v); }
  void putLastPoint(int32_t v) { last_ = clampToRange(v); }

  // Rolls by one channel: rollMode 1 to the left (value becomes the last count),
  // 2 to the right (value becomes the first); false (nothing done) otherwise.
  bool pushValue(int32_t value, int16_t rollMode);
  bool clear();           // zeroes the data; false without buffers
  bool clearReference();  // zeroes the reference; false without buffers

  // Synthetic data sets 1 and 2; false (nothing changed) for any other number.
  // Each set also sets the alarm level it comes with.
  bool testDataSet(int16_t which, TestDataGenerator& rng, int32_t* alarmLevel);

 private:
  int32_t clampToRange(int32_t v) const;
  void resizeBuffers(int32_t n);

  int16_t npoints_ = 21;
  int32_t first_ = 0;
  int32_t last_ = 20;
  std::vector<int32_t> data_;
  std::vector<int32_t> ref_;
};

}  // namespace vistel4
