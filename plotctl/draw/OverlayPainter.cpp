/*
 * Draws the marks that belong to the data: ROI labels, the cursor and the zoom box. Each function
 * maps channels to columns by the same proportion, left + width * (channel - firstPoint) / span,
 * in 64-bit arithmetic because the product can exceed 32 bits. Heights come from dc.map, and
 * drawRoiLabels needs dc.drawnRois filled beforehand.
 */
#include <algorithm>

#include "DrawContext.h"

namespace vistel4 {

void drawRoiLabels(DrawContext& dc) {
  const PlotState& s = dc.s;
  const Rect& p = dc.plot;
  const int64_t span = dc.map.span();
  for (const RoiItem* roi : dc.drawnRois) {
    if (!roi->visible || roi->label.empty() || !(roi->firstChannel < roi->lastChannel)) continue;
    const int h2 = dc.text.extent(roi->label, true).height / 2;
    const int64_t centre = (int64_t(roi->firstChannel) + roi->lastChannel) / 2;
    // Turns half the label's extent into channels, so that the scan covers the data beneath the
    // label. With h2 = 7, a span of 1000 and a width of 500, k is 8 * 1000 / 500 = 16 and the scan
    // reaches 17 channels to each side.
    const int64_t k = (h2 + 1) * span / std::max(p.right - p.left, 1);
    // The label stands above the highest point around the ROI's centre.
    int64_t top = p.bottom;
    for (int64_t j = centre - k - 1; j <= centre + k + 1; ++j) {
      if (j < s.firstPoint) continue;
      if (j > s.lastPoint) break;
      top = std::min(top, p.bottom - dc.map.height(s.countAt(j)) - 1);
      if (s.compareMode) top = std::min(top, p.bottom - dc.map.height(s.referenceAt(j)) - 1);
    }
    // Moving left by h2 centres the label on the ROI's middle channel.
    const int64_t x = p.left + (centre - s.firstPoint) * (p.right - p.left) / span - h2;
    dc.text.draw(dc.canvas, int(std::clamp<int64_t>(x, -(1 << 28), 1 << 28)), int(top - 1),
                 roi->label, true, roi->color, Canvas::AlignLeft | Canvas::AlignTop);
  }
}

void drawCursor(DrawContext& dc) {
  const PlotState& s = dc.s;
  if (s.cursorPos < s.firstPoint || s.cursorPos > s.lastPoint) return;
  const Rect& p = dc.plot;
  const int64_t span = std::max<int64_t>(1, int64_t(s.lastPoint) - s.firstPoint);
  const int x =
      int(int64_t(p.right - p.left) * (int64_t(s.cursorPos) - s.firstPoint) / span + p.left);
  if (s.cursorType == kCursorShort) {
    if (!s.hasData()) return;
    // The triangle's tip stands 2 rows above the data point and its base 18 rows above, 6 columns
    // wide, so the marker stays clear of the point.
    const int y = int(p.bottom - dc.map.height(s.countAt(s.cursorPos)));
    dc.canvas.polygon({{x, y - 2}, {x + 3, y - 18}, {x - 3, y - 18}}, Pen::solid(s.cursorColor),
                      s.cursorColor);
    const double label =
        s.calibration.active() ? s.calibration.energy(s.cursorPos) : double(s.cursorPos);
    dc.text.draw(dc.canvas, x + 1, y - 18, formatG4(label), false, s.cursorColor,
                 Canvas::AlignCenter | Canvas::AlignBottom);
    return;
  }
  dc.canvas.drawLine(x, p.top, x, p.bottom, Pen::geometric(s.cursorColor, 0, {6, 3}));
}

void drawZoomBox(DrawContext& dc) {
  const PlotState& s = dc.s;
  const ZoomBoxState& z = s.zoomBox;
  const Rect& p = dc.plot;
  const int l = p.left, t = p.top, r = p.right, b = p.bottom;
  const int64_t span = std::max<int64_t>(1, int64_t(s.lastPoint) - s.firstPoint);
  const int64_t lo = std::min(z.firstChannel, z.lastChannel);
  const int64_t hi = std::max(z.firstChannel, z.lastChannel);
  auto column = [&](int64_t ch) {
    return int(std::clamp<int64_t>(l + int64_t(r - l) * (ch - s.firstPoint) / span,
                                   -(int64_t(1) << 28), int64_t(1) << 28));
  };
  int xa = column(lo), xb = column(hi);
  const Pen pen = Pen::solid(z.color);
  // An edge outside the plot is not drawn, and the box's end moves to the plot's border so that
  // the top and bottom lines stop there. With channels 100 to 200 shown over 500 columns, a box
  // from 50 to 150 has its left end at l - 250, which becomes l.
  if (xa < l)
    xa = l;  // the box begins left of the plot: no left edge
  else
    dc.canvas.drawLine(xa, t, xa, b - 2, pen);
  if (xb <= r)
    dc.canvas.drawLine(xb, t, xb, b - 2, pen);
  else
    xb = r;
  dc.canvas.drawLine(xa, t, xb, t, pen);
  // Row b - 2 keeps the box's bottom line just above the axis line, which drawAxes puts at b - 1.
  dc.canvas.drawLine(xa, b - 2, xb, b - 2, pen);
}

}  // namespace vistel4
