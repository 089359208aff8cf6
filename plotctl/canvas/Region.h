#pragma once
// A set of pixels made from rectangles and polygons, with intersection; a polygon's
// interior takes the pixels whose centres lie inside it (left and top edges included,
// right and bottom edges excluded).
#include <QRegion>
#include <vector>

#include "CanvasTypes.h"

namespace vistel4 {

class Region {
 public:
  enum class FillMode { Alternate, Winding };

  Region() = default;
  static Region fromRect(const Rect& r);
  static Region fromPolygon(const std::vector<Point>& pts, FillMode mode = FillMode::Alternate);

  Region intersected(const Region& o) const;
  Region united(const Region& o) const;
  bool isEmpty() const { return region_.isEmpty(); }
  bool contains(int x, int y) const { return region_.contains(QPoint(x, y)); }
  Rect boundingRect() const;
  // The region as disjoint rectangles.
  std::vector<Rect> rects() const;

 private:
  explicit Region(QRegion r) : region_(std::move(r)) {}
  QRegion region_;
};

}  // namespace vistel4
