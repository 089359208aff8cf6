// The spectra written by other programs drawn as a user sees them (linear, square root
// and logarithmic, with energy ticks where the file has a calibration), into pictures
// in the build tree for looking at.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Canvas.h"
#include "PlotRenderer.h"
#include "PlotScale.h"
#include "PngWriter.h"
#include "TextFont.h"
#include "vorn_test/paths.h"

using namespace vistel4;

namespace {

// Reads the spectrum files of the fixtures folder and draws each in three vertical scales. readSpe
// takes the counts and calibration out of the text with the help of trimmed and numbers; the test
// copies them into a PlotState, draws it on a Canvas, checks the full scale and the amount of
// graph colour, and writes a PNG. The checks are coarse, since the pictures are meant for the eye.
struct SpeFile {
  std::vector<int32_t> counts;
  std::vector<double> cal;  // a0, a1, a2 from $MCA_CAL:, when present
};

// Carriage returns are cut at the end only, where a CRLF line leaves one after getline; spaces and
// tabs go at both ends.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// Collects numbers until a word does not start with one: "0 2.5 keV" gives {0, 2.5}.
// std::from_chars ignores the locale, so the decimal point is always a dot.
std::vector<double> numbers(const std::string& line) {
  std::vector<double> out;
  const char* p = line.data();
  const char* end = p + line.size();
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    double v = 0;
    auto r = std::from_chars(p, end, v);
    // Also ends the loop after trailing blanks, where from_chars gets an empty range and reports
    // an error.
    if (r.ec != std::errc()) break;
    out.push_back(v);
    p = r.ptr;
    while (p < end && *p != ' ' && *p != '\t') ++p;  // a unit such as "keV"
  }
  return out;
}

// The counts of $DATA: and the coefficients of $MCA_CAL: (a reader for the tests only).
SpeFile readSpe(const std::filesystem::path& path) {
  SpeFile f;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    line = trimmed(line);
    // The keyword must match the whole trimmed line. Sections with other names fall through and
    // are skipped line by line.
    if (line == "$DATA:") {
      std::getline(in, line);
      const std::vector<double> range = numbers(trimmed(line));
      if (range.size() < 2) return f;
      // The last channel is included, so "0 1023" reads 1024 lines. The bound is tested before
      // getline; the other way round, the line after the last count would be swallowed, and a
      // keyword there would be missed.
      for (int64_t i = int64_t(range[0]); i <= int64_t(range[1]) && std::getline(in, line); ++i) {
        const std::vector<double> v = numbers(trimmed(line));
        // A line without a number still takes a place as 0, which keeps the later counts on their
        // channels.
        f.counts.push_back(v.empty() ? 0 : int32_t(v[0]));
      }
    } else if (line == "$MCA_CAL:") {
      // The line straight after the keyword is read and overwritten; the coefficients are on the
      // second one.
      std::getline(in, line);
      std::getline(in, line);
      f.cal = numbers(trimmed(line));
    }
  }
  return f;
}

}  // namespace

TEST(DrawFixturePictures, SpectraInAllThreeScales) {
  VORN_REQUIRE_FIXTURES("spectra");
  if (!TextFont::pinnedFontLoaded()) GTEST_SKIP() << "the pinned font is not installed";
  const std::filesystem::path out =
      vorn_test::binDir().parent_path() / "test-pictures" / "draw_fixture_pictures";
  std::filesystem::create_directories(out);
  int drawn = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(vorn_test::fixturesDir() / "spectra")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".spe" && ext != ".Spe") continue;
    const SpeFile spe = readSpe(entry.path());
    ASSERT_FALSE(spe.counts.empty()) << entry.path();
    PlotState s;
    s.data = spe.counts;
    s.firstPoint = 0;
    s.lastPoint = int32_t(spe.counts.size()) - 1;
    s.showLabels = true;
    s.yLabel = "Counts";
    // A slope of zero would give all channels the same energy, so such a file is drawn with
    // channel numbers instead.
    const bool calibrated = spe.cal.size() >= 2 && spe.cal[1] != 0;
    s.xLabel = calibrated ? "Energy (keV)" : "Channel";
    if (calibrated) {
      s.calibration.enable = true;
      s.calibration.offset = float(spe.cal[0]);
      s.calibration.slope = float(spe.cal[1]);
      s.calibration.quadratic = spe.cal.size() > 2 ? float(spe.cal[2]) : 0.0f;
    }
    for (int16_t mode : {kLinScale, kSqrtScale, kLogScale}) {
      s.ymode = mode;
      Canvas cv(1000, 600);
      const RenderResult r = drawPlot(cv, cv.bounds(), s);
      EXPECT_GE(r.fullScale, maxCount(s)) << entry.path();
      int graph = 0;
      for (int y = r.plotRect.top; y < r.plotRect.bottom; ++y)
        for (int x = r.plotRect.left; x < r.plotRect.right; ++x)
          graph += cv.pixel(x, y) == s.graphColor;
      // Asks for more than one pixel of graph colour per plot column on average, which an empty or
      // barely drawn trace does not reach.
      EXPECT_GT(graph, r.plotRect.width()) << entry.path() << " mode " << mode;
      const char* tag = mode == kLinScale ? "lin" : mode == kSqrtScale ? "sqrt" : "log";
      writePng(cv.image(), (out / (entry.path().stem().string() + "-" + tag + ".png")).string());
      ++drawn;
    }
  }
  // Without this, a folder with no matching file would pass without having tested anything.
  EXPECT_GT(drawn, 0);
}
