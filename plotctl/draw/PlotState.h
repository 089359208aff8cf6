#pragma once
// Everything one drawing of the plot reads, as plain values: the control fills it from
// its properties, buffers and sub-objects just before it draws. Colours are already
// translated (0x00BBGGRR). The count spans point into the owner's buffers and must stay
// valid for the drawing.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "CanvasTypes.h"

namespace vistel4 {

enum ScaleMode : int16_t { kLogScale = 0, kLinScale = 1, kSqrtScale = 2 };
enum GraphKind : int16_t { kPlotPoints = 1, kPlotLines = 2, kPlotHistogram = 3 };
enum CursorShape : int16_t { kCursorLine = 0, kCursorShort = 1 };

struct RoiItem {
  std::string label;  // UTF-8
  ColorRef color = 0;
  bool visible = false;
  int32_t firstChannel = 0;
  int32_t lastChannel = 1;
};

struct CalibrationState {
  bool present = true;  // the control has its calibration object
  bool enable = false;
  float offset = 0.0f;
  float slope = 1.0f;
  float quadratic = 0.0f;
  bool active() const { return present && enable; }
  // Energy of a channel, in the order the axis and the cursor label compute it.
  double energy(double ch) const {
    return ch * (ch * double(quadratic) + double(slope)) + double(offset);
  }
};

struct WaterfallRow {
  std::span<const int32_t> counts;
  int32_t maximum = 0;  // largest count of the row
};

struct WaterfallState {
  int32_t maxSize = 100;
  ColorRef loColor = 0;
  ColorRef hiColor = 0xFFFFFF;
  int32_t heightRatio = 30;  // percent, 0 .. 100
  ColorRef cursorColor = 0xC0C0C0;
  bool showCursor = false;
  int32_t cursorX = 0;             // channel
  int32_t cursorY = 0;             // row, 0 = newest
  std::vector<WaterfallRow> rows;  // oldest first
};

struct ZoomBoxState {
  ColorRef color = 0;
  bool visible = false;
  int32_t firstChannel = 0;
  int32_t lastChannel = 1;
};

struct PlotState {
  // Data and reference counts, one per channel (the reference as long as the data, or
  // empty = all zero). Empty data = no buffer: only the areas are worked out.
  std::span<const int32_t> data;
  std::span<const int32_t> reference;
  int32_t firstPoint = 0;
  int32_t lastPoint = 0;

  int16_t ymode = kLinScale;
  int32_t yscale = 0;
  int16_t graphStyle = kPlotLines;
  bool plotFilled = false;
  bool fastDraw = true;
  bool compareMode = false;

  bool showTicks = true;
  bool showLabels = false;
  bool showGrid = true;
  bool gridOnTop = false;
  bool showAxes = true;
  bool showFrame = true;
  bool showAlarm = false;
  bool showROIs = false;
  bool showWaterfall = false;
  bool showCursor = false;

  int32_t alarmLevel = 0;
  int32_t cursorPos = 0;
  int16_t cursorType = kCursorLine;

  ColorRef graphColor = 0x00FF00;
  ColorRef gridColor = 0x808080;
  ColorRef axisColor = 0xC0C0C0;
  ColorRef labelColor = 0xC8FFFF;
  ColorRef alarmColor = 0x0000FF;
  ColorRef referenceColor = 0x808080;
  ColorRef cursorColor = 0xC0C0C0;

  std::string xLabel;  // UTF-8
  std::string yLabel;

  std::vector<RoiItem> rois;  // in collection order
  CalibrationState calibration;
  WaterfallState waterfall;
  ZoomBoxState zoomBox;

  bool hasData() const { return !data.empty(); }
  int32_t countAt(int64_t ch) const {
    return ch >= 0 && ch < int64_t(data.size()) ? data[size_t(ch)] : 0;
  }
  int32_t referenceAt(int64_t ch) const {
    return ch >= 0 && ch < int64_t(reference.size()) ? reference[size_t(ch)] : 0;
  }
};

}  // namespace vistel4
