// Pictures of the main window for review, written into the build tree: a 16384-channel
// spectrum whole and zoomed, and on the energy axis. A few pixels prove both plots drew.
#include <QColor>
#include <QImage>

#include "SpectrumFile.h"
#include "TopLevelFixture.h"

using vorn_test::TopLevelTest;

namespace {

// A 16384-channel spectrum: the fixture from another program when it is there, else the
// demo spectrum spread over four times its channels.
SpectrumDocument Spectrum16384(std::string& source) {
  SpectrumDocument doc;
  std::string error;
  const auto fixture = vorn_test::fixturesDir() / "spectra" / "becquerel__1110C_NAA_cave_pottery.Spe";
  if (!vorn_test::fixturesDir().empty() && SpectrumFile::readFullFile(fixture.string(), doc, error) &&
      doc.channels == 16384) {
    source = fixture.filename().string();
    return doc;
  }
  SpectrumDocument demo;
  EXPECT_TRUE(SpectrumFile::readFullFile((vorn_test::sourceDir() / "data" / "demo.spe").string(),
                                         demo, error))
      << error;
  for (int32_t i = 0; i < 16384; ++i) doc.counts[size_t(i)] = demo.counts[size_t(i / 4)];
  doc.channels = 16384;
  doc.calibration = {demo.calibration.Offset, demo.calibration.Slope / 4,
                     demo.calibration.Quadratic / 16};
  source = "demo.spe";
  return doc;
}

int CountColour(const QImage& img, QColor c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y).rgb() == c.rgb();
  return n;
}

QImage Part(const QImage& window, const QWidget* w, const QWidget* top) {
  const QPoint at = w->mapTo(top, QPoint(0, 0));
  return window.copy(QRect(at, w->size()));
}

// The default display colours: grey data (OLE 12632256) and the red zoom box.
const QColor kGraph(192, 192, 192);
const QColor kZoomBox(255, 0, 0);

TEST_F(TopLevelTest, PicturesOfA16384ChannelSpectrum) {
  TopLevel& w = open(true, QSize(1200, 700));
  std::string source;
  const SpectrumDocument doc = Spectrum16384(source);
  ASSERT_EQ(doc.channels, 16384);
  showSpectrum(doc.counts, doc.channels);
  w.SetUIState(16);
  QWidget* main = widget<QWidget>("Vistel41");
  QWidget* overview = widget<QWidget>("Vistel42");

  const QImage whole = picture("spectrum-16384");
  EXPECT_GT(CountColour(Part(whole, main, &w), kGraph), 200) << source;

  auto zoom = w.overviewPlot().ZoomBox();
  ASSERT_TRUE(zoom);
  zoom->put_FirstChannel(1500);
  zoom->put_LastChannel(5500);
  act("mnuViewZoomIn")->trigger();
  const QImage zoomed = picture("spectrum-16384-zoomed");
  EXPECT_GT(CountColour(Part(zoomed, main, &w), kGraph), 200);
  const QImage lower = Part(zoomed, overview, &w);
  EXPECT_GT(CountColour(lower, kGraph), 100);
  EXPECT_GT(CountColour(lower, kZoomBox), 20) << "the zoom box is drawn on the overview plot";

  act("mnuViewZoomOut")->trigger();
  g_.gCalibration = {0, doc.calibration.Offset, doc.calibration.Slope, doc.calibration.Quadratic};
  act("mnuViewEn")->trigger();
  const QImage energy = picture("spectrum-16384-energy");
  std::string label;
  w.mainPlot().get_XLabel(&label);
  EXPECT_EQ(label, "Energy, keV");
  // The same data, another scale: the axis numbers and label differ.
  EXPECT_NE(Part(energy, main, &w), Part(whole, main, &w));
  EXPECT_GT(CountColour(Part(energy, main, &w), kGraph), 200);
}

}  // namespace
