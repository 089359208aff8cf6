#pragma once
// The marks of the vertical axis in each scale mode: grid rows, tick rows with their
// labels, and the row of the alarm line. Pure: the painter draws what this returns.
#include <cstdint>
#include <vector>

namespace vistel4 {

struct VerticalTick {
  int y = 0;
  int64_t value = 0;
};

struct VerticalMarks {
  int alarmRow = 0;
  std::vector<int> gridRows;
  std::vector<VerticalTick> ticks;
};

struct VerticalInputs {
  int16_t ymode = 1;
  int64_t fullScale = 10;  // at least 10
  int32_t alarmLevel = 0;
  int top = 0;  // plot rectangle rows
  int bottom = 0;
  int fontH = 13;
  bool grid = false;   // grid lines wanted
  bool ticks = false;  // tick marks and labels wanted
};

VerticalMarks verticalMarks(const VerticalInputs& in);

}  // namespace vistel4
