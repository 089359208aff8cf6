/*
 * Draws the scale around and across the plot: grid, ticks with values, alarm line, frame, axes and
 * axis titles. Both functions read sizes and flags from the shared DrawContext, so the layout must
 * be settled before they run. horizontalTicks and verticalMarks supply the positions, and drawAxes
 * turns them into lines and text.
 */
#include <algorithm>

#include "DrawContext.h"
#include "HorizontalScale.h"
#include "VerticalScale.h"

namespace vistel4 {

void drawAxes(DrawContext& dc, bool secondPass) {
  const PlotState& s = dc.s;
  Canvas& cv = dc.canvas;
  const Rect& p = dc.plot;
  const int l = p.left, t = p.top, r = p.right, b = p.bottom;
  const int fontH = dc.text.fontH();
  const int wfH = dc.wfH;
  // The first pass draws the grid whenever it is shown and the second only with gridOnTop; the
  // rest of the function does not depend on the pass.
  const bool grid = s.showGrid && (!secondPass || s.gridOnTop);
  const bool ticksOn = dc.ticksOn();
  const Pen axisPen = Pen::solid(s.axisColor);
  // The grid's dots start afresh at the first pixel of every grid line.
  const Pen gridPen = Pen::dotted(s.gridColor);
  // Two rows wide: the row of the alarm level and the one above it.
  const Pen alarmPen = Pen::geometric(s.alarmColor, 2, {4, 2});

  // Horizontal axis.
  for (const HorizontalTick& tick :
       horizontalTicks(p, s.firstPoint, s.lastPoint, s.calibration, fontH)) {
    const int x = tick.x;
    if (grid) cv.drawLine(x, t, x, b, gridPen);
    if (s.showTicks && s.waterfall.heightRatio < 100) {
      // Ticks hang below the waterfall strip, hence wfH. With fontH 13 the mark runs from b + wfH
      // to b + wfH + 4, and the value starts one row lower.
      cv.drawLine(x, b + wfH, x, b + fontH / 2 + wfH - 2, axisPen);
      dc.text.draw(cv, x, b + fontH / 2 + wfH - 1, formatG4(tick.value), false, s.labelColor,
                   Canvas::AlignCenter | Canvas::AlignTop);
    }
  }

  // Vertical axis.
  VerticalInputs vin;
  vin.ymode = s.ymode;
  vin.fullScale = dc.fs;
  vin.alarmLevel = s.alarmLevel;
  vin.top = t;
  vin.bottom = b;
  vin.fontH = fontH;
  vin.grid = grid;
  vin.ticks = ticksOn;
  const VerticalMarks marks = verticalMarks(vin);
  for (int y : marks.gridRows) cv.drawLine(l, y, r, y, gridPen);
  for (const VerticalTick& tick : marks.ticks) {
    cv.drawLine(l - 1, tick.y, l - fontH / 2 + 2, tick.y, axisPen);
    dc.text.draw(cv, l - fontH / 2 + 1, tick.y + fontH / 2, formatInt(tick.value), false,
                 s.labelColor, Canvas::AlignRight | Canvas::AlignBottom);
  }

  const int A = marks.alarmRow;
  // Both comparisons are strict: with the row at least one below t, the pen's upper row still
  // falls inside the plot.
  if (s.showAlarm && t < A && A < b) cv.drawLine(l, A, r, A, alarmPen);

  if (s.showFrame) {
    // The frame takes in the waterfall strip as well, so a separate line at b - 1 parts the two
    // areas.
    cv.frameRect(Rect{l, t - 1, r + 1, b + wfH}, axisPen);
    if (wfH > 0) cv.drawLine(l, b - 1, r, b - 1, axisPen);
  }
  if (s.showAxes) {
    cv.polyline({{l, t}, {l, b - 1}, {r + 1, b - 1}}, axisPen);
    if (wfH > 0) cv.drawLine(l, b - 1, r, b - 1, axisPen);
  }
}

void drawAxisLabels(DrawContext& dc) {
  const PlotState& s = dc.s;
  // computeAreas reserves label margins only when ticks are shown, so labels without ticks would
  // have no room.
  if (!s.showTicks || !s.showLabels) return;
  const Rect& p = dc.plot;
  const int fontH = dc.text.fontH();
  if (s.waterfall.heightRatio < 100)
    dc.text.draw(dc.canvas, dc.target.left + 2, p.top + (p.bottom - p.top) / 2, s.yLabel, true,
                 s.labelColor, Canvas::AlignCenter | Canvas::AlignTop);
  dc.text.draw(dc.canvas, p.left + (p.right - p.left) / 2,
               p.bottom + dc.wfH + fontH / 2 + fontH - 4, s.xLabel, false, s.labelColor,
               Canvas::AlignCenter | Canvas::AlignTop);
}

}  // namespace vistel4
