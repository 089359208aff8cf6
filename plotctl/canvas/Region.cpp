/*
 * Wraps QRegion for the canvas, converting between Qt's rectangles and the half-open Rect on the
 * way in and out.
 */
#include "Region.h"

#include <QPolygon>

namespace vistel4 {

Region Region::fromRect(const Rect& r) {
  if (r.isEmpty()) return Region();
  return Region(QRegion(r.left, r.top, r.width(), r.height()));
}

Region Region::fromPolygon(const std::vector<Point>& pts, FillMode mode) {
  if (pts.size() < 3) return Region();
  QPolygon poly;
  poly.reserve(int(pts.size()));
  for (const Point& p : pts) poly << QPoint(p.x, p.y);
  return Region(QRegion(poly, mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill));
}

Region Region::intersected(const Region& o) const { return Region(region_.intersected(o.region_)); }

Region Region::united(const Region& o) const { return Region(region_.united(o.region_)); }

Rect Region::boundingRect() const {
  QRect b = region_.boundingRect();
  if (b.isEmpty()) return Rect{};
  // QRect::right() is the last column inside, one less than Rect::right, so the edge is built from
  // the width: left 2 and width 3 cover columns 2 to 4 and give right = 5.
  return Rect{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

std::vector<Rect> Region::rects() const {
  std::vector<Rect> out;
  for (const QRect& q : region_)
    out.push_back(Rect{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()});
  return out;
}

}  // namespace vistel4
