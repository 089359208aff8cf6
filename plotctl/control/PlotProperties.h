#pragma once
// The plain property members of the plot control (the channel count and range live
// with the buffers, in PlotData), at their automation widths, with the
// values a freshly constructed control holds before the test data and the persisted
// defaults are applied. Flags hold 0 or 1; colours are OLE colours (0x00BBGGRR or a
// system colour 0x80000000 + index).
#include <cstdint>
#include <string>

namespace vistel4 {

struct PlotProperties {
  int16_t Xmin = 0, Xmax = 0;
  float Ymin = 0, Ymax = 0;
  int32_t Yscale = 0;
  int32_t PlotFilled = 0;
  int16_t Ymode = 1;
  int32_t ShowGrid = 1;
  int16_t GraphStyle = 2;
  int32_t ShowAxes = 1, ShowFrame = 1, ShowTicks = 1;
  uint32_t GraphColor = 0x00FF00, GridColor = 0x808080, AxisColor = 0xC0C0C0, LabelColor = 0xFFFFFF;
  int16_t RollMode = 0;
  uint32_t AlarmColor = 0x0000FF;
  int32_t AlarmLevel = 100;
  int32_t ShowAlarm = 0, GridOnTop = 0, CompareMode = 0;
  uint32_t ReferenceColor = 0x808080;
  int32_t FastDraw = 1, ShowROIs = 0;
  uint32_t BackColor = 0;
  std::string XLabel, YLabel;
  int32_t ShowLabels = 0, ShowWaterfall = 0;
  uint32_t CursorColor = 0xC0C0C0;
  int32_t CursorPos = 0;
  int32_t ShowCursor = 0;
  int16_t CursorType = 0;

  // Stock properties.
  int32_t Enabled = 1;
  int16_t BorderStyle = 0;
  int16_t Appearance = 1;  // vb3D
};

}  // namespace vistel4
