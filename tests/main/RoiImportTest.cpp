// ROIs from outside the plots: the manual entry's checks, fitting a ROI to the spectrum,
// and reading the ROI file that "Save to file..." writes.
#include <gtest/gtest.h>

#include <cmath>

#include "MsgBox.h"
#include "NumberLocale.h"
#include "RoiFile.h"
#include "RoiImport.h"
#include "Vorn_utils.h"
#include "vorn_test/TempDir.h"

namespace {

using vorn::forms::vbCritical;
using vorn::forms::vbOKOnly;
using Focus = ManualRoiCheck::Focus;

// Covers three ways in which ROI boundaries enter from outside: typed text, existing records
// fitted to a spectrum, and records read from a file. Typed text passes a chain of checks that
// ends in channel numbers or in a message together with the field to focus. Fitting works on a
// copy, which it keeps, clips or refuses according to the channel count. File reading takes values
// as they stand, without comparing them to a spectrum, and keeps the ROIs read before a failure.
// Each part is driven by tables of cases, and the file part also reads back what the writer
// produces.
constexpr const char* kTooHigh =
    "ROI boundary cannot exceed the number of channels of the spectrum.";

// ---- the manual entry ----------------------------------------------------------------------

struct ManualCase {
  const char* name;
  const char* left;
  const char* right;
  int32_t channels;
  // Accepted: the channels; refused: the message, style, title and focus.
  bool ok;
  int32_t l, r;
  const char* message;
  int style;
  const char* title;
  Focus focus;
};
void PrintTo(const ManualCase& c, std::ostream* os) { *os << c.name; }

// An accepted pair leaves the message fields blank, and the test does not compare them in that
// case.
ManualCase Ok(const char* name, const char* left, const char* right, int32_t l, int32_t r,
              int32_t channels = 1024) {
  return {name, left, right, channels, true, l, r, "", 0, "", Focus::None};
}
// A refused pair sets the expected channels to 0, but these are not compared, so the cases promise
// nothing about the channels of a refusal.
ManualCase No(const char* name, const char* left, const char* right, const char* message, int style,
              const char* title, Focus focus, int32_t channels = 1024) {
  return {name, left, right, channels, false, 0, 0, message, style, title, focus};
}

class RoiImportManual : public ::testing::TestWithParam<ManualCase> {};

// A refusal compares message, style, title and focus together, since two checks can share a
// message and differ only in the field they point to.
TEST_P(RoiImportManual, ChecksInTheirOrder) {
  const ManualCase& c = GetParam();
  const ManualRoiCheck got = CheckManualRoi(c.left, c.right, c.channels);
  ASSERT_EQ(got.ok, c.ok) << got.message;
  if (c.ok) {
    EXPECT_EQ(got.left, c.l);
    EXPECT_EQ(got.right, c.r);
  } else {
    EXPECT_EQ(got.message, c.message);
    EXPECT_EQ(got.style, c.style);
    EXPECT_EQ(got.title, c.title);
    EXPECT_EQ(got.focus, c.focus);
  }
}

// Blank fields are refused first, left before right, then negative or inverted boundaries, and
// last a right channel past the end. So 5000 and 2000 report the order and not the length.
// Channels count from 0, so 1023 is the last of 1024. Halves round to the even neighbour before
// the checks: 10.5 gives 10 and 20.5 gives 20, but 1023.5 gives 1024 and is refused. Text without
// a number counts as 0, and with no channels at all even channel 0 is too high.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoiImportManual,
    ::testing::Values(
        No("LeftEmpty", "", "20", "Wrong data input", vbCritical, "Add ROI", Focus::Left),
        No("LeftBlanks", "   ", "20", "Wrong data input", vbCritical, "Add ROI", Focus::Left),
        No("BothEmptyLeftFirst", "", "", "Wrong data input", vbCritical, "Add ROI", Focus::Left),
        No("RightEmpty", "10", " ", "Wrong data input", vbCritical, "Add ROI", Focus::Right),
        No("RightEmptyBeforeOrder", "30", "", "Wrong data input", vbCritical, "Add ROI",
           Focus::Right),
        No("LeftAboveRight", "30", "20", "Wrong ROI boundaries", vbOKOnly, "Vorn", Focus::Right),
        No("OrderBeforeLength", "5000", "2000", "Wrong ROI boundaries", vbOKOnly, "Vorn",
           Focus::Right),
        Ok("RightOnLastChannel", "10", "1023", 10, 1023),
        No("RightEqualsChannelCount", "10", "1024", kTooHigh, vbCritical, "Add ROI", Focus::Right),
        No("BothPastTheEndRightFirst", "2000", "2000", kTooHigh, vbCritical, "Add ROI",
           Focus::Right),
        Ok("RightRoundsDownOntoLastChannel", "1020", "1023.4", 1020, 1023),
        No("RightRoundsUpPastTheEnd", "1020", "1023.5", kTooHigh, vbCritical, "Add ROI",
           Focus::Right),
        No("NegativeLeft", "-5", "10", "Wrong ROI boundaries", vbOKOnly, "Vorn", Focus::Left),
        No("BothNegative", "-5", "-1", "Wrong ROI boundaries", vbOKOnly, "Vorn", Focus::Left),
        Ok("SmallNegativeRoundsToZero", "-0.4", "3", 0, 3),
        Ok("NoNumberCountsAsZero", "abc", "5", 0, 5), Ok("NeitherANumber", "abc", "x7", 0, 0),
        Ok("HalvesToEven", "10.5", "20.5", 10, 20), Ok("EqualChannels", "7", "7", 7, 7),
        Ok("CommaEndsTheNumber", "5,9", "10", 5, 10), Ok("ExponentForm", "1e2", "2E2", 100, 200),
        Ok("BlanksAround", "  12 ", " 13  ", 12, 13),
        No("HugeRight", "1", "1e300", kTooHigh, vbCritical, "Add ROI", Focus::Right),
        No("NoChannels", "0", "0", kTooHigh, vbCritical, "Add ROI", Focus::Right, 0)),
    [](const auto& p) { return std::string(p.param.name); });

struct EditCase {
  const char* name;
  const char* left;
  const char* right;
  bool ok;
  int32_t l, r;
  const char* message;
  Focus focus;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class RoiImportEdit : public ::testing::TestWithParam<EditCase> {};

// The edit dialog reads numbers in the user's format, here with a decimal comma, while the manual
// entry ends the number at a comma. It also accepts a left channel above the right one.
TEST_P(RoiImportEdit, ChannelsOfTheEditDialog) {
  const EditCase& c = GetParam();
  const ManualRoiCheck got = CheckEditedRoi(c.left, c.right, 1024, NumberLocale::comma());
  ASSERT_EQ(got.ok, c.ok) << got.message;
  if (c.ok) {
    EXPECT_EQ(got.left, c.l);
    EXPECT_EQ(got.right, c.r);
    return;
  }
  EXPECT_EQ(got.message, c.message);
  EXPECT_EQ(got.focus, c.focus);
  // The title follows from the message: only the length check names the dialog, while the boundary
  // message uses the program title.
  EXPECT_EQ(got.title, std::string(c.message) == kTooHigh ? "Edit ROI" : "Vorn");
}

// Rounding is again to the even neighbour: "10,5" gives 10 and "11,5" gives 12. Values beyond 16
// bits get the ordinary messages, chosen by their sign: 70000 is too high and -40000 is a wrong
// boundary. Both sides are checked against the end of the spectrum, so 2000 on the left is refused
// with the focus there, although the right side is valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoiImportEdit,
    ::testing::Values(
        EditCase{"Plain", "10", "20", true, 10, 20, "", Focus::None},
        EditCase{"LeftAboveRightAccepted", "30", "20", true, 30, 20, "", Focus::None},
        EditCase{"NoNumberIsZero", "abc", "20", true, 0, 20, "", Focus::None},
        EditCase{"UserDecimalRounds", "10,5", "11,5", true, 10, 12, "", Focus::None},
        EditCase{"LeftPast16Bits", "70000", "5", false, 0, 0, kTooHigh, Focus::Left},
        EditCase{"RightPast16Bits", "1", "40000", false, 0, 0, kTooHigh, Focus::Right},
        EditCase{"NegativePast16Bits", "-40000", "5", false, 0, 0, "Wrong ROI boundaries",
                 Focus::Left},
        EditCase{"Largest16Bits", "5", "32767", false, 0, 0, kTooHigh, Focus::Right},
        EditCase{"LastChannel", "0", "1023", true, 0, 1023, "", Focus::None},
        EditCase{"NegativeLeft", "-1", "5", false, 0, 0, "Wrong ROI boundaries", Focus::Left},
        EditCase{"NegativeRight", "1", "-5", false, 0, 0, "Wrong ROI boundaries", Focus::Right},
        EditCase{"RightPastEnd", "1", "1024", false, 0, 0, kTooHigh, Focus::Right},
        EditCase{"LeftPastEnd", "2000", "5", false, 0, 0, kTooHigh, Focus::Left}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- fitting a ROI to the spectrum ------------------------------------------------------

struct FitCase {
  const char* name;
  int32_t l, r, channels;
  RoiFit fit;
  int32_t fl, fr;        // the fitted channels
  bool leftEn, rightEn;  // the energy of that side comes from the calibration
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class RoiImportFit : public ::testing::TestWithParam<FitCase> {};

// The energies 111 and 222 do not belong to the channels under this calibration, so a kept energy
// can be told from a computed one. Only a side that was moved gets a new energy.
TEST_P(RoiImportFit, ClipsOrRefuses) {
  const FitCase& c = GetParam();
  const CalibrationCoeffs cal{-1, 1.5, 2.0, 0.0};
  clsROI source;
  source.vntID("A");
  source.lROILCh(c.l);
  source.lROIRCh(c.r);
  source.sROILEn(111.0f);
  source.sROIREn(222.0f);
  source.lROIColor(255);
  // RoiFitOf gives the verdict alone and RoiForSpectrum acts on it. Both get the same input, so
  // they have to agree on which ROIs are refused.
  EXPECT_EQ(RoiFitOf(source, c.channels), c.fit);
  auto got = RoiForSpectrum(source, c.channels, cal);
  if (c.fit == RoiFit::Outside) {
    EXPECT_EQ(got, nullptr);
    return;
  }
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->lROILCh(), c.fl);
  EXPECT_EQ(got->lROIRCh(), c.fr);
  EXPECT_EQ(got->sROILEn(), c.leftEn ? float(dEnergyFromChannel(c.fl, cal)) : 111.0f);
  EXPECT_EQ(got->sROIREn(), c.rightEn ? float(dEnergyFromChannel(c.fr, cal)) : 222.0f);
  EXPECT_EQ(got->vntID(), "A");
  EXPECT_EQ(got->lROIColor(), 255);
  // The caller's record may still be needed for another spectrum, so clipping must change the copy
  // only.
  EXPECT_EQ(source.lROILCh(), c.l) << "the source stays as it was";
}

// A ROI is clipped when part of it lies within the spectrum: 1000 to 1100 becomes 1000 to 1023,
// and -5 to 20 becomes 0 to 20. It is outside when it ends below 0 or starts past the last
// channel, as 1024 does with 1024 channels. An inverted ROI within range keeps its order, but one
// that starts at 2000 is refused although its right channel is 10. Without channels nothing fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoiImportFit,
    ::testing::Values(
        FitCase{"Inside", 10, 20, 1024, RoiFit::Inside, 10, 20, false, false},
        FitCase{"WholeSpectrum", 0, 1023, 1024, RoiFit::Inside, 0, 1023, false, false},
        FitCase{"InvertedKept", 30, 20, 1024, RoiFit::Inside, 30, 20, false, false},
        FitCase{"LeftBelowZero", -5, 20, 1024, RoiFit::Clipped, 0, 20, true, false},
        FitCase{"RightPastEnd", 1000, 1100, 1024, RoiFit::Clipped, 1000, 1023, false, true},
        FitCase{"BothSides", -5, 5000, 1024, RoiFit::Clipped, 0, 1023, true, true},
        FitCase{"WhollyBelow", -10, -1, 1024, RoiFit::Outside, 0, 0, false, false},
        FitCase{"WhollyAbove", 1024, 1030, 1024, RoiFit::Outside, 0, 0, false, false},
        FitCase{"InvertedPastEnd", 2000, 10, 1024, RoiFit::Outside, 0, 0, false, false},
        FitCase{"NoSpectrum", 0, 0, 0, RoiFit::Outside, 0, 0, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Two adds from one source must give two objects. If they shared one, moving a boundary in one
// plot would move it in the other as well.
TEST(RoiImportFitCopy, EveryAddIsARecordOfItsOwn) {
  clsROI source;
  source.lROILCh(1);
  source.lROIRCh(2);
  auto a = RoiForSpectrum(source, 1024, {});
  auto b = RoiForSpectrum(source, 1024, {});
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  a->lROIRCh(9);
  a->vntID("changed");
  EXPECT_EQ(b->lROIRCh(), 2);
  EXPECT_EQ(b->vntID(), "");
  EXPECT_EQ(source.lROIRCh(), 2);
}

// The count changes both the noun and the verbs, so one and several need separate texts.
TEST(RoiImportFitCopy, OutsideText) {
  EXPECT_EQ(szRoisOutsideText(1), "1 ROI lies outside the spectrum and was not added.");
  EXPECT_EQ(szRoisOutsideText(3), "3 ROIs lie outside the spectrum and were not added.");
}

// ---- the ROI file ------------------------------------------------------------------------

class RoiImportFile : public ::testing::Test {
 protected:
  RoiFileContents Read(const std::string& text) {
    dir.write("in.roi", text);
    return ReadRoiFile(dir.file("in.roi"));
  }
  vorn_test::TempDir dir{"roiimport"};
};

// The plot position 7 and the nuclide are set to values unlike the defaults, so the read-back test
// can tell that they were not taken from the file.
std::shared_ptr<clsROI> Roi(const std::string& id, int32_t l, int32_t r, float le, float re,
                            int32_t color) {
  auto roi = std::make_shared<clsROI>();
  roi->vntID(id);
  roi->lROILCh(l);
  roi->lROIRCh(r);
  roi->sROILEn(le);
  roi->sROIREn(re);
  roi->lROIColor(color);
  roi->nROIinPlot(7);
  roi->szIdNuc("Cs-137");
  return roi;
}

// The last identifier contains "=" and ";", so the value has to run from the first "=" to the end
// of its line, with no comment starting inside it. Negative channels, a negative energy and the
// colour -1 must also survive.
TEST_F(RoiImportFile, ReadsBackWhatSaveWrites) {
  // What the file keeps: identifier, channels, energies to two decimals, colour; the
  // positions and the nuclide are written but not read.
  const std::vector<std::shared_ptr<clsROI>> saved = {
      Roi("ROI 1", 10, 20, 25.004f, 50.0f, 255),
      Roi("Cs137 [ G ]", 3610, 3660, 661.657f, 670.4f, 8421376), Roi("", 0, 0, 0.5f, -3.25f, 0),
      Roi("odd = name ; x", -3, 16384, 1e6f, 0.0f, -1)};
  std::string error;
  ASSERT_TRUE(bSaveRoiFile(dir.file("saved.roi"), saved, error)) << error;
  const RoiFileContents c = ReadRoiFile(dir.file("saved.roi"));
  EXPECT_TRUE(c.found);
  EXPECT_TRUE(c.hasSections);
  EXPECT_EQ(c.error, "");
  ASSERT_EQ(c.rois.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE(i);
    const clsROI& a = *saved[i];
    const clsROI& b = *c.rois[i];
    EXPECT_EQ(b.vntID(), a.vntID());
    EXPECT_EQ(b.lROILCh(), a.lROILCh());
    EXPECT_EQ(b.lROIRCh(), a.lROIRCh());
    // The file holds two decimals, so 661.657 is expected back as 661.66 and 25.004 as 25. The
    // comparison therefore rounds the saved value first.
    EXPECT_FLOAT_EQ(b.sROILEn(), std::round(a.sROILEn() * 100) / 100);
    EXPECT_FLOAT_EQ(b.sROIREn(), std::round(a.sROIREn() * 100) / 100);
    EXPECT_EQ(b.lROIColor(), a.lROIColor());
    EXPECT_EQ(b.nROIinPlot(), 0);
    EXPECT_EQ(b.szIdNuc(), "");
    EXPECT_EQ(b.lInt(), 0);
  }
}

// A key with nothing after "=" is treated like a missing one: the second ROI's empty RoiLeftCh
// gives the default 1 and not 0.
TEST_F(RoiImportFile, MissingKeysTakeTheirDefaults) {
  const RoiFileContents c = Read("[ROI1]\r\n[ROI2]\r\nRoiID=B\r\nRoiLeftCh=\r\nRoiColor=12.7\r\n");
  ASSERT_EQ(c.rois.size(), 2u);
  for (const auto& roi : c.rois) {
    EXPECT_EQ(roi->lROILCh(), 1);
    EXPECT_EQ(roi->lROIRCh(), 1);
    EXPECT_FLOAT_EQ(roi->sROILEn(), 2.5f);
    EXPECT_FLOAT_EQ(roi->sROIREn(), 20.5f);
  }
  EXPECT_EQ(c.rois[0]->vntID(), "");
  EXPECT_EQ(c.rois[0]->lROIColor(), 255) << "red";
  EXPECT_EQ(c.rois[1]->vntID(), "B");
  EXPECT_EQ(c.rois[1]->lROIColor(), 12) << "the leading whole number";
}

struct ValueCase {
  const char* name;
  const char* text;  // the lines of one section after its header
  int32_t l, r;
  float le, re;
  const char* id;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class RoiImportFileValues : public RoiImportFile,
                            public ::testing::WithParamInterface<ValueCase> {};

// The section header is put in front here, so the case texts hold only key lines and each must
// yield exactly one ROI.
TEST_P(RoiImportFileValues, ReadAsTheStoreReadsThem) {
  const ValueCase& v = GetParam();
  const RoiFileContents c = Read(std::string("[ROI1]\n") + v.text);
  ASSERT_EQ(c.rois.size(), 1u);
  EXPECT_EQ(c.rois[0]->lROILCh(), v.l);
  EXPECT_EQ(c.rois[0]->lROIRCh(), v.r);
  EXPECT_FLOAT_EQ(c.rois[0]->sROILEn(), v.le);
  EXPECT_FLOAT_EQ(c.rois[0]->sROIREn(), v.re);
  EXPECT_EQ(c.rois[0]->vntID(), v.id);
}

// Channels take the leading whole number and drop the rest: 12.9 gives 12, without the rounding of
// the manual entry. Text that has no number gives 0, while a missing key gives its default, so
// "abc" and an absent RoiLeftCh differ. Channels beyond 32 bits stop at the nearest limit and
// raise no error. The energy needs a point: "661,66" reads as 661. A line without "=" sets
// nothing, so the left channel keeps its default 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoiImportFileValues,
    ::testing::Values(
        ValueCase{"PlainLF", "RoiID=A\nRoiLeftCh=5\nRoiRightCh=9\nRoiLEn=1.5\nRoiREn=3\n", 5, 9,
                  1.5f, 3.0f, "A"},
        ValueCase{"KeysIgnoreCaseAndBlanks", "  roiid =  A b \r\nROILEFTCH= 5\r\nroirightch =9\r\n",
                  5, 9, 2.5f, 20.5f, "A b"},
        ValueCase{"FirstKeyWins", "RoiLeftCh=5\nRoiLeftCh=6\nRoiRightCh=9\n", 5, 9, 2.5f, 20.5f,
                  ""},
        ValueCase{"LeadingNumbers",
                  "RoiLeftCh=12.9\nRoiRightCh=-3x\nRoiLEn=661.66 keV\nRoiREn=.5\n", 12, -3, 661.66f,
                  0.5f, ""},
        ValueCase{"NoNumbers", "RoiLeftCh=abc\nRoiRightCh=+\nRoiLEn=abc\nRoiREn=,5\n", 0, 0, 0.0f,
                  0.0f, ""},
        ValueCase{"CommaIsNoDecimalPoint", "RoiLEn=661,66\n", 1, 1, 661.0f, 20.5f, ""},
        ValueCase{"SaturatedChannels", "RoiLeftCh=-99999999999\nRoiRightCh=99999999999\n",
                  INT32_MIN, INT32_MAX, 2.5f, 20.5f, ""},
        ValueCase{"CommentsAndKeylessLines", "; RoiLeftCh=7\nRoiLeftCh\nRoiRightCh=4\n", 1, 4, 2.5f,
                  20.5f, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The second [roi1] adds no ROI and does not overwrite the first, so its C appears nowhere. The
// nameless section counts here because other sections stand beside it, which leaves A, B and D.
TEST_F(RoiImportFile, SectionsAsTheStoreListsThem) {
  // Lines before the first header belong to no ROI; a repeated name (any letter case) is
  // one section, the first; every other name is a ROI, whatever it is called.
  const RoiFileContents c = Read(
      "RoiID=stray\r\n[ROI1]\r\nRoiID=A\r\n[Info]\r\nRoiID=B\r\n[roi1]\r\nRoiID=C\r\n"
      "[]\r\nRoiID=D\r\n");
  ASSERT_EQ(c.rois.size(), 3u);
  EXPECT_EQ(c.rois[0]->vntID(), "A");
  EXPECT_EQ(c.rois[1]->vntID(), "B");
  EXPECT_EQ(c.rois[2]->vntID(), "D");
}

// The two flags and the error tell the cases apart: a file without sections is found but has no
// list, a missing file is not found and gives no error, and a folder is found but cannot be read.
TEST_F(RoiImportFile, NoSectionsMissingAndUnreadable) {
  RoiFileContents c = Read("'''only comments\r\nRoiID=A\r\n");
  EXPECT_TRUE(c.found);
  EXPECT_FALSE(c.hasSections);
  EXPECT_TRUE(c.rois.empty());
  EXPECT_EQ(c.error, "");

  c = Read("[]\r\nRoiID=A\r\n");
  EXPECT_FALSE(c.hasSections) << "one blank name alone is no list";

  c = ReadRoiFile(dir.file("none.roi"));
  EXPECT_FALSE(c.found);
  EXPECT_EQ(c.error, "");

  c = ReadRoiFile(dir.path().string());
  EXPECT_TRUE(c.found);
  EXPECT_FALSE(c.hasSections);
  EXPECT_EQ(c.error, "Is a directory");
}

// The count is limited to the signed 16-bit maximum of 32767. Of the 32768 sections written, the
// last one causes the overflow, and the ROI numbered 32767 is the last one kept.
TEST_F(RoiImportFile, MoreRoisThanTheCountHolds) {
  std::string text;
  for (int i = 1; i <= 32768; ++i)
    text += "[R" + std::to_string(i) + "]\nRoiID=" + std::to_string(i) + "\n";
  const RoiFileContents c = Read(text);
  EXPECT_EQ(c.error, "Overflow");
  ASSERT_EQ(c.rois.size(), 32767u) << "the ROIs before the failure stay";
  EXPECT_EQ(c.rois.back()->vntID(), "32767");
}

// Unlike channels, an energy outside the 32-bit float range is a failure and is not held at a
// limit. The ROI it belongs to is dropped whole, although its identifier was already valid, and
// section c is not read.
TEST_F(RoiImportFile, AnEnergyPastTheFloatRangeEndsTheReading) {
  const RoiFileContents c = Read("[a]\nRoiID=A\n[b]\nRoiID=B\nRoiREn=1e39\n[c]\nRoiID=C\n");
  EXPECT_EQ(c.error, "Overflow");
  ASSERT_EQ(c.rois.size(), 1u);
  EXPECT_EQ(c.rois[0]->vntID(), "A");
}

// The key joins the identifier with the position, so two ROIs named A stay distinct as A:1 and
// A:2, and a blank identifier still gives the usable key ":3". The columns are left and right
// channel, then left and right energy, and only the energies change with the number format.
TEST(RoiImportRows, KeysCountEveryRoiAndEnergiesFollowTheLocale) {
  clsROI a;
  a.vntID("A");
  a.lROILCh(-3);
  a.lROIRCh(40);
  a.sROILEn(661.66f);
  a.sROIREn(2.5f);
  RoiListRow r1 = RoiFileRow(a, 1, NumberLocale::point());
  RoiListRow r2 = RoiFileRow(a, 2, NumberLocale::comma());
  EXPECT_EQ(r1.key, "A:1");
  EXPECT_EQ(r2.key, "A:2");
  EXPECT_EQ(r1.text, "A");
  EXPECT_EQ(r1.columns, (std::array<std::string, 4>{"-3", "40", "661.66", "2.5"}));
  EXPECT_EQ(r2.columns, (std::array<std::string, 4>{"-3", "40", "661,66", "2,5"}));
  a.vntID("ROI 1");
  EXPECT_EQ(RoiFileRow(a, 1, NumberLocale::point()).key, "ROI 1:1");
  a.vntID("");
  EXPECT_EQ(RoiFileRow(a, 3, NumberLocale::point()).key, ":3");
}

}  // namespace
