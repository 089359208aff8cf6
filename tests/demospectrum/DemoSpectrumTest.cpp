// The demo spectrum tool: the file format it writes, and that the committed demo file is
// exactly what the tool makes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DemoSpectrum.h"
#include "SpeWriter.h"
#include "vorn_test/paths.h"

namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SpeWriterTest, NumberForms) {
  EXPECT_EQ(demospectrum::NumberForm(3), " 3 ");
  EXPECT_EQ(demospectrum::NumberForm(-12), "-12 ");
  const struct {
    float v;
    const char* text;
  } floats[] = {{0, " 0"},
                {2.5f, " 2.5"},
                {0.75f, " .75"},
                {-0.5f, "-.5"},
                {1.0e-5f, " 1E-05"},
                {3612, " 3612"},
                {0.001f, " .001"},
                {1234567, " 1234567"},
                {1.2345678e7f, " 1.234568E+07"},
                {812.06f, " 812.06"},
                {100, " 100"}};
  for (const auto& f : floats) EXPECT_EQ(demospectrum::ShortFloat(f.v), f.text) << f.v;
  EXPECT_EQ(demospectrum::Columns({" 3 ", " 2048 ", " 0 "}),
            " 3            " + std::string(" 2048         ") + " 0 ");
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
  const auto out = std::filesystem::temp_directory_path() /
                   ("demospectrum-" + std::to_string(::getpid()) + ".spe");
  ASSERT_EQ(std::system(("'" + tool.string() + "' '" + out.string() + "'").c_str()), 0);
  const std::string made = Slurp(out);
  std::filesystem::remove(out);
  const std::string committed = Slurp(vorn_test::sourceDir() / "data" / "demo.spe");
  EXPECT_EQ(made.size(), committed.size());
  EXPECT_TRUE(made == committed) << "data/demo.spe differs from what demospectrum writes now";
  EXPECT_EQ(made.find('\n'), made.find("\r\n") + 1) << "CR LF line ends";
}

}  // namespace
