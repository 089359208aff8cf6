/*
 * Turns library sections into line texts, and those texts into ROIs and list rows. The line text
 * is the link between the steps: szNucLineText writes seven fields in a fixed order, and
 * MakeNucRoi and NucRowOf split it again and pick fields by index. Writing and reading must
 * therefore use the same locale. Numbers that do not fit raise a RuntimeError, which
 * ReadNucLibFile catches and reports as text.
 */
#include "RoiFromLib.h"

#include <cmath>
#include <limits>

#include "FileNumbers.h"
#include "NucNumbers.h"
#include "RoiImport.h"
#include "RuntimeError.h"
#include "Vorn_utils.h"
#include "modMathTools.h"

namespace {

constexpr std::string_view kSeparator = " : ";

char DecimalOf(const NumberLocale& loc) { return loc.decimal.empty() ? '.' : loc.decimal[0]; }

[[noreturn]] void Overflow() { throw RuntimeError(6, "Overflow"); }

// A library number: "." (or a lone ",") as decimal point, else the leading plain number.
float LibraryNumber(const std::string& text) {
  double v = 0;
  // A text the strict parser refuses still yields its leading number, so "30.17 y" counts as
  // 30.17.
  if (!vorn::bParseNucNumber(text, v)) v = dLeadingNumber(text);
  if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) Overflow();
  return static_cast<float>(v);
}

}  // namespace

std::vector<std::string> SplitNucLine(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    const size_t at = line.find(kSeparator);
    // When no separator is left, at is npos and substr takes the whole rest, so the last field is
    // added before the loop ends. An empty line gives one empty field.
    fields.emplace_back(line.substr(0, at));
    if (at == std::string_view::npos) break;
    line.remove_prefix(at + kSeparator.size());
  }
  return fields;
}

std::string szNucLineText(const NucLineKeys& keys, const NumberLocale& loc) {
  if (keys.AtNo < std::numeric_limits<int16_t>::min() ||
      keys.AtNo > std::numeric_limits<int16_t>::max())
    Overflow();
  const char d = DecimalOf(loc);
  const std::string atNo = std::to_string(keys.AtNo);
  // The order is fixed: MakeNucRoi reads fields 0, 4 and 6, and NucRowOf reads 0 and 3 to 6. A
  // field added in between would shift them without any error.
  const std::string fields[] = {keys.NucName + atNo,
                                keys.NucName,
                                atNo,
                                vorn::szGeneralNum(LibraryNumber(keys.HL), d) + " " + keys.HLUnits,
                                vorn::szGeneralNum(LibraryNumber(keys.En), d),
                                vorn::szGeneralNum(LibraryNumber(keys.Int), d),
                                keys.RadID};
  std::string line = fields[0];
  for (size_t i = 1; i < std::size(fields); ++i) line.append(kSeparator).append(fields[i]);
  return line;
}

std::shared_ptr<clsROI> MakeNucRoi(std::string_view line, const NucRoiScale& scale) {
  const std::vector<std::string> f = SplitNucLine(line);
  if (f.size() < 2) return nullptr;
  // A text with fewer than seven fields (never written here) reads the missing ones as
  // empty: no energy, no type.
  auto field = [&f](size_t i) { return i < f.size() ? f[i] : std::string(); };
  const float E = sStrToSng(field(4), scale.locale);
  // Must precede the square root, which has no real value for a negative energy.
  if (E < 0) throw RuntimeError(5, "Invalid procedure call or argument");
  // With E = 661.66, k = 1 and F = 2, h is about 25.72, so the ROI runs from about 635.94 to
  // 687.38.
  const double h = double(std::sqrt(E)) * scale.widthCal.a1 * double(scale.factor) / 2.0;
  constexpr double kFloatMax = double(std::numeric_limits<float>::max());
  // Written as "not within" so that a NaN from the calibration or factor is refused as well.
  if (!(std::fabs(h) <= kFloatMax)) Overflow();  // a width that no 32-bit float holds
  const double hf = double(static_cast<float>(h));
  const double le = double(E) - hf, re = hf + double(E);
  if (!(std::fabs(le) <= kFloatMax && std::fabs(re) <= kFloatMax)) Overflow();
  auto roi = std::make_shared<clsROI>();
  roi->vntID(field(0) + " [ " + field(6) + " ]");
  roi->sROILEn(static_cast<float>(le));
  roi->sROIREn(static_cast<float>(re));
  // The channels come from the energies just stored as 32-bit floats, so both energies must be set
  // first.
  roi->lROILCh(lChannelFromEnergy(roi->sROILEn(), scale.calibration));
  roi->lROIRCh(lChannelFromEnergy(roi->sROIREn(), scale.calibration));
  return roi;
}

bool NucRowOf(std::string_view line, int32_t position, NucListRow& row) {
  const std::vector<std::string> f = SplitNucLine(line);
  if (f.size() < 2) return false;
  auto field = [&f](size_t i) { return i < f.size() ? f[i] : std::string(); };
  // The position keeps keys apart when a nuclide has several lines: "Cs137:3" and "Cs137:4".
  row.key = field(0) + ":" + std::to_string(position);
  row.text = field(0);
  // Holds the full line text, from which MakeNucRoi can build the ROI again for another scale.
  row.tag = std::string(line);
  row.columns = {field(3), field(4), field(5), field(6)};
  return true;
}

NucLibContents ReadNucLibFile(const std::string& path, const NucRoiScale& scale) {
  NucLibContents c;
  RoiImportIni ini;
  bool missing = false;
  if (!ini.Read(path, missing, c.error)) return c;  // a missing file reads as an empty one
  const auto& names = ini.Sections();
  try {
    for (size_t s = 0; s < names.size(); ++s) {
      // Skipped sections still advance s, so the position in a row key is not an index into
      // c.lines.
      if (names[s] == "Info" || names[s].empty()) continue;
      NucLineKeys k;
      k.NucName = ini.GetValue(s, "NucName", "");
      k.AtNo = ini.GetLongValue(s, "AtNo", 0);
      k.HL = ini.GetValue(s, "HL", "");
      k.HLUnits = ini.GetValue(s, "HLUnits", "");
      k.En = ini.GetValue(s, "En", "");
      k.Int = ini.GetValue(s, "Int", "");
      k.RadID = ini.GetValue(s, "RadID", "");
      const std::string line = szNucLineText(k, scale.locale);
      NucLibContents::Line l;
      l.roi = MakeNucRoi(line, scale);
      if (!l.roi || !NucRowOf(line, static_cast<int32_t>(s), l.row)) {
        c.ok = false;
        break;
      }
      // Comes last, so a section that throws or cannot be split leaves no half-filled entry.
      c.lines.push_back(std::move(l));
    }
  } catch (const RuntimeError& e) {
    c.error = e.description();
  }
  return c;
}
