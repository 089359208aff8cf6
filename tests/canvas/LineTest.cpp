// Lines, pens, fills and clipping of the canvas, pixel by pixel.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "Canvas.h"
#include "DeviceContextTable.h"

using namespace vistel4;

namespace {

// A new canvas reads as 0, so this non-zero colour marks exactly the pixels a drawing call has
// touched.
constexpr ColorRef kInk = rgb(10, 200, 30);

using PixelSet = std::set<std::pair<int, int>>;

// Scans the whole surface and keeps only exact colour matches, so a blended pixel would not count.
// The result is a set: tests compare which pixels were hit, not the order or how often they were
// drawn.
PixelSet inked(const Canvas& c, ColorRef ink = kInk) {
  PixelSet s;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.pixel(x, y) == ink) s.insert({x, y});
  return s;
}

// One line from (x0, y0) to (x1, y1) with the pixels it must ink. The end point is never in the
// expected set, so a line whose two ends coincide expects nothing.
struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  PixelSet expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// a raw byte dump.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCases, DrawsExactPixelsWithoutEndPoint) {
  const LineCase& tc = GetParam();
  Canvas c(12, 12);
  c.drawLine(tc.x0, tc.y0, tc.x1, tc.y1, Pen::solid(kInk));
  EXPECT_EQ(inked(c), tc.expected) << tc.name;
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, LineCases,
    ::testing::Values(
        LineCase{"horizontal", 1, 2, 5, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        LineCase{"horizontal backwards", 5, 2, 1, 2, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
        LineCase{"vertical", 3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}}},
        LineCase{"diagonal", 0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        LineCase{"single point is empty", 4, 4, 4, 4, {}},
        LineCase{"one pixel long", 4, 4, 5, 4, {{4, 4}}},
        // Half-way steps go to the smaller coordinate of the minor axis.
        LineCase{"tie, going down", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        LineCase{"tie, going up", 0, 2, 4, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}}},
        LineCase{"steep", 1, 0, 2, 4, {{1, 0}, {1, 1}, {1, 2}, {2, 3}}},
        LineCase{"shallow", 0, 0, 6, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}}}),
    [](const ::testing::TestParamInfo<LineCase>& p) {
      // Suite names may hold only letters, digits and underscores, so "tie, going down" becomes
      // "tie__going_down". Names must still differ after this replacement, because GoogleTest
      // rejects duplicates.
      std::string n = p.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Each line is drawn twice, unclipped and clipped, and the clipped pixels must be the matching
// subset of the full line. Restarting the rounding at the clip edge could shift pixels and break
// this.
TEST(CanvasLines, ClippingKeepsThePixelsOfTheWholeLine) {
  for (auto [x0, y0, x1, y1] :
       {std::tuple{-7, -3, 40, 19}, std::tuple{35, -20, -5, 30}, std::tuple{2, 50, 11, -40}}) {
    Canvas whole(40, 40), clipped(40, 40);
    whole.drawLine(x0, y0, x1, y1, Pen::solid(kInk));
    const Rect clip{5, 6, 17, 23};
    clipped.setClip(clip);
    clipped.drawLine(x0, y0, x1, y1, Pen::solid(kInk));
    PixelSet inside;
    for (auto p : inked(whole))
      if (clip.contains(p.first, p.second)) inside.insert(p);
    EXPECT_EQ(inked(clipped), inside);
    // Without this check, a line that misses the clip would pass by comparing two empty sets.
    EXPECT_FALSE(inside.empty());
  }
}

// The coordinate differences, 4000000000 and 4294967294, do not fit a signed 32-bit int, so the
// line arithmetic needs a wider type.
TEST(CanvasLines, HugeCoordinatesAreClippedNotWalked) {
  Canvas c(20, 20);
  c.drawLine(-2000000000, 10, 2000000000, 10, Pen::solid(kInk));
  c.drawLine(5, 2147483647, 5, -2147483647, Pen::solid(kInk));
  PixelSet s = inked(c);
  // 20 pixels across plus 20 down, less the shared one at (5, 10).
  EXPECT_EQ(s.size(), 39u);
  EXPECT_TRUE(s.count({0, 10}) && s.count({19, 10}) && s.count({5, 0}) && s.count({5, 19}));
}

TEST(CanvasPens, DottedPenIsThreeOnThreeOffAlongTheMajorAxis) {
  Canvas c(20, 3);
  c.drawLine(0, 1, 20, 1, Pen::dotted(kInk));
  std::string row;
  for (int x = 0; x < 20; ++x) row += c.pixel(x, 1) == kInk ? '#' : '.';
  EXPECT_EQ(row, "###...###...###...##");
}

TEST(CanvasPens, GeometricDashedPenHasWidthAndFlatEnds) {
  Canvas c(14, 6);
  c.drawLine(1, 3, 12, 3, Pen::geometric(kInk, 2, {4, 2}));
  std::string rows[6];
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 14; ++x) rows[y] += c.pixel(x, y) == kInk ? '#' : '.';
  EXPECT_EQ(rows[1], "..............");
  // Width 2 at y = 3 covers rows 2 and 3. Along x, 1 to 4 are on, 5 and 6 off, 7 to 10 on and 11
  // off; flat ends add no ink before x = 1.
  EXPECT_EQ(rows[2], ".####..####...");
  EXPECT_EQ(rows[3], ".####..####...");
  EXPECT_EQ(rows[4], "..............");
}

TEST(CanvasPens, PolylineContinuesThePattern) {
  Canvas c(12, 3);
  c.polyline({{0, 1}, {4, 1}, {11, 1}}, Pen::geometric(kInk, 1, {6, 3}));
  std::string row;
  for (int x = 0; x < 12; ++x) row += c.pixel(x, 1) == kInk ? '#' : '.';
  // The first dash runs through the vertex at x = 4 to x = 5, the gap covers 6 to 8, and the next
  // dash is cut before the end point 11. Restarting the pattern at the vertex would ink 4 to 9
  // instead.
  EXPECT_EQ(row, "######...##.");
}

TEST(CanvasPens, NullPenDrawsNothing) {
  Canvas c(5, 5);
  c.drawLine(0, 0, 5, 5, Pen::null());
  c.frameRect(Rect{0, 0, 5, 5}, Pen::null());
  EXPECT_TRUE(inked(c).empty());
}

TEST(CanvasFill, FillRectCoversHalfOpenAreaInsideTheClip) {
  Canvas c(10, 10);
  c.setClip(Rect{2, 0, 10, 4});
  c.fillRect(Rect{0, 1, 5, 8}, kInk);
  // The intersection of clip and rectangle is x 2 to 4 and y 1 to 3, since right and bottom edges
  // are exclusive.
  PixelSet want;
  for (int y = 1; y < 4; ++y)
    for (int x = 2; x < 5; ++x) want.insert({x, y});
  EXPECT_EQ(inked(c), want);
  c.resetClip();
  c.fillRect(Rect{-100, -100, 1000, 1000}, kInk);
  EXPECT_EQ(inked(c).size(), 100u);
}

TEST(CanvasFill, FrameRectOutlinesInsideTheRectangle) {
  Canvas c(8, 8);
  c.frameRect(Rect{1, 2, 6, 6}, Pen::solid(kInk));
  PixelSet s = inked(c);
  EXPECT_EQ(s.size(), 14u);  // 5 x 4 outline
  EXPECT_TRUE(s.count({1, 2}) && s.count({5, 2}) && s.count({5, 5}) && s.count({1, 5}));
  EXPECT_FALSE(s.count({6, 2}) || s.count({1, 6}) || s.count({3, 3}));
}

TEST(CanvasSurface, BadSizesGiveNullSurfaceThatIgnoresDrawing) {
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-3, 4}}) {
    Canvas c(w, h);
    EXPECT_TRUE(c.isNull());
    c.fillRect(Rect{0, 0, 5, 5}, kInk);
    c.drawLine(0, 0, 5, 5, Pen::solid(kInk));
    EXPECT_EQ(c.pixel(0, 0), 0u);
  }
}

TEST(CanvasSurface, SmoothStretchScalesAndBlitCopiesExactly) {
  Canvas src(4, 4);
  src.fillRect(Rect{0, 0, 2, 4}, rgb(255, 255, 255));
  Canvas dst(8, 8);
  dst.stretchFrom(src, src.bounds(), dst.bounds());
  EXPECT_EQ(dst.pixel(0, 3), rgb(255, 255, 255));
  EXPECT_EQ(dst.pixel(7, 3), rgb(0, 0, 0));
  const unsigned mid = redOf(dst.pixel(4, 3));  // the seam is blended
  EXPECT_GT(mid + redOf(dst.pixel(3, 3)), 0u);
  Canvas copy(6, 6);
  copy.blit(src, 1, 1);
  // The blit puts the source origin at (1, 1), so copy pixel (3, 1) comes from source (2, 0), the
  // first black column, while (0, 0) lies outside the copied area.
  EXPECT_EQ(copy.pixel(1, 1), rgb(255, 255, 255));
  EXPECT_EQ(copy.pixel(3, 1), 0u);
  EXPECT_EQ(copy.pixel(0, 0), 0u);
}

TEST(CanvasDeviceContexts, UnknownIdsFindNothing) {
  Canvas c(2, 2);
  // Declared outside the block so the id outlives its ScopedDeviceContext, whose destruction must
  // remove the table entry.
  int32_t id;
  {
    ScopedDeviceContext dc(&c);
    id = dc.id();
    EXPECT_NE(id, 0);
    EXPECT_EQ(DeviceContextTable::find(id), &c);
  }
  EXPECT_EQ(DeviceContextTable::find(id), nullptr);
  EXPECT_EQ(DeviceContextTable::find(0), nullptr);
  EXPECT_EQ(DeviceContextTable::find(-1), nullptr);
  EXPECT_EQ(DeviceContextTable::find(0x12345678), nullptr);
}

}  // namespace
