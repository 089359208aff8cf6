// Full and plain spectrum files: golden bytes, round trips, reader edge cases, fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <sstream>

#include "NumberLocale.h"
#include "SpectrumFile.h"
#include "TempDir.h"
#include "vorn_test/paths.h"

namespace {

// Checks the spectrum reader and writer against each other, against fixed bytes and against a
// second, simpler reader. goldenDocument supplies a document to write, before() one to read into,
// and expectSameSpectrum compares two of them field by field. The parameterized suites send a
// table of cases through one test body each: round trips, the filling of the data block, and
// reader input with its own check per case. The remaining tests cover plain files, paths that fail
// and the fixture files.
SpectrumDocument goldenDocument() {
  SpectrumDocument d;
  d.spectrumID = "Golden test";
  d.measStart = {2026, 3, 4, 5, 6, 7};
  d.liveTime = 12.5f;
  d.realTime = 13.25f;
  d.deviceName = "Vorn-MCA";
  d.deviceSerial = "AB1234";
  d.settings = {3, 2.5f, 1000, 10, 2000, 0, 650.5f, 3, 2048, 0, 20, 5, 4000, 32, 8, 1200, -1, 0};
  d.calibration = {1.5, 0.25, -0.00001};
  d.rois = {{100, 200, 255, true, "Cs 137"}, {5, 9, 65280, false, ""}};
  // Sixteen counts are set but only ten channels declared, so the values 100 to 150 in slots 10 to
  // 15 lie past the last channel and must not appear in the written text.
  for (int i = 0; i < 16; ++i) d.counts[static_cast<size_t>(i)] = i * 10;
  d.counts[3] = -7;
  d.channels = 10;
  return d;
}

std::string golden() {
  return TempDirTest::readText(
      (vorn_test::sourceDir() / "tests/core/golden/full_small.spe").string());
}

class SpectrumFileTest : public TempDirTest {};

TEST_F(SpectrumFileTest, GoldenFullFileWhateverTheLocale) {
  ASSERT_FALSE(golden().empty());
  EXPECT_EQ(SpectrumFile::fullText(goldenDocument()), golden());
  NumberLocale saved = NumberLocale::user();
  // The save runs under the comma locale and must still give the golden bytes, so the writer may
  // not take its separator from the user locale.
  NumberLocale::setUser(NumberLocale::comma());
  std::string error;
  ASSERT_TRUE(SpectrumFile::saveFull(path("g.spe"), goldenDocument(), error)) << error;
  NumberLocale::setUser(saved);
  EXPECT_EQ(readText(path("g.spe")), golden());
}

// Counts are compared only up to the last channel, and the roisRead, calibrationRead and dataRead
// flags not at all, so a caller checks those itself. ASSERT_EQ needs a void function and on
// failure leaves just this helper, not the calling test.
void expectSameSpectrum(const SpectrumDocument& a, const SpectrumDocument& b) {
  EXPECT_EQ(a.spectrumID, b.spectrumID);
  EXPECT_EQ(a.measStart, b.measStart);
  EXPECT_EQ(a.liveTime, b.liveTime);
  EXPECT_EQ(a.realTime, b.realTime);
  EXPECT_EQ(a.deviceName, b.deviceName);
  EXPECT_EQ(a.deviceSerial, b.deviceSerial);
  EXPECT_EQ(a.settings, b.settings);
  EXPECT_EQ(static_cast<float>(a.calibration.Offset), static_cast<float>(b.calibration.Offset));
  EXPECT_EQ(static_cast<float>(a.calibration.Slope), static_cast<float>(b.calibration.Slope));
  EXPECT_EQ(static_cast<float>(a.calibration.Quadratic),
            static_cast<float>(b.calibration.Quadratic));
  EXPECT_EQ(a.rois, b.rois);
  ASSERT_EQ(a.channels, b.channels);
  EXPECT_TRUE(std::equal(a.counts.begin(), a.counts.begin() + a.channels, b.counts.begin()));
}

// What the full format keeps: everything in the document, the calibration as 32-bit
// floats, times and settings floats to seven significant digits.
struct RoundTrip {
  const char* name;
  int32_t channels;
  int32_t acqMode;
  bool withRois;
  float liveTime;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in failure
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class SpectrumFileRoundTrip : public TempDirTest,
                              public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SpectrumFileRoundTrip, ReadsBackWhatWasWritten) {
  const auto& c = GetParam();
  SpectrumDocument d = goldenDocument();
  d.channels = c.channels;
  d.settings.AcqMode = c.acqMode;
  d.liveTime = c.liveTime;
  // Each value fits in seven significant digits, so the comparison after reading can ask for the
  // same float and needs no tolerance.
  d.calibration = {0.0, 0.1828039, -6.86613e-10};
  if (!c.withRois) d.rois.clear();
  // Fills the whole array with scattered but repeatable counts of different widths: slot 1 gets
  // 35761. Every 97th slot is lowered by 5, which makes slot 0 hold -5 and so covers a negative
  // count.
  for (size_t i = 0; i < d.counts.size(); ++i)
    d.counts[i] = static_cast<int32_t>((i * 2654435761u) % 100000) - (i % 97 == 0 ? 5 : 0);
  std::string error;
  ASSERT_TRUE(SpectrumFile::saveFull(path("rt.spe"), d, error)) << error;
  std::string text = readText(path("rt.spe"));
  size_t dataLines = 0;
  // The count runs to the end of the text, so it holds only while the data block comes last in the
  // file. With one channel it reaches 4, and 4 - 3 matches (1 + 7) / 8 = 1.
  for (size_t p = text.find("$DATA:"); p != std::string::npos; p = text.find('\n', p + 1))
    ++dataLines;
  // counted: the keyword position, then the ends of the keyword, range and data lines
  EXPECT_EQ(dataLines - 3, static_cast<size_t>((c.channels + 7) / 8));

  SpectrumDocument back;  // a fresh document: defaults everywhere
  // When the file has an $ROI: block this entry must disappear, because the block replaces the
  // list and does not add to it.
  back.rois = {{1, 2, 3, true, "stale"}};
  ASSERT_TRUE(SpectrumFile::readFullFile(path("rt.spe"), back, error)) << error;
  if (!c.withRois) d.rois = back.rois;  // no $ROI: block: the ROIs stay as they were
  EXPECT_EQ(back.roisRead, c.withRois);
  EXPECT_TRUE(back.calibrationRead);
  EXPECT_TRUE(back.dataRead);
  expectSameSpectrum(d, back);
}

// The channel counts cover full rows (1024, 256, 16384), a partly filled last row (1020), a single
// count in a new row (16385) and the smallest spectrum. Each name becomes part of a test name, so
// it must be unique in the suite and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SpectrumFileRoundTrip,
                         ::testing::Values(RoundTrip{"PhaWithRois", 1024, 0, true, 12.5f},
                                           RoundTrip{"McsWithoutRois", 256, 1, false, 0.1f},
                                           RoundTrip{"NotMultipleOfEight", 1020, 0, true, 3e7f},
                                           RoundTrip{"Full16384", 16384, 0, true, 1e-6f},
                                           RoundTrip{"WholeArray16385", 16385, 1, false, 7.0f},
                                           RoundTrip{"OneChannel", 1, 0, false, 1.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

// The data block of a spectrum that replaced a longer one: the array still holds the
// earlier counts after the last channel, and none of them may reach the file.
struct DataBlockCase {
  const char* name;
  int32_t channels;
  const char* lastLine;
};

void PrintTo(const DataBlockCase& c, std::ostream* os) { *os << c.name; }

class SpectrumFileDataBlock : public ::testing::TestWithParam<DataBlockCase> {};

TEST_P(SpectrumFileDataBlock, LastLineFilledWithZeroPastTheLastChannel) {
  const auto& c = GetParam();
  SpectrumDocument d;
  // Channel i holds i + 1 throughout the array, so a stale count that slips into the file is never
  // zero and shows which slot it came from.
  for (size_t i = 0; i < d.counts.size(); ++i) d.counts[i] = static_cast<int32_t>(i + 1);
  d.channels = c.channels;
  std::string text = SpectrumFile::fullText(d);

  std::string expected = "$DATA:\r\n";
  char cell[32];
  // The range line names the first and last channel, not the number of channels: 1001 channels
  // give 0 and 1000.
  std::snprintf(cell, sizeof cell, " %-13d %d \r\n", 0, c.channels - 1);
  expected += cell;
  for (int32_t row = 0; row < c.channels; row += 8) {
    // A row always has eight cells. The first seven are a blank plus 13 places, the eighth has no
    // padding and ends in a blank. For 1001 channels the last row starts at channel 1000 and holds
    // 1001 followed by seven zeros, although the array has 1002 and up there.
    for (int32_t k = 0; k < 8; ++k) {
      int32_t ch = row + k;
      std::snprintf(cell, sizeof cell, k < 7 ? " %-13d" : " %d ", ch < c.channels ? ch + 1 : 0);
      expected += cell;
    }
    expected += "\r\n";
  }
  // substr throws when given npos, so a missing keyword has to stop the test here.
  ASSERT_NE(text.find("$DATA:\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.find("$DATA:\r\n")), expected);
  // Searching from size - 3 skips the closing line end, which starts at size - 2, and finds the
  // one before it; adding 2 moves to the start of the last line.
  EXPECT_EQ(text.substr(text.rfind("\r\n", text.size() - 3) + 2), c.lastLine);
}

// The expected last lines are spelled out by hand, as a check that does not depend on the loop in
// the test. With 1024 channels there is nothing to fill; with 16385 one count stands alone in its
// row, and the seven places after it must be written without looking up a channel.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumFileDataBlock,
    ::testing::Values(
        DataBlockCase{"After16384Channels1001", 1001,
                      " 1001          0             0             0             0             0   "
                      "          0             0 \r\n"},
        DataBlockCase{"Channels1020", 1020,
                      " 1017          1018          1019          1020          0             0   "
                      "          0             0 \r\n"},
        DataBlockCase{"MultipleOfEight", 1024,
                      " 1017          1018          1019          1020          1021          1022"
                      "          1023          1024 \r\n"},
        DataBlockCase{"WholeArray16385", 16385,
                      " 16385         0             0             0             0             0   "
                      "          0             0 \r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// check runs only after a successful read, so a case with ok set to true needs a function here,
// while a failing case can leave it null.
struct ReadCase {
  const char* name;
  const char* text;
  bool ok;
  void (*check)(const SpectrumDocument&);
};

// The starting values differ from what the cases put in their text, so a check can tell a field
// that was kept from one that was read. Twenty slots hold 1 though only four are channels, which
// exposes writes just outside a data range.
SpectrumDocument before() {
  SpectrumDocument d;
  d.spectrumID = "before";
  d.channels = 4;
  for (size_t i = 0; i < 20; ++i) d.counts[i] = 1;
  d.calibration = {9, 9, 9};
  d.rois = {{1, 2, 3, true, "kept"}};
  d.deviceName = "OldName";
  d.deviceSerial = "OldSerial";
  d.settings.PresetFlags = 7;
  d.settings.PresetCounts = 99;
  return d;
}

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SpectrumFileReader : public ::testing::TestWithParam<ReadCase> {};

// A failed read must change nothing, even when earlier blocks were good: EndsInsideData has
// already passed the line with Id when the counts run out, yet spectrumID must still be "before".
// A reader that fills the caller's document as it goes would break this.
TEST_P(SpectrumFileReader, ReadsOrLeavesTheDocumentAlone) {
  const auto& c = GetParam();
  SpectrumDocument d = before();
  std::string error;
  bool ok = SpectrumFile::readFull(std::string_view(c.text), d, error);
  ASSERT_EQ(ok, c.ok) << error;
  if (!ok) {
    EXPECT_FALSE(error.empty());
    SpectrumDocument untouched = before();
    expectSameSpectrum(untouched, d);
    return;
  }
  c.check(d);
}

// A block starts only at a line equal to its keyword, so "$DATA: " with a trailing blank is passed
// over and the read still succeeds. Blocks may be absent, but one that has begun must hold its
// values: 0 3 followed by three counts is refused, as is a count or time too large for its type.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumFileReader,
    ::testing::Values(
        ReadCase{"NotFullFormat", "1\r\n2\r\n3\r\n", false, nullptr},
        ReadCase{"OnlyIdLineMissing", "$SPEC_ID:\r\n", false, nullptr},
        ReadCase{"NoDataBlock", "$SPEC_ID:\r\nId\r\n$MEAS_TIM:\r\n 5 6\r\n", true,
                 [](const SpectrumDocument& d) {
                   EXPECT_EQ(d.spectrumID, "Id");
                   EXPECT_EQ(d.channels, 4);
                   EXPECT_EQ(d.counts[0], 1);
                   EXPECT_EQ(d.liveTime, 5.0f);
                   EXPECT_EQ(d.realTime, 6.0f);
                   EXPECT_FALSE(d.dataRead);
                   EXPECT_FALSE(d.roisRead);
                   EXPECT_EQ(d.rois.size(), 1u);
                   EXPECT_EQ(d.settings.PresetFlags, 3);  // reset by every full read
                   EXPECT_EQ(d.settings.PresetCounts, 0);
                 }},
        ReadCase{"DataFromChannelTen", "$SPEC_ID:\nId\n$DATA:\n10 13\n5 6\n7,8\n", true,
                 [](const SpectrumDocument& d) {
                   // The number of channels is the length of the range, 13 - 10 + 1 = 4, while the
                   // counts go to the slots named in the file, 10 to 13. The neighbours 9 and 14
                   // keep their old value.
                   EXPECT_EQ(d.channels, 4);
                   EXPECT_EQ(d.counts[9], 1);
                   EXPECT_EQ(d.counts[10], 5);
                   EXPECT_EQ(d.counts[13], 8);
                   EXPECT_EQ(d.counts[14], 1);
                 }},
        ReadCase{"InvertedDataRange", "$SPEC_ID:\nId\n$DATA:\n10 9\n", false, nullptr},
        ReadCase{"ChannelBeyondArray", "$SPEC_ID:\nId\n$DATA:\n0 16385\n", false, nullptr},
        ReadCase{"NegativeChannel", "$SPEC_ID:\nId\n$DATA:\n-1 5\n", false, nullptr},
        ReadCase{"EndsInsideData", "$SPEC_ID:\nId\n$DATA:\n0 3\n1 2 3\n", false, nullptr},
        ReadCase{"EndsAfterKeyword", "$SPEC_ID:\nId\n$DATE_MEA:\n", false, nullptr},
        ReadCase{"CountTooLarge", "$SPEC_ID:\nId\n$DATA:\n0 1\n1 3000000000\n", false, nullptr},
        ReadCase{"TimeTooLarge", "$SPEC_ID:\nId\n$MEAS_TIM:\n1e39 1\n", false, nullptr},
        // The plots hold the calibration as 32-bit floats.
        ReadCase{"CalibrationTooLarge", "$SPEC_ID:\nId\n$SPEC_CAL:\n0 1e39 0\n", false, nullptr},
        ReadCase{"TokenNotANumberIsZero", "$SPEC_ID:\nId\n$MEAS_TIM:\nabc\n5\n$DATA:\n0 1\nx 2\n",
                 true,
                 [](const SpectrumDocument& d) {
                   // A word that is not a number reads as 0 and still takes up its place, so the 5
                   // on the next line becomes the real time. Values may thus be spread over
                   // several lines.
                   EXPECT_EQ(d.liveTime, 0.0f);
                   EXPECT_EQ(d.realTime, 5.0f);
                   EXPECT_EQ(d.counts[0], 0);
                   EXPECT_EQ(d.counts[1], 2);
                   EXPECT_EQ(d.channels, 2);
                 }},
        ReadCase{"DeviceNameWithBlank", "$SPEC_ID:\nId\n$DEVICE_ID:\nMy  MCA 123\n", true,
                 [](const SpectrumDocument& d) {
                   // Fields are split at runs of blanks, so a name containing a blank loses its
                   // second word to the serial and the third field is dropped.
                   EXPECT_EQ(d.deviceName, "My");
                   EXPECT_EQ(d.deviceSerial, "MCA");
                 }},
        ReadCase{"DeviceOneField", "$SPEC_ID:\nId\n$DEVICE_ID:\nLonely\n", true,
                 [](const SpectrumDocument& d) {
                   // With fewer than two fields neither value is touched; the name alone is not
                   // taken over.
                   EXPECT_EQ(d.deviceName, "OldName");
                   EXPECT_EQ(d.deviceSerial, "OldSerial");
                 }},
        ReadCase{"RoiLines",
                 "$SPEC_ID:\nId\n$ROI:\n 100    200   255   1  two   words\n7\n 5 9\n"
                 "2.5 3.5 abc\n$DATA:\n0 0\n42\n",
                 true,
                 [](const SpectrumDocument& d) {
                   ASSERT_TRUE(d.roisRead);
                   // Four lines give three ROIs, since the line with the single field 7 is
                   // skipped. The size is asserted first because the checks below index into the
                   // list.
                   ASSERT_EQ(d.rois.size(), 3u);
                   EXPECT_EQ(d.rois[0], (SpectrumRoiItem{100, 200, 255, true, "two words"}));
                   // A missing third field falls back to 255, whereas one that is present but
                   // unreadable, like abc in the next item, becomes 0. Limits round halves to even
                   // there too: 2.5 gives 2 and 3.5 gives 4.
                   EXPECT_EQ(d.rois[1], (SpectrumRoiItem{5, 9, 255, false, ""}));
                   EXPECT_EQ(d.rois[2], (SpectrumRoiItem{2, 4, 0, false, ""}));
                   EXPECT_EQ(d.counts[0], 42);  // the "$" line ends the block and is read
                   EXPECT_EQ(d.channels, 1);
                 }},
        ReadCase{"EmptyRoiBlockClearsRois", "$SPEC_ID:\nId\n$ROI:\n", true,
                 [](const SpectrumDocument& d) {
                   // The end of the text right after $ROI: is a valid empty list, unlike after
                   // $DATE_MEA:, where it makes the read fail.
                   EXPECT_TRUE(d.roisRead);
                   EXPECT_TRUE(d.rois.empty());
                 }},
        ReadCase{"McsAndPhaModes",
                 "$SPEC_ID:\nId\n$HRDW_PARAMS:\nPHA   \n 650.5\n1 2 3\n4 5 6\n7 8 9\n-1 0\n", true,
                 [](const SpectrumDocument& d) {
                   // The mode is recognized despite the blanks after PHA. The values that follow
                   // are taken by position, so the checks on the first and last of the nine gains
                   // and timings would catch a shift.
                   EXPECT_EQ(d.settings.AcqMode, 0);
                   EXPECT_EQ(d.settings.HighVoltage, 650.5f);
                   EXPECT_EQ(d.settings.CoarseGain, 1);
                   EXPECT_EQ(d.settings.PoleZero, 9);
                   EXPECT_EQ(d.settings.BLREnable, -1);
                 }},
        ReadCase{"McsMode", "$SPEC_ID:\nId\n$HRDW_PARAMS:\nMCS\n0\n0 0 0\n0 0 0\n0 0 0\n0 0\n",
                 true, [](const SpectrumDocument& d) { EXPECT_EQ(d.settings.AcqMode, 1); }},
        ReadCase{"McaCalIsNeverRead", "$SPEC_ID:\nId\n$MCA_CAL:\n3\n1 2 3\n", true,
                 [](const SpectrumDocument& d) {
                   // The block is skipped and leaves the old calibration and the flag alone; its 1
                   // 2 3 must not end up in the document.
                   EXPECT_FALSE(d.calibrationRead);
                   EXPECT_EQ(d.calibration, (SpectrumCalibration{9, 9, 9}));
                 }},
        ReadCase{"SpecCal", "$SPEC_ID:\nId\n$SPEC_CAL:\n-3.5087E-02 1.828039E-001 0\n", true,
                 [](const SpectrumDocument& d) {
                   EXPECT_TRUE(d.calibrationRead);
                   EXPECT_DOUBLE_EQ(d.calibration.Offset, -0.035087);
                   EXPECT_DOUBLE_EQ(d.calibration.Slope, 0.1828039);
                 }},
        ReadCase{"DateCarriesOver", "$SPEC_ID:\nId\n$DATE_MEA:\n13-32-2025   25:61:62\n", true,
                 [](const SpectrumDocument& d) {
                   // month 13 of 2025 = January 2026; day 32 = 1 February; 25:61:62 -> +1 day
                   EXPECT_EQ(d.measStart, (SpectrumDateTime{2026, 2, 2, 2, 2, 2}));
                 }},
        ReadCase{"DateSlashesAndPm", "$SPEC_ID:\nId\n$DATE_MEA:\n01/12/2014 03:12:28 PM\n", true,
                 [](const SpectrumDocument& d) {
                   // The month comes first, so 01/12 is 12 January, and the PM field is ignored:
                   // the hour stays 3 and does not become 15.
                   EXPECT_EQ(d.measStart, (SpectrumDateTime{2014, 1, 12, 3, 12, 28}));
                 }},
        ReadCase{"DateOneField", "$SPEC_ID:\nId\n$DATE_MEA:\n01-02-2003\n", true,
                 [](const SpectrumDocument& d) { EXPECT_EQ(d.measStart, SpectrumDateTime{}); }},
        ReadCase{"KeywordWithTrailingBlankIsNoKeyword", "$SPEC_ID:\nId\n$DATA: \n0 0\n5\n", true,
                 [](const SpectrumDocument& d) { EXPECT_FALSE(d.dataRead); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SpectrumFileTest, PlainFiles) {
  SpectrumDocument d = before();
  std::string error;
  // Commas, blanks, empty lines and either kind of line end all separate values, and the last
  // value needs no line end. Five values are stored and slot 5 keeps its 1.
  ASSERT_TRUE(SpectrumFile::readPlain(std::string_view("5\r\n6, 7  8\n\n9"), d, error)) << error;
  EXPECT_EQ(d.channels, 5);
  EXPECT_EQ(d.counts[4], 9);
  EXPECT_EQ(d.counts[5], 1);

  std::string many;
  // The text offers 16395 values, but a plain read stops after 16384, one fewer than the full
  // format can hold. What follows is not parsed, so the garbage at the end causes no error.
  for (int i = 0; i < 16385 + 10; ++i) many += std::to_string(i) + "\n";
  many += "garbage after the last value read\n";
  ASSERT_TRUE(SpectrumFile::readPlain(std::string_view(many), d, error)) << error;
  EXPECT_EQ(d.channels, 16384);
  EXPECT_EQ(d.counts[16383], 16383);
  EXPECT_EQ(d.counts[16384], 0);

  SpectrumDocument same = before();
  // A plain file is stricter than the full format: a word that is not a number makes the read fail
  // and is not taken as 0. Text without any value and a count beyond 32 bits fail too, and the one
  // document reused for every case must stay unchanged.
  for (const char* bad : {"", "  \r\n", "1 2 abc", "1 99999999999", "$SPEC_ID:\n"}) {
    EXPECT_FALSE(SpectrumFile::readPlain(std::string_view(bad), same, error)) << bad;
    EXPECT_EQ(same.channels, 4);
  }

  SpectrumDocument w = goldenDocument();
  w.channels = 4;
  // One count per line with a sign place and a closing blank, and neither a range line nor filler
  // after the fourth channel.
  EXPECT_EQ(SpectrumFile::plainText(w), " 0 \r\n 10 \r\n 20 \r\n-7 \r\n");
  ASSERT_TRUE(SpectrumFile::savePlain(path("p.dat"), w, error));
  SpectrumDocument back;
  ASSERT_TRUE(SpectrumFile::readPlainFile(path("p.dat"), back, error));
  EXPECT_EQ(back.channels, 4);
  EXPECT_EQ(back.counts[3], -7);
}

TEST_F(SpectrumFileTest, StreamReaderAndFileErrors) {
  // The golden text holds sixteen counts in two rows, but its range ends at 9, so the six filler
  // zeros are not counted as channels.
  std::istringstream in(golden());
  SpectrumDocument d;
  std::string error;
  ASSERT_TRUE(SpectrumFile::readFull(in, d, error)) << error;
  EXPECT_EQ(d.channels, 10);
  EXPECT_EQ(d.counts[3], -7);
  EXPECT_EQ(d.counts[10], 0) << "only channels 0..9 are read";

  EXPECT_FALSE(SpectrumFile::readFullFile(path("missing.spe"), d, error));
  EXPECT_FALSE(error.empty());
  // A folder is an existing path, so this covers a failure other than a missing file.
  EXPECT_FALSE(SpectrumFile::readFullFile(dir_.string(), d, error));
  EXPECT_FALSE(SpectrumFile::saveFull(path("no/such/folder.spe"), d, error));
  EXPECT_FALSE(error.empty());
  writeText(path("old.spe"), "previous");
  // A document without channels cannot be saved, and the refusal must come before the target is
  // emptied, as the old content has to survive.
  d.channels = 0;
  EXPECT_FALSE(SpectrumFile::saveFull(path("old.spe"), d, error));
  EXPECT_EQ(readText(path("old.spe")), "previous");
}

// An independent reading of a fixture: the times after $MEAS_TIM: and the counts after
// the $DATA: range.
struct Reference {
  // The defaults describe an empty range, so last - first + 1 is 0 when no data block was found.
  // The counts are 64 bits wide so that a large value is not cut before it is compared.
  float live = 0, real = 0;
  int32_t first = 0, last = -1;
  std::vector<int64_t> counts;
};

// After the values are extracted, the next getline returns the rest of that line, which matches no
// keyword and is passed over. Extraction skips line ends like blanks, so the layout of the rows
// does not matter.
Reference referenceRead(const std::string& text) {
  Reference r;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "$MEAS_TIM:") {
      in >> r.live >> r.real;
    } else if (line == "$DATA:") {
      in >> r.first >> r.last;
      for (int32_t i = r.first; i <= r.last; ++i) {
        int64_t v = 0;
        in >> v;
        r.counts.push_back(v);
      }
    }
  }
  return r;
}

TEST(SpectrumFixtures, EveryFixtureReads) {
  VORN_REQUIRE_FIXTURES("spectra");
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(vorn_test::fixturesDir() / "spectra")) {
    std::string ext = e.path().extension().string();
    // The extension is lowered first because fixtures also come as .Spe.
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext != ".spe") continue;
    ++files;
    SCOPED_TRACE(e.path().filename().string());
    Reference ref = referenceRead(TempDirTest::readText(e.path().string()));
    // Without this check a fixture in which the simple reader found no counts would pass, as the
    // comparison loop would have nothing to run over.
    ASSERT_GT(ref.counts.size(), 0u);
    SpectrumDocument d;
    std::string error;
    ASSERT_TRUE(SpectrumFile::readFullFile(e.path().string(), d, error)) << error;
    EXPECT_EQ(d.channels, ref.last - ref.first + 1);
    EXPECT_FLOAT_EQ(d.liveTime, ref.live);
    EXPECT_FLOAT_EQ(d.realTime, ref.real);
    // ref.counts starts at 0 whatever the range, while the document stores by channel number,
    // hence the shift by ref.first.
    for (size_t i = 0; i < ref.counts.size(); ++i)
      ASSERT_EQ(d.counts[static_cast<size_t>(ref.first) + i], ref.counts[i]) << "channel " << i;
    // The 64-bit start value makes the whole sum 64 bits wide, so large spectra cannot overflow
    // it.
    EXPECT_GT(std::accumulate(d.counts.begin(), d.counts.end(), int64_t{0}), 0);
  }
  // Keeps the test from passing on an empty folder or on a filter that lets too few files through.
  EXPECT_GE(files, 13u);
}

// These counts are written down here and come from neither reader, so an error shared by both
// would still be noticed. They include sizes that are not multiples of eight, such as 1001 and
// 4094.
TEST(SpectrumFixtures, KnownChannelCounts) {
  VORN_REQUIRE_FIXTURES("spectra");
  struct Known {
    const char* file;
    int32_t channels;
  } known[] = {{"becquerel__1110C_NAA_cave_pottery.Spe", 16384},
               {"becquerel__Alcatraz14.spe", 8192},
               {"becquerel__SGM102432.spe", 4094},
               {"becquerel__nai_detector.spe", 1001},
               {"interspec__Cs137LowResNoCalib.spe", 2048}};
  for (const auto& k : known) {
    SpectrumDocument d;
    std::string error;
    ASSERT_TRUE(SpectrumFile::readFullFile((vorn_test::fixturesDir() / "spectra" / k.file).string(),
                                           d, error))
        << k.file << ": " << error;
    EXPECT_EQ(d.channels, k.channels) << k.file;
  }
}

}  // namespace
