#pragma once
// A drawing surface over a 24-bit image, standing in for a memory device context:
// fills, pixels, pixel-exact lines with cosmetic and geometric pens, a clip rectangle,
// region fills, pinned-font text and a smooth stretch. Coordinates are pixels.
#include <QImage>
#include <QString>
#include <vector>

#include "CanvasTypes.h"

namespace vistel4 {

class Region;
class TextFont;

class Canvas {
 public:
  enum TextAlign : unsigned {
    AlignLeft = 0,
    AlignRight = 2,
    AlignCenter = 6,
    AlignTop = 0,
    AlignBottom = 8,
    AlignBaseline = 24,
  };

  Canvas() = default;
  // A surface of width x height pixels, filled with black; isNull() when the
  // image could not be allocated (or a size is 0 or below).
  Canvas(int width, int height);

  bool isNull() const { return image_.isNull(); }
  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  Rect bounds() const { return Rect{0, 0, width(), height()}; }
  const QImage& image() const { return image_; }
  QImage& image() { return image_; }

  // Everything drawn is limited to the clip (and to the surface).
  void setClip(const Rect& r) { clip_ = r.intersected(bounds()); }
  void resetClip() { clip_ = bounds(); }
  Rect clip() const { return clip_; }

  void fillRect(const Rect& r, ColorRef c);
  void setPixel(int x, int y, ColorRef c);
  ColorRef pixel(int x, int y) const;  // 0 outside the surface

  // Line from (x0, y0) up to, not including, (x1, y1). The pattern starts at `phase`;
  // the return value is the phase after the line, for continuing a polyline.
  int64_t drawLine(int x0, int y0, int x1, int y1, const Pen& pen, int64_t phase = 0);
  // Connected lines through the points; the pattern continues from segment to segment.
  void polyline(const std::vector<Point>& pts, const Pen& pen);
  // Outline of r with a one-pixel pen, inside r (right column r.right - 1, bottom row
  // r.bottom - 1), as a rectangle with the null brush.
  void frameRect(const Rect& r, const Pen& pen);
  // Outline and interior of a polygon: interior from the region rules, outline with pen.
  void polygon(const std::vector<Point>& pts, const Pen& pen, ColorRef brush, bool fill = true);

  void fillRegion(const Region& rgn, ColorRef c);

  // Text with a transparent background; the reference point (x, y) is placed on the
  // aligned corner of the text's cell (in the font's own direction when rotated).
  void drawText(int x, int y, const QString& text, const TextFont& font, ColorRef color,
                unsigned align);

  // Copies src into dst (clipped), scaled smoothly when the sizes differ.
  void stretchFrom(const Canvas& src, const Rect& srcRect, const Rect& dst);
  // Copies src unscaled with its top-left corner at (x, y).
  void blit(const Canvas& src, int x, int y);

 private:
  QImage image_;
  Rect clip_;
};

}  // namespace vistel4
