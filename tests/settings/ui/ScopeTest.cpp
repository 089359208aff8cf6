// The scope view's picture: the grid where the geometry puts it, the trace scaled by the
// model's full scale, offscreen.
#include <gtest/gtest.h>

#include <filesystem>

#include <ostream>

#include <QPushButton>
#include <QRadioButton>

#include "Scope.h"
#include "vorn_test/paths.h"

namespace {

// Pixels are compared with these values exactly, so a blended or antialiased line would not be
// counted.
const QRgb kGrid = qRgb(0, 128, 128);
const QRgb kTrace = qRgb(0, 255, 0);

int countInColumn(const QImage& img, int x, QRgb colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y) n += img.pixel(x, y) == colour;
  return n;
}

int countInRow(const QImage& img, int y, QRgb colour) {
  int n = 0;
  for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
  return n;
}

// Scans downwards, so the result is the topmost trace pixel of the column; -1 for a column without
// one matches no expected row.
int rowOfTrace(const QImage& img, int x) {
  for (int y = 0; y < img.height(); ++y)
    if (img.pixel(x, y) == kTrace) return y;
  return -1;
}

struct ScopeFixture : ::testing::Test {
  Globals g;
  // Declared after g, so it is destroyed before the globals it was built with.
  std::unique_ptr<Scope> scope;
  // Redraw runs in here, so a test fills g.gScopeTrace before it calls open.
  void open(const std::string& serial) {
    g.gDeviceSerial = serial;
    scope = std::make_unique<Scope>(g);
    scope->Screen->setMinimumSize(1, 1);
    scope->Screen->resize(1064, 552);
    scope->Redraw();
  }
};

using ScopePicture = ScopeFixture;

TEST_F(ScopePicture, GridOf1064By552) {
  open("12");
  EXPECT_TRUE(scope->optInput->isChecked());
  const QImage& img = scope->Screen->image();
  ASSERT_EQ(img.size(), QSize(1064, 552));
  // The frame spans x 20 to 1044, 1024 pixels in eight divisions of 128: 20 + 128 = 148, and so on
  // to 916.
  for (int x : {148, 276, 404, 532, 660, 788, 916})
    EXPECT_GT(countInColumn(img, x, kGrid), 100) << "vertical grid line at " << x;
  // Rows are 128 apart too. The middle one, 276, is left out because the flat trace lies on it.
  for (int y : {148, 404}) EXPECT_GT(countInRow(img, y, kGrid), 200) << "row line at " << y;
  // Nine is the seven columns plus the two sides of the frame.
  EXPECT_LE(countInRow(img, 200, kGrid), 9) << "between rows: the frame and the columns only";
  EXPECT_EQ(img.pixel(20, 300), kGrid);
  EXPECT_EQ(img.pixel(1044, 300), kGrid);
  EXPECT_EQ(img.pixel(600, 20), kGrid);
  EXPECT_EQ(img.pixel(600, 532), kGrid);
  // Before any trace: a flat line on the middle grid line.
  EXPECT_EQ(rowOfTrace(img, 600), 276);
}

struct ScaleCase {
  const char* name;
  const char* serial;
  int16_t sample;
  int row;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScopeScale : public ScopeFixture, public ::testing::WithParamInterface<ScaleCase> {};

// A quarter of the 512-pixel frame is 128 rows, so 276 - 128 = 148. Both 16384 on models 10 and 08
// and 1024 on model 12 give that, which makes one row 128 or 8 sample units. For 2100 the offset
// is 262.5 rows, which ends at row 14, above the frame's top at 20.
TEST_P(ScopeScale, QuarterHeightAboveTheMiddle) {
  const ScaleCase& c = GetParam();
  g.gScopeTrace.fill(c.sample);
  open(c.serial);
  EXPECT_EQ(rowOfTrace(scope->Screen->image(), 600), c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Models, ScopeScale,
    ::testing::Values(ScaleCase{"Model10", "10000001", 16384, 148},
                      ScaleCase{"Model08", "08000001", 16384, 148},
                      ScaleCase{"Model12", "12345678", 1024, 148},
                      ScaleCase{"Model12Negative", "12345678", -1024, 404},
                      ScaleCase{"EmptySerial", "", 1024, 148},
                      // Beyond full scale the trace leaves the frame, unclipped.
                      ScaleCase{"Model12BeyondTop", "12345678", 2100, 14}),
    [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

TEST_F(ScopePicture, TraceFollowsTheSamples) {
  // A sawtooth of 64 samples from -512 to 496, two rows per step at 8 units a row.
  for (int i = 0; i < 1025; ++i) g.gScopeTrace[i] = static_cast<int16_t>((i % 64) * 16 - 512);
  open("12");
  const QImage& img = scope->Screen->image();
  // Sample 0 (-512) at x 21: y = 276 + 64 = 340.
  EXPECT_EQ(img.pixel(21, 340), kTrace);
  // The minimum size keeps the screen at its full size while adjustSize fits the window around it
  // for the picture.
  scope->Screen->setMinimumSize(1064, 552);
  scope->adjustSize();
  QImage shot = scope->grab().toImage();
  const auto dir = vorn_test::binDir().parent_path() / "test-pictures" / "settings";
  std::filesystem::create_directories(dir);
  shot.save(QString::fromStdString((dir / "Scope.png").string()));
  bool closedByButton = false;
  QObject::connect(scope.get(), &Scope::closed, [&] { closedByButton = true; });
  scope->show();
  scope->cmdClose->click();
  EXPECT_TRUE(closedByButton);
}

}  // namespace
