/*
 * Builds the waterfall as an off-screen image with one pixel per count, then stretches it onto its
 * area. The image takes its size and colours from the history alone, so the target size affects
 * only the stretch. The cross-hair is a separate call that must follow the image, or the image
 * would cover it.
 */
#include "WaterfallPainter.h"

#include <algorithm>

namespace vistel4 {

ColorRef waterfallShade(ColorRef lo, ColorRef hi, int64_t v, int64_t m) {
  auto comp = [&](unsigned a, unsigned b) {
    // Halfway values round toward the low colour: from 0 to 255 with v = 50 and m = 100 the
    // component is 127.
    return int64_t(a) + (int64_t(b) - int64_t(a)) * v / m;
  };
  const int64_t r = std::clamp<int64_t>(comp(redOf(lo), redOf(hi)), 0, 255);
  const int64_t g = comp(greenOf(lo), greenOf(hi)) & 0xFF;
  const int64_t b = comp(blueOf(lo), blueOf(hi)) & 0xFF;
  return rgb(unsigned(r), unsigned(g), unsigned(b));
}

Canvas waterfallImage(const WaterfallState& w) {
  int64_t wi = 1;
  for (const WaterfallRow& row : w.rows) wi = std::max<int64_t>(wi, int64_t(row.counts.size()));
  const int64_t hi = w.maxSize;
  // The size is tested in 64 bits before the canvas is created, so an oversized history allocates
  // nothing.
  if (hi <= 0 || wi * hi > kMaxWaterfallPixels) return Canvas();
  Canvas img{int(wi), int(hi)};
  if (img.isNull()) return img;
  // Missing rows and the tails of rows shorter than the widest one keep this low colour.
  img.fillRect(img.bounds(), w.loColor);
  if (w.rows.empty()) return img;
  int64_t m = w.rows.front().maximum;
  for (const WaterfallRow& row : w.rows) m = std::max<int64_t>(m, row.maximum);
  // A history of zeros would otherwise divide by zero in waterfallShade().
  if (m == 0) m = 1;
  const size_t n = w.rows.size();
  for (size_t i = 0; i < n && int64_t(i) < hi; ++i) {
    // Rows are stored oldest first, so reading from the back puts the newest on top, and when
    // there are more than maxSize the oldest are left out.
    const WaterfallRow& row = w.rows[n - 1 - i];
    for (size_t j = 0; j < row.counts.size(); ++j)
      img.setPixel(int(j), int(i), waterfallShade(w.loColor, w.hiColor, row.counts[j], m));
  }
  return img;
}

void drawWaterfall(Canvas& canvas, const Rect& area, const PlotState& s) {
  if (!s.hasData() || area.isEmpty()) return;
  const Canvas img = waterfallImage(s.waterfall);
  if (img.isNull()) {
    // A null image with a positive maxSize still gets a flat background; with maxSize at 0 or
    // below the area is left untouched.
    if (s.waterfall.maxSize > 0) canvas.fillRect(area, s.waterfall.loColor);
    return;
  }
  canvas.stretchFrom(img, img.bounds(), area);
}

void drawWaterfallCursor(Canvas& canvas, const Rect& area, const PlotState& s) {
  const WaterfallState& w = s.waterfall;
  if (w.cursorX < s.firstPoint || w.cursorX > s.lastPoint) return;
  const int64_t span = std::max<int64_t>(1, int64_t(s.lastPoint) - s.firstPoint);
  const int64_t rows = w.maxSize > 0 ? w.maxSize : 1;
  // The doubled offset plus one aims at the middle of the channel. For channel 10 of 0 .. 100 in
  // 200 pixels, 21 * 200 / 100 is 42, and half of that is 21.
  const int64_t x = area.left + ((2 * int64_t(w.cursorX) - 2 * int64_t(s.firstPoint) + 1) *
                                 (area.right - area.left) / span) /
                                    2;
  const int64_t y =
      area.top + (int64_t(area.bottom - area.top) * (2 * int64_t(w.cursorY) + 1) / rows) / 2;
  auto px = [](int64_t v) { return int(std::clamp<int64_t>(v, -(1 << 28), 1 << 28)); };
  const Pen pen = Pen::geometric(w.cursorColor, 0, {6, 3});
  canvas.drawLine(px(x), area.top, px(x), area.bottom, pen);
  canvas.drawLine(area.left, px(y), area.right, px(y), pen);
}

}  // namespace vistel4
