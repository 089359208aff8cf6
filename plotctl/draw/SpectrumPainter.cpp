/*
 * Draws the spectrum, and in compare mode the reference, from left to right over the plot. run()
 * chooses between one step per channel and one step per pixel column. Both loops carry the
 * previous point's position into the next step, so the steps join into one trace. Rows grow
 * downward, so a higher count has a smaller row number, and every alarm comparison relies on that.
 */
#include <algorithm>

#include "DrawContext.h"
#include "Region.h"

namespace vistel4 {

namespace {

ColorRef average(ColorRef a, ColorRef b) {
  return rgb((redOf(a) + redOf(b)) / 2, (greenOf(a) + greenOf(b)) / 2, (blueOf(a) + blueOf(b)) / 2);
}

class SpectrumPainter {
 public:
  // The alarm row is computed once here, so dc.map must already hold the final full scale.
  explicit SpectrumPainter(DrawContext& dc)
      : dc_(dc),
        s_(dc.s),
        cv_(dc.canvas),
        style_(dc.s.graphStyle),
        filled_(dc.s.plotFilled),
        compare_(dc.s.compareMode),
        alarm_(dc.s.showAlarm),
        B_(dc.plot.bottom - 1),
        A_(dc.map.y(double(dc.s.alarmLevel))) {}

  void run() {
    const int64_t span = int64_t(s_.lastPoint) - s_.firstPoint;
    const int W = dc_.plot.right - dc_.plot.left;
    // Columns are used only when the channel span exceeds the plot width, such as 0 .. 1023 in 600
    // pixels. Point style is always drawn channel by channel.
    if (s_.fastDraw && style_ != kPlotPoints && W < span)
      columns(W);
    else
      channels();
  }

 private:
  ColorRef colorOf(int64_t ch) const {
    if (s_.showROIs)
      if (const RoiItem* roi = dc_.roiAt(ch)) return roi->color;
    return s_.graphColor;
  }

  // One series (data or reference) of one channel step in the graph style. When
  // `region` is given and the style fills, the filled polygon is returned in it.
  void series(ColorRef c, int x0, int y0, int x1, int y1, Region* region) {
    const Pen pen = Pen::solid(c);
    if (style_ == kPlotLines || style_ == kPlotHistogram) {
      if (filled_) {
        // Lines slope from the previous height, while a histogram step is flat at the new height,
        // so its left top corner uses y1.
        const int top0 = style_ == kPlotLines ? y0 : y1;
        const std::vector<Point> pts{{x0, B_}, {x0, top0}, {x1, y1}, {x1, B_}};
        cv_.polygon(pts, pen, c);
        // The region is written only on this filled path. segment() tests the same styles and fill
        // flag before it uses the regions.
        if (region) *region = Region::fromPolygon(pts, Region::FillMode::Winding);
      } else if (style_ == kPlotLines) {
        cv_.drawLine(x0, y0, x1, y1, pen);
      } else {
        cv_.polyline({{x0, y0}, {x0, y1}, {x1, y1}}, pen);
      }
    } else {
      cv_.setPixel(x1, y1, c);
      cv_.setPixel(x1, y1 - 1, c);
    }
  }

  void segment(int x0, int y0, int x1, int y1, int r0, int r1, ColorRef c) {
    // The plain path serves compare mode, which has no alarm colouring, and steps whose two ends
    // are both at or below the alarm row.
    if (!alarm_ || compare_ || (y0 >= A_ && y1 >= A_)) {
      Region refRegion;
      bool haveRef = false;
      if (compare_) {
        series(s_.referenceColor, x0, r0, x1, r1, &refRegion);
        haveRef = filled_ && (style_ == kPlotLines || style_ == kPlotHistogram);
      }
      Region dataRegion;
      series(c, x0, y0, x1, y1, haveRef ? &dataRegion : nullptr);
      // The overlap is filled last, in the mixed colour, because the data polygon has just covered
      // the reference there.
      if (haveRef) cv_.fillRegion(refRegion.intersected(dataRegion), average(c, s_.referenceColor));
      return;
    }
    // A step that rises above the alarm row is drawn twice under different clips, first normally
    // from the alarm row down, then in the alarm colour from that row up. The alarm row lies in
    // both clips, so the second pass decides its colour.
    dc_.clipTo(Rect{x0, A_, x1 + 1, B_ + 1});
    series(c, x0, y0, x1, y1, nullptr);
    // The two extra rows at the top leave room for the pixel that point style sets at y1 - 1.
    dc_.clipTo(Rect{x0, std::min(y0, y1) - 2, x1 + 1, A_ + 1});
    series(s_.alarmColor, x0, y0, x1, y1, nullptr);
    dc_.unclip();
  }

  void channels() {
    const PlotMapping& m = dc_.map;
    // The previous point starts at the first channel's own position, so the first step has no
    // width.
    int x0 = dc_.plot.left;
    int y0 = m.y(s_.countAt(s_.firstPoint));
    int r0 = compare_ ? m.y(s_.referenceAt(s_.firstPoint)) : 0;
    for (int64_t c = s_.firstPoint; c <= s_.lastPoint; ++c) {
      const int x1 = m.x(c);
      const int y1 = m.y(s_.countAt(c));
      const int r1 = compare_ ? m.y(s_.referenceAt(c)) : 0;
      segment(x0, y0, x1, y1, r0, r1, colorOf(c));
      x0 = x1;
      y0 = y1;
      r0 = r1;
    }
  }

  // The column line: from the previous column's top down to the lowest point (or the
  // baseline when filled), then up to the highest point.
  void columnLine(ColorRef c, int x0, int y0, int x, int yMin, int yMax) {
    cv_.polyline({{x0, y0}, {x, filled_ ? B_ : yMin}, {x, yMax}}, Pen::solid(c));
  }

  void pixelPair(int x, int y, ColorRef c) {
    cv_.setPixel(x, y, c);
    cv_.setPixel(x, y - 1, c);
  }

  // yMin and yMax are the rows of the lowest and highest counts, so yMin is numerically the larger
  // or equal one. The same holds for rMin and rMax.
  void column(int x0, int x, int y0, int yMin, int yMax, int r0, int rMin, int rMax, ColorRef c) {
    if (alarm_ && !compare_ && (yMin < A_ || yMax < A_)) {
      if (style_ != kPlotPoints) {
        // As in segment(), two clipped passes split the colours at the alarm row. The clip begins
        // one pixel left of x0 because the line starts at the previous column.
        dc_.clipTo(Rect{x0 - 1, A_, x + 1, B_ + 1});
        columnLine(c, x0, y0, x, yMin, yMax);
        dc_.clipTo(Rect{x0 - 1, std::min(yMin, yMax) - 2, x + 1, A_ + 1});
        columnLine(s_.alarmColor, x0, y0, x, yMin, yMax);
        dc_.unclip();
      } else {
        pixelPair(x, yMin, yMin < A_ ? s_.alarmColor : c);
        pixelPair(x, yMax, yMax < A_ ? s_.alarmColor : c);
      }
      return;
    }
    // The reference goes first so that the data is drawn over it.
    if (compare_) {
      if (style_ == kPlotPoints) {
        pixelPair(x, rMin, s_.referenceColor);
        pixelPair(x, rMax, s_.referenceColor);
      } else {
        cv_.polyline({{x0, r0}, {x, rMin}, {x, rMax}}, Pen::solid(s_.referenceColor));
      }
    }
    if (style_ == kPlotPoints) {
      pixelPair(x, yMin, c);
      pixelPair(x, yMax, c);
    } else if (compare_ && filled_) {
      // The bar is mixed up to the shorter series, then takes the colour of the taller one. With
      // the baseline at 299, yMax 100 and rMax 150, rows 299 to 150 are mixed and 150 to 100 use
      // the data colour.
      const int lower = std::max(yMax, rMax), upper = std::min(yMax, rMax);
      cv_.drawLine(x, B_, x, lower, Pen::solid(average(c, s_.referenceColor)));
      cv_.drawLine(x, lower, x, upper, Pen::solid(rMax < yMax ? s_.referenceColor : c));
    } else if (compare_) {
      cv_.polyline({{x0, y0}, {x, yMin}, {x, yMax}}, Pen::solid(c));
    } else {
      columnLine(c, x0, y0, x, yMin, yMax);
    }
  }

  void columns(int W) {
    const PlotMapping& m = dc_.map;
    int x0 = dc_.plot.left;
    int y0 = m.y(s_.countAt(s_.firstPoint));
    int r0 = compare_ ? m.y(s_.referenceAt(s_.firstPoint)) : 0;
    for (const PixelColumn& col :
         compressedColumns(dc_.plot.left, s_.firstPoint, s_.lastPoint, W)) {
      // Each column keeps the lowest and highest count of its channels, so a peak one channel wide
      // survives the compression.
      int32_t lo = s_.countAt(col.firstChannel), hi = lo;
      int32_t rlo = s_.referenceAt(col.firstChannel), rhi = rlo;
      for (int64_t c = col.firstChannel + 1; c <= col.lastChannel; ++c) {
        lo = std::min(lo, s_.countAt(c));
        hi = std::max(hi, s_.countAt(c));
        if (compare_) {
          rlo = std::min(rlo, s_.referenceAt(c));
          rhi = std::max(rhi, s_.referenceAt(c));
        }
      }
      const int yMin = m.y(lo), yMax = m.y(hi);
      const int rMin = compare_ ? m.y(rlo) : 0, rMax = compare_ ? m.y(rhi) : 0;
      // The column takes its colour from its last channel alone, even when an ROI begins or ends
      // inside it.
      column(x0, col.x, y0, yMin, yMax, r0, rMin, rMax, colorOf(col.lastChannel));
      x0 = col.x;
      // The next column's line starts from this column's highest point, where columnLine() ended.
      y0 = yMax;
      r0 = rMax;
    }
  }

  DrawContext& dc_;
  const PlotState& s_;
  Canvas& cv_;
  int16_t style_;
  bool filled_, compare_, alarm_;
  int B_;
  int A_;
};

}  // namespace

void drawSpectrumData(DrawContext& dc) { SpectrumPainter(dc).run(); }

}  // namespace vistel4
