/*
 * Draws into a 24-bit QImage, mostly by writing RGB bytes straight into its rows; text goes
 * through QPainter. Polygons and frames break down into drawLine calls, regions into fillRect
 * calls, and blit is a stretchFrom of equal size. Pixel writes are checked against clip_, not the
 * image, so clip_ must stay inside bounds(), as setClip and resetClip keep it.
 */
#include "Canvas.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <ostream>

#include "LineRaster.h"
#include "Region.h"
#include "TextFont.h"

namespace vistel4 {

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

Canvas::Canvas(int width, int height) {
  if (width <= 0 || height <= 0) return;
  image_ = QImage(width, height, QImage::Format_RGB888);
  if (image_.isNull()) return;
  image_.setDotsPerMeterX(3780);  // 96 dpi, the resolution text is sized for
  image_.setDotsPerMeterY(3780);
  image_.fill(Qt::black);
  clip_ = bounds();
}

void Canvas::fillRect(const Rect& r, ColorRef c) {
  const Rect a = r.intersected(clip_);
  if (a.isEmpty()) return;
  const uchar px[3] = {uchar(redOf(c)), uchar(greenOf(c)), uchar(blueOf(c))};
  for (int y = a.top; y < a.bottom; ++y) {
    // The row address is fetched for each y because QImage pads rows to four bytes: at width 5 a
    // row has 15 colour bytes but takes 16.
    uchar* row = image_.scanLine(y) + 3 * a.left;
    for (int x = a.left; x < a.right; ++x, row += 3) std::memcpy(row, px, 3);
  }
}

void Canvas::setPixel(int x, int y, ColorRef c) {
  if (!clip_.contains(x, y)) return;
  uchar* p = image_.scanLine(y) + 3 * x;
  p[0] = uchar(redOf(c));
  p[1] = uchar(greenOf(c));
  p[2] = uchar(blueOf(c));
}

ColorRef Canvas::pixel(int x, int y) const {
  if (!bounds().contains(x, y)) return 0;
  const uchar* p = image_.constScanLine(y) + 3 * x;
  return rgb(p[0], p[1], p[2]);
}

int64_t Canvas::drawLine(int x0, int y0, int x1, int y1, const Pen& pen, int64_t phase) {
  if (pen.kind == Pen::Kind::Null || isNull()) return phase;
  const int period = std::accumulate(pen.dashes.begin(), pen.dashes.end(), 0);
  const int spread = pen.kind == Pen::Kind::Geometric ? std::max(1, pen.width) : 1;
  // The lambda writes unchecked because rasterLine passes on just the pixels inside clip_. The
  // count returned covers the whole line, so clipping does not shift the dash pattern.
  const int64_t n = rasterLine(x0, y0, x1, y1, clip_, spread, [&](int x, int y, int64_t i) {
    if (dashOn(pen.dashes, period, phase + i)) {
      uchar* p = image_.scanLine(y) + 3 * x;
      p[0] = uchar(redOf(pen.color));
      p[1] = uchar(greenOf(pen.color));
      p[2] = uchar(blueOf(pen.color));
    }
  });
  // With dashes {3, 3} the period is 6: a 10-step line from phase 0 returns 4, so the next segment
  // starts on the second pixel of the gap.
  return period > 0 ? (phase + n) % period : phase + n;
}

void Canvas::polyline(const std::vector<Point>& pts, const Pen& pen) {
  int64_t phase = 0;
  for (size_t i = 1; i < pts.size(); ++i)
    phase = drawLine(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, pen, phase);
}

void Canvas::frameRect(const Rect& r, const Pen& pen) {
  if (pen.kind == Pen::Kind::Null || r.isEmpty()) return;
  // With a one-pixel pen no corner is drawn twice, as drawLine omits its end point: (0,0)-(4,3)
  // gives x1 = 3, y1 = 2 and edges of 3 + 2 + 3 + 2 = 10 pixels.
  const int x1 = r.right - 1, y1 = r.bottom - 1;
  // Clockwise from the top-left corner; the last edge closes onto the start pixel.
  drawLine(r.left, r.top, x1, r.top, pen);
  drawLine(x1, r.top, x1, y1, pen);
  drawLine(x1, y1, r.left, y1, pen);
  drawLine(r.left, y1, r.left, r.top, pen);
  if (r.width() == 1 || r.height() == 1) {  // degenerate: a single line or pixel
    for (int y = r.top; y <= y1; ++y)
      for (int x = r.left; x <= x1; ++x) setPixel(x, y, pen.color);
  }
}

void Canvas::polygon(const std::vector<Point>& pts, const Pen& pen, ColorRef brush, bool fill) {
  if (pts.empty()) return;
  if (fill) fillRegion(Region::fromPolygon(pts), brush);
  std::vector<Point> closed = pts;
  closed.push_back(pts.front());
  polyline(closed, pen);
}

void Canvas::fillRegion(const Region& rgn, ColorRef c) {
  for (const Rect& r : rgn.rects()) fillRect(r, c);
}

void Canvas::drawText(int x, int y, const QString& text, const TextFont& font, ColorRef color,
                      unsigned align) {
  if (text.isEmpty() || isNull() || clip_.isEmpty()) return;
  const TextExtent ext = font.extent(text);
  double dx = 0;
  // AlignCenter (6) contains the AlignRight bit (2), and AlignBaseline (24) the AlignBottom bit
  // (8), so the wider values are compared whole and first.
  if ((align & AlignCenter) == AlignCenter)
    dx = -(ext.width / 2);
  else if (align & AlignRight)
    dx = -ext.width;
  double dy = font.ascent();  // top: the baseline lies one ascent below the point
  if ((align & AlignBaseline) == AlignBaseline)
    dy = 0;
  else if (align & AlignBottom)
    dy = font.ascent() - ext.height;
  QPainter p(&image_);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setRenderHint(QPainter::Antialiasing, false);
  // Set before translate and rotate, so the clip is in canvas pixels; set later, it would move and
  // turn with the text.
  p.setClipRect(QRect(clip_.left, clip_.top, clip_.width(), clip_.height()));
  p.setFont(font.qfont());
  p.setPen(QColor(int(redOf(color)), int(greenOf(color)), int(blueOf(color))));
  p.translate(x, y);
  // QPainter turns clockwise for positive angles, so an escapement of 900 becomes -90 degrees.
  if (font.escapement() != 0) p.rotate(-font.escapement() / 10.0);
  p.drawText(QPointF(dx, dy), text);
}

void Canvas::stretchFrom(const Canvas& src, const Rect& srcRect, const Rect& dst) {
  if (src.isNull() || isNull() || dst.isEmpty()) return;
  const Rect s = srcRect.intersected(src.bounds());
  if (s.isEmpty()) return;
  QImage part = src.image_.copy(s.left, s.top, s.width(), s.height());
  if (s.width() != dst.width() || s.height() != dst.height())
    part = part.scaled(dst.width(), dst.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  part = part.convertToFormat(QImage::Format_RGB888);
  // part now has the size of dst, so subtracting dst's corner finds the source pixel: with
  // dst.left = -5 and a.left = 0, copying starts at column 5.
  const Rect a = dst.intersected(clip_);
  for (int y = a.top; y < a.bottom; ++y)
    std::memcpy(image_.scanLine(y) + 3 * a.left,
                part.constScanLine(y - dst.top) + 3 * (a.left - dst.left), 3 * size_t(a.width()));
}

void Canvas::blit(const Canvas& src, int x, int y) {
  stretchFrom(src, src.bounds(), Rect{x, y, x + src.width(), y + src.height()});
}

}  // namespace vistel4
