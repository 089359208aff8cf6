/*
 * Checks ROI boundaries typed by hand, fits ROIs to a spectrum's channel count, and reads ROI
 * files. ReadRoiFile loads the file through RoiImportIni, which keeps section names and entries in
 * two parallel lists, and builds one clsROI per section. Channels in a file are not checked
 * against a spectrum there; RoiFitOf and RoiForSpectrum do that, clipping or dropping a ROI.
 * Refused input is reported through result structs holding the message, its title and the box to
 * focus.
 */
#include "RoiImport.h"

#include <cmath>
#include <limits>
#include <system_error>
#include <unordered_map>

#include "FileNumbers.h"
#include "MsgBox.h"
#include "NucNumbers.h"
#include "Rounding.h"
#include "Vorn_utils.h"
#include "fileio/AsciiText.h"
#include "fileio/FileIO.h"
#include "modMathTools.h"
#include "profile/ProfileDocument.h"

namespace {

using vorn::forms::vbCritical;
using vorn::forms::vbOKOnly;

constexpr const char* kBoundaryTooHigh =
    "ROI boundary cannot exceed the number of channels of the spectrum.";
constexpr const char* kWrongBoundaries = "Wrong ROI boundaries";

// More ROIs than the dialog's 16-bit count can number.
constexpr size_t kMaxFileRois = std::numeric_limits<int16_t>::max();

// Leaves ok untouched; only the accepting ends of CheckManualRoi and CheckEditedRoi set it to
// true.
ManualRoiCheck Refuse(const char* message, int style, const char* title,
                      ManualRoiCheck::Focus focus) {
  ManualRoiCheck c;
  c.message = message;
  c.style = style;
  c.title = title;
  c.focus = focus;
  return c;
}

// Reads an optional sign and the digits after it, then stops: "12abc" gives 12, and a text with no
// leading digit, or with a blank in front, gives 0. Values too large are clamped to the 32-bit
// limits.
int32_t LeadingInt(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int64_t v = 0;
  // One above the largest int32_t, so that the smallest one, -2147483648, is still reached after
  // the sign is applied.
  constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    // Clamping at every digit keeps v small enough that v * 10 cannot overflow 64 bits, however
    // long the text is.
    v = std::min(v * 10 + (c - '0'), limit);
  }
  if (negative) v = -v;
  return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

// A ROI file's energy: the text's leading plain number ("." as decimal point); false when
// it does not fit a 32-bit float.
bool FileEnergy(const std::string& text, float& out) {
  const double v = dLeadingNumber(text);
  if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(v);
  return true;
}

// An edit box's channel as nStrToInt reads it (0 when empty or not a number), except that
// a number beyond 16 bits stays out of range, to be refused, instead of becoming channel 0.
int32_t EditedChannel(std::string_view text, const NumberLocale& loc) {
  double v = 0;
  if (!bParseLocaleNumber(text, loc, v)) return 0;
  int16_t n = 0;
  if (roundToInt(v, n)) return n;
  // Both values are marks for CheckEditedRoi: -1 fails its test for negative channels, and the
  // maximum lies above any last channel.
  return v < 0 ? -1 : std::numeric_limits<int32_t>::max();
}

}  // namespace

// ---- the manual entry ----------------------------------------------------------------------

ManualRoiCheck CheckManualRoi(std::string_view leftText, std::string_view rightText,
                              int32_t channels) {
  using Focus = ManualRoiCheck::Focus;
  // Blank boxes are refused before parsing because a text without a number would read as 0, which
  // is a valid channel.
  if (ascii::trim(leftText, " ").empty())
    return Refuse("Wrong data input", vbCritical, "Add ROI", Focus::Left);
  if (ascii::trim(rightText, " ").empty())
    return Refuse("Wrong data input", vbCritical, "Add ROI", Focus::Right);
  const double L = dLeadingNumber(leftText);
  const double R = dLeadingNumber(rightText);
  // Compares the numbers as typed, before rounding: 5.4 and 5.2 are refused although both round to
  // channel 5.
  if (L > R) return Refuse(kWrongBoundaries, vbOKOnly, "Vorn", Focus::Right);
  // The channels as they will be stored; written as "not within" so that a value that
  // is no number never passes.
  const double l = roundHalfEven(L), r = roundHalfEven(R);
  if (!(l >= 0)) return Refuse(kWrongBoundaries, vbOKOnly, "Vorn", Focus::Left);
  // With 1024 channels the last is 1023: 1023.4 rounds to 1023 and passes, 1023.5 rounds to 1024
  // and is refused.
  const double last = double(channels) - 1;
  if (!(r <= last)) return Refuse(kBoundaryTooHigh, vbCritical, "Add ROI", Focus::Right);
  if (!(l <= last)) return Refuse(kBoundaryTooHigh, vbCritical, "Add ROI", Focus::Left);
  ManualRoiCheck ok;
  ok.ok = true;
  // The casts cannot overflow, as both values now lie between 0 and the last channel.
  ok.left = static_cast<int32_t>(l);
  ok.right = static_cast<int32_t>(r);
  return ok;
}

ManualRoiCheck CheckEditedRoi(std::string_view leftText, std::string_view rightText,
                              int32_t channels, const NumberLocale& loc) {
  using Focus = ManualRoiCheck::Focus;
  const int32_t L = EditedChannel(leftText, loc), R = EditedChannel(rightText, loc);
  // With no channels this is -1, so even channel 0 is refused.
  const int32_t last = channels - 1;
  if (L < 0) return Refuse(kWrongBoundaries, vbOKOnly, "Vorn", Focus::Left);
  if (R < 0) return Refuse(kWrongBoundaries, vbOKOnly, "Vorn", Focus::Right);
  if (R > last) return Refuse(kBoundaryTooHigh, vbCritical, "Edit ROI", Focus::Right);
  if (L > last) return Refuse(kBoundaryTooHigh, vbCritical, "Edit ROI", Focus::Left);
  ManualRoiCheck ok;
  ok.ok = true;
  ok.left = L;
  ok.right = R;
  return ok;
}

// ---- fitting a ROI to the spectrum ------------------------------------------------------

RoiFit RoiFitOf(const clsROI& roi, int32_t channels) {
  const int32_t last = channels - 1;
  const int32_t L = roi.lROILCh(), R = roi.lROIRCh();
  // Must be tested before clipping, so that a clipped ROI shares at least one side with the
  // spectrum. With 1024 channels, 1000 to 1100 is Clipped, while 1024 to 1100 is Outside.
  if (channels <= 0 || R < 0 || L > last) return RoiFit::Outside;
  if (L < 0 || R > last) return RoiFit::Clipped;
  return RoiFit::Inside;
}

std::shared_ptr<clsROI> RoiForSpectrum(const clsROI& source, int32_t channels,
                                       const CalibrationCoeffs& cal) {
  const RoiFit fit = RoiFitOf(source, channels);
  if (fit == RoiFit::Outside) return nullptr;
  // Works on a copy, so the source keeps its own boundaries and can be fitted again to another
  // spectrum.
  auto roi = std::make_shared<clsROI>(source);
  if (fit == RoiFit::Clipped) {
    const int32_t last = channels - 1;
    // Only a side that is moved gets a new energy from the calibration; a side already within the
    // spectrum keeps the energy it came with, even if this calibration would give another.
    if (roi->lROILCh() < 0) {
      roi->lROILCh(0);
      roi->sROILEn(static_cast<float>(dEnergyFromChannel(0, cal)));
    }
    if (roi->lROIRCh() > last) {
      roi->lROIRCh(last);
      roi->sROIREn(static_cast<float>(dEnergyFromChannel(last, cal)));
    }
  }
  return roi;
}

std::string szRoisOutsideText(int32_t count) {
  if (count == 1) return "1 ROI lies outside the spectrum and was not added.";
  return std::to_string(count) + " ROIs lie outside the spectrum and were not added.";
}

// ---- the ROI file ------------------------------------------------------------------------

RoiFileContents ReadRoiFile(const std::string& path) {
  RoiFileContents c;
  RoiImportIni ini;
  bool missing = false;
  if (!ini.Read(path, missing, c.error)) {
    // Tells a file that is absent from one that exists but could not be read; in the second case
    // c.error holds the reason.
    c.found = !missing;
    return c;
  }
  c.found = true;
  c.hasSections = !ini.Sections().empty();
  // Every section becomes a ROI whatever its name, and a key it lacks takes the default given
  // here.
  for (size_t s = 0; s < ini.Sections().size(); ++s) {
    if (c.rois.size() >= kMaxFileRois) {
      c.error = "Overflow";
      break;
    }
    auto roi = std::make_shared<clsROI>();
    roi->vntID(ini.GetValue(s, "RoiID", ""));
    roi->lROILCh(ini.GetLongValue(s, "RoiLeftCh", 1));
    roi->lROIRCh(ini.GetLongValue(s, "RoiRightCh", 1));
    float le = 0, re = 0;
    if (!FileEnergy(ini.GetValue(s, "RoiLEn", "2.5"), le) ||
        !FileEnergy(ini.GetValue(s, "RoiREn", "20.5"), re)) {
      // The ROI is not added yet at this point, so the list keeps just the complete ones before
      // it.
      c.error = "Overflow";
      break;
    }
    roi->sROILEn(le);
    roi->sROIREn(re);
    roi->lROIColor(ini.GetLongValue(s, "RoiColor", 255));
    c.rois.push_back(std::move(roi));
  }
  return c;
}

RoiListRow RoiFileRow(const clsROI& roi, int32_t n, const NumberLocale& loc) {
  const char decimal = loc.decimal.empty() ? '.' : loc.decimal[0];
  RoiListRow row;
  row.text = roi.vntID();
  // The number n keeps keys apart when several ROIs carry the same id.
  row.key = roi.vntID() + ":" + std::to_string(n);
  row.columns = {std::to_string(roi.lROILCh()), std::to_string(roi.lROIRCh()),
                 vorn::szGeneralNum(roi.sROILEn(), decimal),
                 vorn::szGeneralNum(roi.sROIREn(), decimal)};
  return row;
}

// ---- INI files read whole ------------------------------------------------------------------

bool RoiImportIni::Read(const std::string& path, bool& missing, std::string& error) {
  // Cleared before reading, so a failed read leaves no sections of an earlier file behind.
  names_.clear();
  entries_.clear();
  missing = false;
  std::string text;
  int err = 0;
  switch (fileio::readWholeFile(path, text, &err)) {
    case fileio::ReadResult::Ok:
      break;
    case fileio::ReadResult::Missing:
      missing = true;
      return false;
    case fileio::ReadResult::Failed:
      error = std::generic_category().message(err);
      return false;
  }
  using Doc = profile::ProfileDocument;
  const Doc doc = Doc::parse(text);
  std::unordered_map<std::string, size_t> index;  // lower-case name -> section
  constexpr size_t kNone = size_t(-1);            // before the first section, or a repeated name
  size_t current = kNone;
  for (const Doc::Line& line : doc.lines()) {
    if (line.kind == Doc::Kind::Header) {
      // Names are compared without regard to case and the first section wins: after "[Roi1]", a
      // later "[ROI1]" is not listed and its entries are dropped.
      auto [it, added] = index.try_emplace(ascii::lower(line.name), names_.size());
      // Taken before the push below, so the size is the index the new section is about to get.
      // names_ and entries_ must grow together, as one index serves both.
      current = added ? names_.size() : kNone;
      if (added) {
        names_.push_back(line.name);
        entries_.emplace_back();
      }
    } else if (line.kind == Doc::Kind::Entry && current != kNone) {
      entries_[current].push_back({line.name, line.value});
    }
  }
  // As the store lists them: one blank name alone is no list.
  if (names_.size() == 1 && names_[0].empty()) {
    names_.clear();
    entries_.clear();
  }
  return true;
}

std::string RoiImportIni::GetValue(size_t section, std::string_view key,
                                   const std::string& def) const {
  // The first entry with the key wins. A key that is present with an empty value returns the empty
  // text; def stands in only for a missing key or section.
  if (section >= entries_.size()) return def;
  for (const Entry& e : entries_[section])
    if (ascii::equalsNoCase(e.key, key)) return e.value;
  return def;
}

int32_t RoiImportIni::GetLongValue(size_t section, std::string_view key, int32_t def) const {
  // The empty default makes a missing key and an empty value look alike, so both give def. A value
  // that is text without a leading number gives 0 instead.
  const std::string v = GetValue(section, key, "");
  if (v.empty()) return def;
  return LeadingInt(v);
}
