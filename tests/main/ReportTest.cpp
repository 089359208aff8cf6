// The HTML report: whole pages against golden files, then the rules a page must keep
// (escaping, encoding, fine gain, high-voltage text, checked style values, the write).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Report.h"
#include "ReportFormat.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

namespace {

// Builds report pages from prepared Globals and compares them as bytes with stored pages, or
// searches them for single cells. measured() supplies a complete record, addComputedRoi adds
// regions calculated from its spectrum, and the section flags narrow a page to the part under
// test. The golden tests go through expectGolden, which can also rewrite the stored pages. Later
// tests call the style sheet and formatting helpers directly and finally write the page to disk.
// ReportPage may change the Globals it is given, so tests build their own.
std::filesystem::path goldenPath(const std::string& name) {
  return vorn_test::sourceDir() / "tests/main/golden" / (name + ".html");
}

std::string readFile(const std::filesystem::path& p) {
  // Binary mode keeps the CR LF pairs, which are part of what is compared.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first line where two pages differ, for a readable failure.
std::string firstDifference(const std::string& want, const std::string& got) {
  size_t line = 1, start = 0;
  for (size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
    if (want[i] != got[i]) {
      // Cuts the current line out of either page. One start serves both, because the texts are
      // equal up to the difference.
      auto end = [&](const std::string& s) {
        size_t e = s.find('\n', start);
        return s.substr(start, e == std::string::npos ? std::string::npos : e - start);
      };
      return "line " + std::to_string(line) + ": want [" + end(want) + "] got [" + end(got) + "]";
    }
    if (want[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  // Reached when one page is the beginning of the other: no character differs, only the length.
  return "sizes " + std::to_string(want.size()) + " and " + std::to_string(got.size());
}

// Compares with the golden file; VORN_UPDATE_GOLDEN=1 rewrites it instead.
void expectGolden(const std::string& name, const std::string& page) {
  const auto path = goldenPath(name);
  // In this mode nothing is compared and the test passes, so the rewritten files have to be read
  // before they are kept.
  if (const char* u = std::getenv("VORN_UPDATE_GOLDEN"); u && *u == '1') {
    std::ofstream(path, std::ios::binary) << page;
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  const std::string want = readFile(path);
  // Compared as a bool so that a failure prints the first differing line and not two whole pages.
  EXPECT_TRUE(want == page) << name << ": " << firstDifference(want, page);
}

// Fixes the decimal separator, so the expected pages do not depend on the user's number settings.
ReportOptions pointOptions() {
  ReportOptions o;
  o.locale = NumberLocale::point();
  return o;
}

// Sets the six section flags together; tests usually clear them and then turn on the one they look
// at.
void allSections(Preferences& p, bool on) {
  auto& r = p.Report;
  r.PlotSect = r.SpctSect = r.HardwareSect = r.ROISect = r.CalibrationSect = r.DataAcqSect = on;
}

ReportStyle blueStyle() {
  ReportStyle s;
  s.Name = "Blue";
  s.TitleFont = "tahoma";
  s.TitleColor = "#000080";
  s.TitleBorder = 1;
  s.HeaderBack = "#000080";
  s.HeaderFore = "#FFFFFF";
  s.RowBack = "#EEF2FF";
  s.RowFore = "#000000";
  return s;
}

// An analyser that has been read back, a measured spectrum with two peaks.
Globals measured() {
  Globals g;
  g.gSpectrumDeviceSerial = "SN-0042";
  g.gFirmwareVersion = "V2.1.7";
  g.gFirmwareDate = "Monday, March 3, 2025";
  g.gProductionDate = "Friday, January 10, 2025";
  g.gSpectrumID = "Soil sample 7";
  g.gMeasStart = {2026, 12, 21, 14, 3, 9};
  g.gLiveTime = 287.5f;
  g.gRealTime = 300.0f;
  g.gChannels = 1024;
  for (int c = 0; c < 1024; ++c) {
    const int a = c - 300, b = c - 700;
    // A base of 100 with a ripple of 0 to 12, plus two parabolas cut off at zero. The first is 400
    // high at channel 300 and ends 20 channels away, the second 900 high at 700 and ends 15 away.
    // Channel 300 thus holds 100 + 7 + 400 = 507, and channel 700 holds 100 + 12 + 900 = 1012. The
    // values are computed without chance, so golden pages stay stable.
    g.gSpectrum[c] = 100 + (c * 7) % 13 + std::max(0, 400 - a * a) + std::max(0, 900 - 4 * b * b);
  }
  auto& s = g.gAnalyserSettings;
  s.Polarity = 1;
  s.CoarseGain = 3;
  s.FineGain = 512;
  s.FineGainMax = 1024;
  s.DigitalGain = 1;
  s.LLD = 20;
  s.ULD = 1000;
  s.Threshold = 35;
  s.RiseTime = 100;
  s.FlatTop = 25;
  s.PoleZero = 1250;
  s.BLREnable = 1;
  s.HighVoltage = 650.0f;
  s.HVOn = 1;
  s.PresetFlags = 3;
  s.PresetTime = 300.0f;
  g.gCalibration = {1, 1.5, 0.4, 0.0002};
  allSections(g.gPrefs, true);
  g.gPrefs.Report.RepStyle = "Blue";
  g.gPrefs.Report.Style = blueStyle();
  return g;
}

// Needs the live time, spectrum and calibration already in g. The region keeps its own results for
// the report, so the output arguments are dropped. If the calculation fails, the assertion leaves
// this helper before the region is added.
void addComputedRoi(Globals& g, int32_t l, int32_t r) {
  auto roi = std::make_shared<clsROI>();
  roi->lROILCh(l);
  roi->lROIRCh(r);
  int16_t n = 0;
  float cps = 0, net = 0, back = 0;
  ASSERT_TRUE(roi->bComputeROI(g.gLiveTime, n, g.gSpectrum, g.gCalibration, cps, net, back));
  g.gROIs.push_back(roi);
}

// The lines of the page between the first line containing `from` and the next one
// containing `to`, both included.
std::string slice(const std::string& page, const std::string& from, const std::string& to) {
  // A missing start gives an empty string, which callers can assert on. A missing end gives the
  // rest of the page.
  const size_t a = page.find(from);
  if (a == std::string::npos) return {};
  const size_t b = page.find(to, a + from.size());
  return page.substr(a, b == std::string::npos ? std::string::npos : b + to.size() - a);
}

}  // namespace

TEST(ReportGolden, EveryFlagOffHoldsTitleAndDeviceIdentifiersOnly) {
  Globals g = measured();
  allSections(g.gPrefs, false);
  // The region is there to show that a filled list still prints nothing while its section is off.
  addComputedRoi(g, 290, 310);
  expectGolden("flags_off", ReportPage(g, pointOptions()));
}

TEST(ReportGolden, EverySectionWithRoisQuadraticCalibrationAnd1024Channels) {
  Globals g = measured();
  addComputedRoi(g, 285, 315);
  addComputedRoi(g, 690, 710);
  expectGolden("all_sections", ReportPage(g, pointOptions()));
}

// Starts from an empty record, so the page holds little beyond the texts with markup characters
// and umlauts. They come from the spectrum and from the device, and both kinds must be escaped.
TEST(ReportGolden, SpecialCharactersAreEscapedAndKeptAsUtf8) {
  Globals g;
  allSections(g.gPrefs, false);
  g.gPrefs.Report.DataAcqSect = true;
  g.gPrefs.Report.Style = blueStyle();
  g.gSpectrumID = "Cs-137 <Probe \"A\"> & Müller-Größe";
  g.gFirmwareVersion = "V1.2.3 <beta>&ü";
  g.gSpectrumDeviceSerial = "SN<1>&2";
  g.gFirmwareDate = "März 3";
  expectGolden("escaped", ReportPage(g, pointOptions()));
}

// The preset cases of the data acquisition section, each its own golden page.
struct PresetCase {
  const char* name;
  int32_t flags;
  float presetTime;
  int32_t presetCounts;
  float realTime;
};

void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

class ReportGoldenPreset : public ::testing::TestWithParam<PresetCase> {};

TEST_P(ReportGoldenPreset, DataAcquisitionSection) {
  const PresetCase& c = GetParam();
  Globals g = measured();
  allSections(g.gPrefs, false);
  g.gPrefs.Report.DataAcqSect = true;
  auto& s = g.gAnalyserSettings;
  s.PresetFlags = c.flags;
  s.PresetTime = c.presetTime;
  s.PresetCounts = c.presetCounts;
  // Set for each case, though it is the counts_window case that is about this channel range.
  s.CountsLowerChannel = 100;
  s.CountsUpperChannel = 200;
  g.gRealTime = c.realTime;
  expectGolden(std::string("preset_") + c.name, ReportPage(g, pointOptions()));
}

// Two rows keep a time at zero, the preset time in one and the real time in the other, to fix what
// the page prints for them.
INSTANTIATE_TEST_SUITE_P(Cases, ReportGoldenPreset,
                         ::testing::Values(PresetCase{"live_time_zero", 3, 0.0f, 0, 300.0f},
                                           PresetCase{"counts_window", 5, 0.0f, 250000, 300.0f},
                                           PresetCase{"real_time_zero", 0, 0.0f, 0, 0.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

// The preset texts for the remaining flag values, row by row.
struct PresetTextCase {
  const char* name;
  int32_t flags;
  int32_t acqMode;
  const char* mode;   // the preset mode cell
  const char* label;  // the value row's label, empty for a row without cells
  const char* value;
};

void PrintTo(const PresetTextCase& c, std::ostream* os) { *os << c.name; }

class ReportPresetText : public ::testing::TestWithParam<PresetTextCase> {};

TEST_P(ReportPresetText, ModeAndValueRows) {
  const PresetTextCase& c = GetParam();
  Globals g;
  allSections(g.gPrefs, false);
  g.gPrefs.Report.DataAcqSect = true;
  auto& s = g.gAnalyserSettings;
  s.PresetFlags = c.flags;
  s.AcqMode = c.acqMode;
  // The same time and count in each case, so the flags alone decide which of them is printed.
  s.PresetTime = 12.5f;
  s.PresetCounts = 5000;
  const std::string page = ReportPage(g, pointOptions());
  // Cut down to the preset rows, so that a match elsewhere on the page cannot satisfy the checks.
  const std::string rows = slice(page, "<td>Preset mode:</td>", "<td>Elapsed live time");
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(rows.find(std::string("<td>") + c.mode + "</td>"), std::string::npos) << rows;
  if (*c.label) {
    EXPECT_NE(
        rows.find(std::string("        ") + c.label + "\r\n        <td>" + c.value + "</td>\r\n"),
        std::string::npos)
        << rows;
  } else {
    // The row itself is still written, but with nothing in it.
    EXPECT_NE(rows.find("</tr>\r\n      <tr>\r\n      </tr>\r\n"), std::string::npos) << rows;
  }
}

// A negative value reads as forever, like 1. With 8 and 9 the mode cell shows the acquisition
// mode, PHA for 0 and MCS for 1, and the value row is empty. 10 is 8 + 2 and reads like plain 2,
// so the added 8 does not hide a time preset.
INSTANTIATE_TEST_SUITE_P(
    Flags, ReportPresetText,
    ::testing::Values(
        PresetTextCase{"forever", 1, 0, "Acquire Forever", "<td>Preset value :</td>", "none"},
        PresetTextCase{"negative", -4, 0, "Acquire Forever", "<td>Preset value :</td>", "none"},
        PresetTextCase{"real_time", 2, 0, "Real Time", "<td>Preset value (sec):</td>", "12.5"},
        PresetTextCase{"live_time", 3, 0, "Live Time", "<td>Preset value (sec):</td>", "12.5"},
        PresetTextCase{"time_or_counts", 7, 0, "Time or Counts",
                       "<td>Preset value (sec or counts):</td>", "12.5 sec or 5000 counts "},
        PresetTextCase{"external_pha", 8, 0, "PHA", "", ""},
        PresetTextCase{"external_mcs", 9, 1, "MCS", "", ""},
        PresetTextCase{"external_with_time", 10, 0, "Real Time", "<td>Preset value (sec):</td>",
                       "12.5"}),
    [](const auto& p) { return std::string(p.param.name); });

// The printed gain is 1 + gain / max with three decimals: 1 + 512 / 1024 = 1.500 and 1 + 1023 /
// 1024 = 1.999. With max at 0 there is no division and the gain is 1.000, even for a gain of 700.
TEST(ReportPage, FineGainWithoutRangeIsOneAndRangeDivides) {
  struct Case {
    int32_t gain, max;
    const char* text;
  };
  for (const Case& c : {Case{700, 0, "1.000"}, Case{512, 1024, "1.500"}, Case{0, 0, "1.000"},
                        Case{1023, 1024, "1.999"}}) {
    Globals g;
    allSections(g.gPrefs, false);
    g.gPrefs.Report.HardwareSect = true;
    g.gAnalyserSettings.FineGain = c.gain;
    g.gAnalyserSettings.FineGainMax = c.max;
    const std::string page = ReportPage(g, pointOptions());
    EXPECT_NE(page.find(std::string("<td>Fine gain:</td>\r\n        <td>") + c.text + "</td>"),
              std::string::npos)
        << c.gain << "/" << c.max;
  }
}

// The status is a set of bits and not a yes or no: ramping or inhibited alone is nonzero but still
// OFF, and ON together with ramping is ON.
TEST(ReportPage, HighVoltageIsOnOnlyForBitZero) {
  struct Case {
    int32_t status;
    const char* text;
  };
  for (const Case& c :
       {Case{0, "650.0 (OFF)"}, Case{HV_ON, "650.0 (ON)"}, Case{HV_RAMPING, "650.0 (OFF)"},
        Case{HV_INHIBITED, "650.0 (OFF)"}, Case{HV_ON | HV_RAMPING, "650.0 (ON)"}}) {
    Globals g;
    allSections(g.gPrefs, false);
    g.gPrefs.Report.HardwareSect = true;
    g.gAnalyserSettings.HighVoltage = 650.0f;
    g.gAnalyserSettings.HVOn = c.status;
    const std::string page = ReportPage(g, pointOptions());
    EXPECT_NE(page.find(std::string("<td>") + c.text + "</td>\r\n      </b></tr>"),
              std::string::npos)
        << "status " << c.status;
  }
}

TEST(ReportPage, ClockFrequencyZeroBecomes25MHzInTheRecord) {
  Globals g;
  allSections(g.gPrefs, false);
  g.gPrefs.Report.HardwareSect = true;
  g.gAnalyserSettings.RiseTime = 100;
  const std::string page = ReportPage(g, pointOptions());
  EXPECT_EQ(g.gAnalyserSettings.ClockFrequency, 25000000);
  EXPECT_NE(page.find("<td>Rise time (&mu;sec):</td>\r\n        <td>4.00</td>"), std::string::npos);
}

// The three cells come from different places, the fine gain, the live time and the high voltage,
// and use different numbers of decimals.
TEST(ReportPage, NumbersTakeTheUsersDecimalSeparator) {
  Globals g = measured();
  ReportOptions o;
  o.locale = NumberLocale::comma();
  const std::string page = ReportPage(g, o);
  EXPECT_NE(page.find("<td>1,500</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>287,5</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>650,0 (ON)</td>"), std::string::npos);
}

TEST(ReportPage, DateAndTimeComeFromTheCallersFormatsEscaped) {
  Globals g;
  allSections(g.gPrefs, false);
  g.gPrefs.Report.DataAcqSect = true;
  ReportOptions o = pointOptions();
  // The callbacks return markup characters on purpose: their text is escaped like other data,
  // while the &nbsp; between date and time belongs to the page and stays.
  o.longDate = [](const SpectrumDateTime& t) { return "day<" + std::to_string(t.day) + ">"; };
  o.longTime = [](const SpectrumDateTime&) { return std::string("noon & after"); };
  const std::string page = ReportPage(g, o);
  EXPECT_NE(page.find("<td>day&lt;1&gt;&nbsp;noon &amp; after</td>"), std::string::npos);
}

TEST(ReportPage, ChannelCountBeyondTheCountsStopsAtTheLastCount) {
  Globals g;
  allSections(g.gPrefs, false);
  g.gPrefs.Report.SpctSect = true;
  // Each count is 3, so a cell with 7 or 8 can only be a channel number. Eight counts end at
  // channel 7, whatever gChannels claims.
  g.gSpectrum.assign(8, 3);
  g.gChannels = 100000;
  const std::string page = ReportPage(g, pointOptions());
  EXPECT_NE(page.find("<td>7</td>"), std::string::npos);
  EXPECT_EQ(page.find("<td>8</td>"), std::string::npos);
}

TEST(ReportPage, EveryLineEndsWithCrLf) {
  Globals g = measured();
  addComputedRoi(g, 285, 315);
  const std::string page = ReportPage(g, pointOptions());
  // Looks at each LF and the byte before it; the i > 0 test keeps an LF at the very start from
  // reading before the page.
  for (size_t i = page.find('\n'); i != std::string::npos; i = page.find('\n', i + 1))
    ASSERT_TRUE(i > 0 && page[i - 1] == '\r') << "bare LF at byte " << i;
  // "</html>" and CR LF are 9 bytes, so nothing may follow the closing tag.
  EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");
}

// A colour value and whether it may reach the style sheet unchanged.
struct StyleCase {
  const char* name;
  const char* value;
  bool kept;
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class ReportStyleSheetColor : public ::testing::TestWithParam<StyleCase> {};

TEST_P(ReportStyleSheetColor, InvalidValuesFallBackToTheBuiltInStyle) {
  const StyleCase& c = GetParam();
  ReportStyle s = blueStyle();
  s.HeaderBack = c.value;
  std::string css;
  WriteStyleSheet(&css, s);
  // A refused header background becomes white, and it must do so in both places that use it, the
  // background and the top border.
  const std::string expected = c.kept ? std::string(c.value) : "#FFFFFF";
  EXPECT_NE(css.find("  background: " + expected + ";\r\n  color: #FFFFFF;"), std::string::npos)
      << css;
  EXPECT_NE(css.find("  border-top: 1px solid " + expected + ";"), std::string::npos);
  // An empty value is left out, because find("") matches in any text and the check would fail.
  if (!c.kept && *c.value) {
    EXPECT_EQ(css.find(c.value), std::string::npos);
  }
}

// Accepted are "#" with three or six hex digits, and colour names. The refused texts include ones
// that would end the rule or the style element and continue with content of their own.
INSTANTIATE_TEST_SUITE_P(
    Values, ReportStyleSheetColor,
    ::testing::Values(StyleCase{"six_digits", "#0A0B0C", true},
                      StyleCase{"three_digits", "#abc", true}, StyleCase{"named", "navy", true},
                      StyleCase{"closes_block", "red;} body{display:none", false},
                      StyleCase{"closes_sheet", "</style><script>x</script>", false},
                      StyleCase{"bad_hex", "#GG0000", false},
                      StyleCase{"five_digits", "#12345", false}, StyleCase{"empty", "", false}),
    [](const auto& p) { return std::string(p.param.name); });

// Each value falls back on its own: the font to tahoma and the title colour to #000000, while teal
// is kept beside them. The capital T in the bad font name makes the lower-case match proof of the
// fallback.
TEST(ReportStyleSheet, FontNamesAreCheckedAndOtherValuesKept) {
  ReportStyle s = blueStyle();
  s.TitleFont = "Tahoma; color: red";
  s.TitleColor = "#12";
  s.RowFore = "teal";
  std::string css;
  WriteStyleSheet(&css, s);
  EXPECT_NE(css.find("  font-family: tahoma;\r\n"), std::string::npos);
  EXPECT_NE(css.find("  color: #000000;\r\n  text-align: left;"), std::string::npos);
  EXPECT_NE(css.find("  color: teal;\r\n}"), std::string::npos);

  for (const char* good : {"DejaVu Sans", "Liberation Sans, Arial", "Ärial"})
    EXPECT_TRUE(IsStyleFontName(good)) << good;
  // The last entry is the first byte of a two-byte UTF-8 character without its second, so a name
  // must also be valid text, not just free of markup.
  for (const char* bad : {"", "   ", "a\"b", "x{y}", "a/b", "\xC3"})
    EXPECT_FALSE(IsStyleFontName(bad)) << bad;
}

TEST(ReportStyleSheet, NothingWithoutAnOutput) {
  WriteStyleSheet(nullptr, blueStyle());  // must not crash
}

// Each byte that is not part of valid UTF-8 becomes one U+FFFD, written EF BF BD: two for the
// overlong slash, three for the encoded surrogate. CR, LF and other control characters become one
// blank each, so "\r\n" gives two. The apostrophe is not escaped.
TEST(ReportFormat, EscapeRepairsEncodingAndControls) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c :
       {Case{"a&b<c>d\"e'", "a&amp;b&lt;c&gt;d&quot;e'"}, Case{"Größe €", "Größe €"},
        Case{"Lat\xE9n", "Lat\xEF\xBF\xBDn"},          // Latin-1 byte
        Case{"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong "/"
        Case{"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        Case{"line\r\nnext\x01", "line  next "}})
    EXPECT_EQ(HtmlEscape(c.in), c.out) << c.in;
}

// A float is shown with up to seven significant digits, so a third ends after seven, and 1e7 and
// 0.00001 switch to an exponent. A fixed value that rounds to zero loses its minus sign. February
// 30 has no weekday, so that date falls back to plain digits. Hour 0 is shown as 12 AM.
TEST(ReportFormat, NumbersAndDates) {
  const NumberLocale pt = NumberLocale::point();
  EXPECT_EQ(ReportFloat(287.5f, pt), "287.5");
  EXPECT_EQ(ReportFloat(1.0f / 3.0f, pt), "0.3333333");
  EXPECT_EQ(ReportFloat(1e7f, pt), "1E+07");
  EXPECT_EQ(ReportFloat(0.00001f, pt), "1E-05");
  EXPECT_EQ(ReportDouble(128.0, pt), "128");
  EXPECT_EQ(ReportDouble(0.5, pt), "0.5");
  EXPECT_EQ(ReportFixed(-0.001, 2, pt), "0.00");
  EXPECT_EQ(ReportFixed(2.345678, 3, NumberLocale::comma()), "2,346");
  EXPECT_EQ(DefaultLongDate({2026, 12, 21, 0, 0, 0}), "Monday, December 21, 2026");
  EXPECT_EQ(DefaultLongDate({2025, 2, 30, 0, 0, 0}), "2025-02-30");
  EXPECT_EQ(DefaultLongTime({2026, 1, 1, 0, 5, 9}), "12:05:09 AM");
  EXPECT_EQ(DefaultLongTime({2026, 1, 1, 13, 0, 0}), "1:00:00 PM");
}

TEST(ReportWrite, ReplacesTheOldPageAndLeavesNoTemporaryFile) {
  vorn_test::TempDir dir("report");
  dir.write("print.html", "old page");
  Globals g = measured();
  std::string error;
  ASSERT_TRUE(WriteReport(g, dir.path().string(), pointOptions(), &error)) << error;
  // Built again from the same record, so the file must hold exactly what ReportPage returns, with
  // no newline conversion on the way.
  EXPECT_EQ(dir.read("print.html"), ReportPage(g, pointOptions()));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  // Listing the folder catches a leftover temporary file under whatever name it was given.
  EXPECT_EQ(names, std::vector<std::string>{"print.html"});
}

// The folder is not created on the way, and the reason names the file that could not be written.
TEST(ReportWrite, MissingFolderFailsWithAReason) {
  vorn_test::TempDir dir("report");
  Globals g;
  std::string error;
  EXPECT_FALSE(WriteReport(g, dir.file("absent"), pointOptions(), &error));
  EXPECT_NE(error.find("print.html"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "absent"));
}
