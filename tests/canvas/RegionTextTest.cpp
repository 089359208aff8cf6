// Polygon regions and pinned-font text.
#include <gtest/gtest.h>

#include "Canvas.h"
#include "Region.h"
#include "TextFont.h"

using namespace vistel4;

namespace {

constexpr ColorRef kInk = rgb(200, 255, 255);

// Returns the number of ink pixels and, if asked, their half-open bounds: a lone pixel at (3, 4)
// gives {3, 4, 4, 5}. Without ink the box stays inverted, with left at the width and right at 0,
// so callers check the count before they use it.
int countInk(const Canvas& c, ColorRef ink, Rect* box = nullptr) {
  int n = 0;
  Rect b{c.width(), c.height(), 0, 0};
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.pixel(x, y) == ink) {
        ++n;
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
      }
  if (box) *box = b;
  return n;
}

TEST(CanvasRegions, PolygonLeavesOutRightAndBottomEdges) {
  Region sq = Region::fromPolygon({{2, 2}, {6, 2}, {6, 5}, {2, 5}});
  EXPECT_EQ(sq.boundingRect(), (Rect{2, 2, 6, 5}));
  Canvas c(10, 10);
  c.fillRegion(sq, kInk);
  // Columns 2 to 5 and rows 2 to 4 are filled: 4 * 3 = 12.
  EXPECT_EQ(countInk(c, kInk), 12);
}

TEST(CanvasRegions, IntersectionOfTriangleAndRectangle) {
  Region tri = Region::fromPolygon({{0, 0}, {10, 0}, {0, 10}});
  Region band = Region::fromRect(Rect{0, 4, 10, 6});
  Region both = tri.intersected(band);
  // The slanted side runs along x + y = 10. Point (1, 4) lies inside both shapes, (1, 3) is in the
  // triangle but above the band, and (8, 5) is in the band but beyond the slant, as 8 + 5 = 13.
  EXPECT_TRUE(both.contains(1, 4));
  EXPECT_FALSE(both.contains(1, 3));
  EXPECT_FALSE(both.contains(8, 5));
  EXPECT_TRUE(tri.intersected(Region::fromRect(Rect{20, 20, 30, 30})).isEmpty());
  // Two points enclose no area.
  EXPECT_TRUE(Region::fromPolygon({{0, 0}, {5, 5}}).isEmpty());
}

TEST(CanvasRegions, FillIsLimitedByTheClip) {
  Canvas c(10, 10);
  c.setClip(Rect{0, 0, 3, 10});
  c.fillRegion(Region::fromRect(Rect{1, 1, 9, 3}), kInk);
  // The clip ends before column 3, so columns 1 and 2 of rows 1 and 2 remain.
  EXPECT_EQ(countInk(c, kInk), 4);
}

// The width check in the next test uses this font's digit width, so a fallback font would make its
// numbers meaningless.
TEST(CanvasText, PinnedFontIsLoaded) { EXPECT_TRUE(TextFont::pinnedFontLoaded()); }

TEST(CanvasText, ExtentFollowsTheCellHeight) {
  for (int h : {13, 15, 20}) {
    TextFont f(h);
    TextExtent e = f.extent(QStringLiteral("88888"));
    // For a 15 pixel cell this expects 5 * 0.556 * 15 / 1.1172, about 37.3. The tolerance leaves
    // room for rounding to whole pixels.
    EXPECT_EQ(e.height, h);
    // Liberation Sans digits are 0.556 em wide; the em is the cell / 1.117.
    EXPECT_NEAR(e.width, 5 * 0.556 * h / 1.1172, 1.5) << h;
  }
  EXPECT_EQ(TextFont(15).extent(QString()).width, 0);
}

// Antialiased edges would bring in mixed colours, so every pixel must be either ink or the
// untouched background, which reads as 0. The minimum count rules out a pass on an empty canvas.
TEST(CanvasText, TextIsOneColourOnTheBackground) {
  Canvas c(80, 30);
  TextFont f(15);
  c.drawText(5, 5, QStringLiteral("1000 keV"), f, kInk, Canvas::AlignLeft | Canvas::AlignTop);
  int inked = 0;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      ColorRef p = c.pixel(x, y);
      EXPECT_TRUE(p == 0 || p == kInk) << x << "," << y;
      inked += p == kInk;
    }
  EXPECT_GT(inked, 20);
}

// The flags choose which edge of the text cell lies on the reference point. Centring halves the
// width as an integer: with a width of 25 and x = 40, the cell runs from 28 to 53.
TEST(CanvasText, AlignmentPlacesTheCellAtTheReferencePoint) {
  TextFont f(15);
  const QString t = QStringLiteral("200");
  const TextExtent e = f.extent(t);
  struct Case {
    unsigned align;
    int x, y;  // reference point
    Rect cell;
  } cases[] = {
      {Canvas::AlignLeft | Canvas::AlignTop, 10, 5, Rect{10, 5, 10 + e.width, 5 + e.height}},
      {Canvas::AlignRight | Canvas::AlignBottom, 60, 40, Rect{60 - e.width, 40 - e.height, 60, 40}},
      {Canvas::AlignCenter | Canvas::AlignTop, 40, 10,
       Rect{40 - e.width / 2, 10, 40 - e.width / 2 + e.width, 10 + e.height}},
  };
  for (const Case& tc : cases) {
    Canvas c(80, 50);
    c.drawText(tc.x, tc.y, t, f, kInk, tc.align);
    Rect ink;
    ASSERT_GT(countInk(c, kInk, &ink), 0);
    // Glyphs may overhang their cell by one pixel sideways, but not above or below.
    EXPECT_GE(ink.left, tc.cell.left - 1);
    EXPECT_LE(ink.right, tc.cell.right + 1);
    EXPECT_GE(ink.top, tc.cell.top);
    EXPECT_LE(ink.bottom, tc.cell.bottom);
  }
}

TEST(CanvasText, RotatedTextReadsBottomToTop) {
  TextFont f(13, 900);
  const QString t = QStringLiteral("Counts");
  Canvas c(40, 100);
  c.drawText(5, 90, t, f, kInk, Canvas::AlignLeft | Canvas::AlignTop);
  Rect ink;
  ASSERT_GT(countInk(c, kInk, &ink), 0);
  EXPECT_GT(ink.height(), ink.width());
  EXPECT_LE(ink.bottom, 91);  // the text runs upward from the reference point
  EXPECT_GE(ink.left, 5);     // its top side faces left, so the cell lies to the right
  // After the turn, the cell height of 13 is measured across the canvas.
  EXPECT_LE(ink.right, 5 + 13);
}

TEST(CanvasText, TextIsClipped) {
  Canvas c(80, 30);
  c.setClip(Rect{0, 0, 12, 30});
  c.drawText(5, 5, QStringLiteral("88888"), TextFont(15), kInk,
             Canvas::AlignLeft | Canvas::AlignTop);
  Rect ink;
  ASSERT_GT(countInk(c, kInk, &ink), 0);
  // The text starts at 5 and the clip ends at 12, so part of the first glyphs remains. The bound
  // is exclusive, so 12 itself is allowed.
  EXPECT_LE(ink.right, 12);
}

}  // namespace

namespace {

// Unlike fillRegion, the pen outline includes the right and bottom edges, at x = 9 and y = 8. The
// corner (2, 2) belongs to the fill as well, so finding the pen colour there shows that the
// outline is drawn over it.
TEST(CanvasRegions, PolygonFillsInsideAndOutlinesWithThePen) {
  Canvas c(12, 12);
  const ColorRef brush = rgb(1, 2, 3), pen = rgb(250, 0, 0);
  c.polygon({{2, 2}, {9, 2}, {9, 8}, {2, 8}}, Pen::solid(pen), brush);
  EXPECT_EQ(c.pixel(5, 5), brush);
  EXPECT_EQ(c.pixel(2, 2), pen);
  EXPECT_EQ(c.pixel(9, 5), pen);  // the closing outline reaches the right edge
  EXPECT_EQ(c.pixel(5, 8), pen);
  EXPECT_EQ(c.pixel(10, 5), 0u);
}

}  // namespace
