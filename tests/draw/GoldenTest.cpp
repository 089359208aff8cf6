// A few whole pictures with text in the pinned font, compared pixel by pixel with the
// pictures in golden/. VORN_UPDATE_GOLDEN=1 rewrites them (on purpose only); a mismatch
// writes the picture drawn and a diff picture into the test's working folder.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "Canvas.h"
#include "PlotRenderer.h"
#include "PngWriter.h"
#include "SyntheticSpectrum.h"
#include "TextFont.h"
#include "vorn_test/paths.h"

using namespace vistel4;

namespace {

// Draws four fixed plot states and compares them with stored pictures, with no tolerance. A Golden
// names a picture, its size and the function that fills its PlotState; compareOrUpdate draws it
// and then either rewrites the stored file or compares the two. The setup functions put their
// spectra into the shared global vectors, so pictures must be drawn one after the other. The
// stored files live in the source tree, so an update changes the sources and not the build folder.
std::filesystem::path goldenDir() { return vorn_test::sourceDir() / "tests/draw/golden"; }

// The name serves twice, as the stem of the PNG file and as the test name, so renaming a case also
// means renaming its picture.
struct Golden {
  const char* name;
  int width, height;
  std::function<void(PlotState&)> setUp;
};

void PrintTo(const Golden& g, std::ostream* os) { *os << g.name; }

// Each picture's own buffers, alive while it is drawn.
std::vector<int32_t> gData, gRef, gRow0, gRow1, gRow2;

// Returns void because the ASSERT macros and GTEST_SKIP leave a function with a bare return. They
// end this function only, so the caller should do nothing after it.
void compareOrUpdate(const Golden& g) {
  PlotState s;
  g.setUp(s);
  Canvas cv(g.width, g.height);
  drawPlot(cv, cv.bounds(), s);
  const std::filesystem::path file = goldenDir() / (std::string(g.name) + ".png");
  // Just the value "1" switches to rewriting; an empty variable or "0" still compares.
  if (const char* u = std::getenv("VORN_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    ASSERT_EQ(writePng(cv.image(), file.string()), kPngOk);
    // Leaves before the comparison and reports the test as skipped, so an update run does not look
    // like a passed check.
    GTEST_SKIP() << "rewrote " << file;
  }
  QImage want(QString::fromStdString(file.string()));
  ASSERT_FALSE(want.isNull()) << "missing " << file << " (run with VORN_UPDATE_GOLDEN=1)";
  // The stored file may load in another pixel format; one common format keeps that from mattering.
  want = want.convertToFormat(QImage::Format_RGB888);
  // The sizes must agree before the loop, which reads the stored picture at canvas coordinates.
  ASSERT_EQ(want.width(), cv.width());
  ASSERT_EQ(want.height(), cv.height());
  QImage diff(cv.width(), cv.height(), QImage::Format_RGB888);
  diff.fill(Qt::black);
  int bad = 0;
  for (int y = 0; y < cv.height(); ++y)
    for (int x = 0; x < cv.width(); ++x) {
      const QRgb w = want.pixel(x, y);
      const ColorRef got = cv.pixel(x, y);
      // The stored pixel goes through rgb() so that both sides have the ColorRef layout; QRgb
      // values cannot be compared with it directly.
      if (rgb(qRed(w), qGreen(w), qBlue(w)) != got) {
        ++bad;
        diff.setPixel(x, y, qRgb(255, 0, 255));
      } else if (got != 0) {
        // Matching pixels that are not black turn dark grey, so the magenta ones can be placed
        // within the outline of the plot.
        diff.setPixel(x, y, qRgb(60, 60, 60));
      }
    }
  if (bad) {
    writePng(cv.image(), std::string(g.name) + "-drawn.png");
    writePng(diff, std::string(g.name) + "-diff.png");
  }
  EXPECT_EQ(bad, 0) << g.name << ": pixels differ; see " << g.name << "-diff.png in "
                    << std::filesystem::current_path();
}

void linearPlot(PlotState& s) {
  gData = draw_test::syntheticSpectrum(1024);
  s.data = gData;
  s.firstPoint = 0;
  s.lastPoint = 1023;
  s.showLabels = true;
  s.xLabel = "Energy (keV)";
  s.yLabel = "Counts";
  s.showROIs = true;
  s.rois = {{"Cs-137", rgb(255, 64, 64), true, 240, 272},
            {"ROI 2", rgb(64, 160, 255), true, 700, 735}};
  s.calibration.enable = true;
  s.calibration.offset = -3.5f;
  s.calibration.slope = 2.6f;
  s.showCursor = true;
  s.cursorType = kCursorShort;
  s.cursorPos = 256;
  s.cursorColor = rgb(255, 255, 0);
}

void logWaterfallPlot(PlotState& s) {
  gData = draw_test::syntheticSpectrum(512);
  gRow0 = draw_test::syntheticSpectrum(512, 0.3);
  gRow1 = draw_test::syntheticSpectrum(512, 0.6);
  s.data = gData;
  s.firstPoint = 0;
  s.lastPoint = 511;
  s.ymode = kLogScale;
  s.graphStyle = kPlotHistogram;
  s.showWaterfall = true;
  // Room for four rows while three are given, so the picture also covers a waterfall that is not
  // yet full.
  s.waterfall.maxSize = 4;
  s.waterfall.hiColor = rgb(255, 220, 0);
  s.waterfall.rows = {{gRow0, 1000}, {gRow1, 1600}, {gData, 2800}};
  s.waterfall.showCursor = true;
  s.waterfall.cursorX = 128;
  s.waterfall.cursorY = 1;
  s.zoomBox = ZoomBoxState{rgb(255, 255, 255), true, 100, 220};
}

void sqrtComparePlot(PlotState& s) {
  gData = draw_test::syntheticSpectrum(300);
  gRef = draw_test::syntheticSpectrum(300, 0.7);
  s.data = gData;
  s.reference = gRef;
  // Cuts channels off both ends of the 300, so the picture depends on the visible range being
  // respected for data and reference alike.
  s.firstPoint = 20;
  s.lastPoint = 280;
  s.ymode = kSqrtScale;
  s.compareMode = true;
  s.plotFilled = true;
  s.gridOnTop = true;
  s.showCursor = true;
  s.cursorPos = 75;
}

// Squeezes 4096 channels into a picture 500 pixels wide, more than eight channels to a column, so
// many counts share each column.
void alarmFastPlot(PlotState& s) {
  gData = draw_test::syntheticSpectrum(4096);
  s.data = gData;
  s.firstPoint = 0;
  s.lastPoint = 4095;
  s.plotFilled = true;
  s.showAlarm = true;
  s.alarmLevel = 800;
  // Keeps the full scale at 3000 or more, so the alarm line at 800 falls inside the plot, in its
  // lower third.
  s.yscale = 3000;
}

}  // namespace

class GoldenPictures : public testing::TestWithParam<Golden> {};

TEST_P(GoldenPictures, MatchPixelByPixel) {
  // Text drawn in another font would differ in many pixels, so the comparison makes sense with the
  // pinned font alone.
  if (!TextFont::pinnedFontLoaded()) GTEST_SKIP() << "the pinned font is not installed";
  compareOrUpdate(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Draw, GoldenPictures,
                         testing::Values(Golden{"linear_calibrated", 400, 300, linearPlot},
                                         Golden{"log_waterfall_zoom", 320, 260, logWaterfallPlot},
                                         Golden{"sqrt_compare", 300, 200, sqrtComparePlot},
                                         Golden{"alarm_fastdraw", 500, 220, alarmFastPlot}),
                         [](const testing::TestParamInfo<Golden>& i) {
                           return std::string(i.param.name);
                         });
