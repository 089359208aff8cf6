// The demo spectrum tool: the file format it writes, and that the committed demo file is
// exactly what the tool makes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DemoFile.h"
#include "DemoSpectrum.h"
#include "SpectrumFile.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DemoSpectrumFile, ReadsBackAsTheSynthesisedSpectrum) {
  // The committed file, through the main program's reader: every count, the times and the
  // calibration the demo was made with.
  const demospectrum::DemoSpectrum s = demospectrum::MakeDemoSpectrum(demospectrum::kDemoSeed);
  SpectrumDocument d;
  std::string error;
  ASSERT_TRUE(
      SpectrumFile::readFullFile((vorn_test::sourceDir() / "data" / "demo.spe").string(), d, error))
      << error;
  ASSERT_EQ(d.channels, s.channels);
  for (int i = 0; i < s.channels; ++i)
    ASSERT_EQ(d.counts[static_cast<size_t>(i)], static_cast<int32_t>(s.counts[i])) << i;
  EXPECT_EQ(d.liveTime, static_cast<float>(s.liveTime));
  EXPECT_EQ(d.realTime, static_cast<float>(s.realTime));
  // The file holds the plot's 32-bit calibration.
  EXPECT_EQ(static_cast<float>(d.calibration.Offset), static_cast<float>(s.cal.a0));
  EXPECT_EQ(static_cast<float>(d.calibration.Slope), static_cast<float>(s.cal.a1));
  EXPECT_EQ(static_cast<float>(d.calibration.Quadratic), static_cast<float>(s.cal.a2));
  EXPECT_EQ(d.settings.LLD, s.lowerLevel);
  EXPECT_TRUE(d.rois.empty());
  // The file holds the document it was written from.
  const SpectrumDocument written = demospectrum::DemoDocument(s);
  EXPECT_EQ(d.spectrumID, written.spectrumID);
  EXPECT_EQ(d.measStart, written.measStart);
  EXPECT_EQ(d.deviceName + " " + d.deviceSerial, written.deviceName + " " + written.deviceSerial);
  EXPECT_EQ(d.settings, written.settings);
}

TEST(DemoSpectrumTest, PeaksSitAtTheirEnergies) {
  const demospectrum::DemoSpectrum s = demospectrum::MakeDemoSpectrum(1);
  ASSERT_EQ(s.counts.size(), 4096u);
  for (double e : {59.54, 661.66, 1173.23, 1332.49, 1460.82}) {
    // The channel of the line and the largest expected value near it agree.
    const double ch = (-s.cal.a1 + std::sqrt(s.cal.a1 * s.cal.a1 - 4 * s.cal.a2 * (s.cal.a0 - e))) /
                      (2 * s.cal.a2);
    const int c = static_cast<int>(std::lround(ch));
    int best = c - 15;
    for (int i = c - 15; i <= c + 15; ++i)
      if (s.expected[i] > s.expected[best]) best = i;
    EXPECT_NEAR(best, c, 1) << e;
    EXPECT_GT(s.expected[best], 4 * s.expected[c + 30]) << "a peak above its surroundings: " << e;
  }
  EXPECT_GT(demospectrum::Fwhm(1332.49), demospectrum::Fwhm(661.66));
  // Scintillator lines, some 15 to 30 channels wide, yet 1173 and 1332 keV well apart.
  for (double e : {661.66, 1173.23, 1332.49, 1460.82}) {
    const double channels = demospectrum::Fwhm(e) / s.cal.a1;
    EXPECT_GT(channels, 15) << e;
    EXPECT_LT(channels, 32) << e;
  }
  EXPECT_GT((1332.49 - 1173.23) / demospectrum::Fwhm(1332.49), 5);
}

TEST(DemoSpecToolTest, CommittedDemoFileIsTheToolsOutput) {
  const auto tool = vorn_test::binDir() / "demospectrum";
  const vorn_test::TempDir dir("demospectrum");
  const std::string out = dir.file("demo.spe");
  ASSERT_EQ(std::system(("'" + tool.string() + "' '" + out + "'").c_str()), 0);
  const std::string made = dir.read("demo.spe");
  const std::string committed = Slurp(vorn_test::sourceDir() / "data" / "demo.spe");
  EXPECT_EQ(made.size(), committed.size());
  EXPECT_TRUE(made == committed) << "data/demo.spe differs from what demospectrum writes now";
  EXPECT_EQ(made.find('\n'), made.find("\r\n") + 1) << "CR LF line ends";
}

}  // namespace
