/*
 * Turns nuclide lines into rows of display text and turns edited or loaded text back into lines. A
 * library row holds no line object: its tag is the stored form, and LineOfTag rebuilds the line
 * when ApplyEdit needs one. Radiation types and units pass between text and code through
 * RadTypeCode and UnitCode, and the codes go to the line setters as single characters. Add, which
 * Load also uses, and ApplyEdit both test HasTag and HasKey before touching the list, so no two
 * rows share a tag or a key.
 */
#include "NucEditorLists.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "CPrivateINI.h"
#include "NucDatabase.h"
#include "NucNumbers.h"
#include "RuntimeError.h"
#include "fileio/AsciiText.h"
#include "modMathTools.h"
#include "modNuclear.h"

namespace vorn {

namespace {

std::string Trimmed(std::string_view s) { return std::string(svTrimBlanks(s)); }

// A number text of the emission editor: either separator, within the float range.
bool ReadEditedNumber(const std::string& text, float& out) {
  double v = 0;
  // The range is tested while the value is still a double, because casting a double beyond the
  // float range is undefined: "1e39" is refused here. On failure `out` keeps its old value.
  if (!bParseNucNumber(text, v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

// The type and unit characters the line setters take.
std::string CodeChar(int code) { return std::string(1, static_cast<char>(code)); }

}  // namespace

std::string szFixed2(float value, char decimal) {
  // The longest finite float needs 39 digits, a sign and ".00", 43 characters in all, so the
  // buffer suffices. to_chars writes "." in any locale, which is why the separator is replaced
  // afterwards.
  char buf[64];
  auto r =
      std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 2);
  std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.00");
  for (char& c : s)
    if (c == '.') c = decimal;
  return s;
}

std::string szHalfLifeText(float halfLife, int32_t unit, char decimal) {
  return szGeneralNum(halfLife, decimal) + szUnitText(unit);
}

// The key leaves out type and half-life, so two lines of one nuclide with equal energy and
// intensity texts collide even when their types differ. Energies that agree in seven significant
// digits count as equal.
std::string szLibraryKey(const clsNuclide& line, char decimal) {
  return Trimmed(line.szElemName()) + std::to_string(line.nAtNum()) + " : " +
         szGeneralNum(line.sEnergy(), decimal) + " : " + szGeneralNum(line.sIntensity(), decimal);
}

int RadTypeCode(const std::string& typeText) {
  const std::string t = Trimmed(typeText);
  // The bound must match the type table: RadTypeText returns "" beyond it, and an empty text would
  // then match instead of giving -1.
  for (int code = 0; code < 19; ++code)
    if (ascii::equalsNoCase(t, RadTypeText(code))) return code;
  return -1;
}

int32_t UnitCode(const std::string& unitText) {
  const std::string t = Trimmed(unitText);
  // Letter case counts here, unlike in RadTypeCode: "Years" gives 0, and Load then counts that
  // section as unreadable.
  for (int32_t unit = 1; unit <= 9; ++unit)
    if (!t.empty() && t == Trimmed(szUnitText(unit))) return unit;
  return 0;
}

SearchRow MakeSearchRow(const clsNuclide& line, char decimal) {
  return {line,
          szNucTag(line, decimal),
          szHalfLifeText(line.sHL(), line.eUnits(), decimal),
          szFixed2(line.sEnergy(), decimal),
          szFixed2(line.sIntensity(), decimal),
          Trimmed(line.szDecayRadEx())};
}

LibraryRow MakeLibraryRow(const clsNuclide& line, char decimal) {
  LibraryRow r;
  r.szNuclide = Trimmed(line.szElemName()) + std::to_string(line.nAtNum());
  r.szHalfLife = szHalfLifeText(line.sHL(), line.eUnits(), decimal);
  r.szEnergy = szFixed2(line.sEnergy(), decimal);
  r.szIntensity = szFixed2(line.sIntensity(), decimal);
  r.szRadType = Trimmed(line.szDecayRadEx());
  r.szTag = szNucTag(line, decimal);
  // Items and ApplyEdit take the uncertainty from this field, not from the tag.
  r.sDHL = line.sDHL();
  r.szKey = szLibraryKey(line, decimal);
  return r;
}

std::vector<ElementEntry> ElementList(const std::filesystem::path& database) {
  std::vector<ElementRow> rows;
  bQueryElements(database, rows);  // a failure keeps what was read
  std::vector<ElementEntry> out;
  for (const ElementRow& r : rows) {
    std::string display = szSymbolForm(Trimmed(r.szSymbol), true);
    if (display.empty()) continue;
    bool listed = false;
    // Duplicates are judged by display form, after trimming and recasing, so the first row with a
    // given form supplies the Z.
    for (const ElementEntry& e : out) listed = listed || e.szDisplay == display;
    if (!listed) out.push_back({display, r.lZ});
  }
  return out;
}

int32_t SearchMask(bool gamma, bool xray) { return (gamma ? drGamma : 0) | (xray ? drXRay : 0); }

int32_t SearchNuclideLines(clsNuclides& lib, const std::string& isotope, int32_t mask,
                           const std::string& minIntensityText, std::vector<SearchRow>& rows,
                           const NumberLocale& loc) {
  lib.DeleteAll();
  rows.clear();
  const std::string text = Trimmed(minIntensityText);
  // By now the library object and the rows are already empty, so a blank minimum also clears the
  // earlier result.
  if (text.empty()) return 0;
  float minInt = sStrToSng(text, loc);
  float minHL = 0, maxHL = 0;
  const int32_t n = lib.lGetNucLines(isotope, mask, minInt, minHL, maxHL);
  const char decimal = loc.decimal.empty() ? '.' : loc.decimal[0];
  // Item counts from 1. A result of -99 runs no pass and is handed on unchanged, and a null item
  // is skipped, so there can be fewer rows than `n`.
  for (int32_t i = 1; i <= n; ++i)
    if (auto line = lib.Item(i)) rows.push_back(MakeSearchRow(*line, decimal));
  return n;
}

bool LineOfTag(const std::string& tag, clsNuclide& line) {
  float hl = 0;
  std::string unit, type;
  if (!bParseNucTag(tag, line, hl, unit, type)) return false;
  const int code = RadTypeCode(type);
  // An unknown type text leaves the type as bParseNucTag left it.
  if (code >= 0) line.bSetRadType(CodeChar(code));
  // bSetHL overwrites the uncertainty too, so the line's own value is passed back in. With an
  // unknown unit text the half-life is still stored and the unit stays as it was.
  line.bSetHL(hl, line.sDHL(), CodeChar(UnitCode(unit)));
  return true;
}

// `except` is the position left out of the comparison. ApplyEdit passes the edited row's index so
// that the row cannot collide with itself; Add passes size(), which matches no row, so all are
// compared.
bool NucLibraryList::HasTag(const std::string& tag, size_t except) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (i != except && rows_[i].szTag == tag) return true;
  return false;
}

bool NucLibraryList::HasKey(const std::string& key, size_t except) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (i != except && rows_[i].szKey == key) return true;
  return false;
}

AddOutcome NucLibraryList::Add(const clsNuclide& line, char decimal) {
  LibraryRow row = MakeLibraryRow(line, decimal);
  // The tag is tested first, so a line that matches on both counts is reported as SameTag.
  if (HasTag(row.szTag, rows_.size())) return AddOutcome::SameTag;
  if (HasKey(row.szKey, rows_.size())) return AddOutcome::SameKey;
  rows_.push_back(std::move(row));
  return AddOutcome::Added;
}

bool NucLibraryList::DeleteFirst(const std::vector<size_t>& selected) {
  // size() stands for "nothing selected". A selection of 4, 2 and 7 in a list of ten rows removes
  // row 2 only; the others need further calls, and their positions have then moved down by one.
  size_t first = rows_.size();
  for (size_t s : selected) first = std::min(first, s);
  if (first >= rows_.size()) return false;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(first));
  return true;
}

std::vector<LibraryItem> NucLibraryList::Items() const {
  std::vector<LibraryItem> items;
  items.reserve(rows_.size());
  for (const LibraryRow& r : rows_) items.push_back({r.szTag, r.sDHL});
  return items;
}

bool NucLibraryList::Load(const std::string& path, char decimal, int* added, int* unreadable,
                          std::string* problem) {
  int nAdded = 0, nBad = 0;
  // Each exit goes through here, so the counts are filled in on failure as well.
  auto done = [&](bool ok, const std::string& why) {
    if (added) *added = nAdded;
    if (unreadable) *unreadable = nBad;
    if (!ok && problem) *problem = why;
    return ok;
  };
  // A FIFO, a device or a huge file picked in the dialog is no library, refused at once.
  if (!bIsNuclideLibrary(path)) return done(false, "not a nuclide library: " + path);
  // Add changes rows_ section by section, so this copy is what lets a RuntimeError halfway through
  // undo the lines already appended.
  std::vector<LibraryRow> before = rows_;
  try {
    CPrivateINI ini;
    ini.INIFile(path);
    for (const std::string& section : ini.GetSections()) {
      // The header, whatever the letter case of a file written elsewhere.
      if (section.empty() || ascii::equalsNoCase(section, "Info")) continue;
      std::string sym = ini.GetValue(section, "NucName", "");
      double atNum = 0;
      // The mass number must be whole and fit int16_t before the cast below: "137" passes, "137.5"
      // and "40000" do not.
      const bool atOk = bParseNucNumber(ini.GetValue(section, "AtNo", ""), atNum) &&
                        atNum == std::floor(atNum) && atNum >= -32768 && atNum <= 32767;
      const int type = RadTypeCode(ini.GetValue(section, "RadID", ""));
      const int32_t unit = UnitCode(ini.GetValue(section, "HLUnits", ""));
      float en = 0;
      // Symbol, mass number, type, unit and energy are required. Intensity, half-life and the
      // uncertainties are not: sNucNumber turns a missing or unreadable one into 0.
      if (sym.empty() || !atOk || type < 0 || unit == 0 ||
          !ReadEditedNumber(ini.GetValue(section, "En", ""), en)) {
        ++nBad;
        continue;
      }
      if (sym.size() == 1) sym += ' ';  // one-letter symbols keep their padding, as searched
      clsNuclide line;
      line.szElemName(sym);
      line.nAtNum(static_cast<int16_t>(atNum));
      line.sEnergy(en);
      line.sDEnergy(sNucNumber(ini.GetValue(section, "DEn", "")));
      line.sIntensity(sNucNumber(ini.GetValue(section, "Int", "")));
      line.sDIntensity(sNucNumber(ini.GetValue(section, "DInt", "")));
      line.bSetRadType(CodeChar(type));
      line.bSetHL(sNucNumber(ini.GetValue(section, "HL", "")),
                  sNucNumber(ini.GetValue(section, "DHL", "")), CodeChar(unit));
      // A line already listed counts neither as added nor as unreadable.
      if (Add(line, decimal) == AddOutcome::Added) ++nAdded;
    }
  } catch (const RuntimeError& e) {
    rows_ = std::move(before);
    nAdded = 0;
    return done(false, e.description());
  }
  return done(true, {});
}

bool NucLibraryList::ApplyEdit(size_t index, const std::string& energyText,
                               const std::string& intensityText, const std::string& typeText,
                               const std::string& shownEnergy, const std::string& shownIntensity,
                               char decimal, std::string* problem) {
  auto fail = [&](const std::string& why) {
    if (problem) *problem = why;
    return false;
  };
  if (index >= rows_.size()) return fail("no such emission");
  LibraryRow& row = rows_[index];
  clsNuclide line;
  if (!LineOfTag(row.szTag, line)) return fail("unreadable emission");
  // Puts the row's uncertainty back into the rebuilt line, keeping its half-life and unit;
  // MakeLibraryRow below copies it into the edited row.
  line.bSetHL(line.sHL(), row.sDHL, CodeChar(line.eUnits()));
  float v = 0;
  // The texts are compared, not the numbers: an energy of 661.657 is shown as "661.66", and
  // reading an untouched box back would store 661.66.
  if (Trimmed(energyText) != Trimmed(shownEnergy)) {
    if (!ReadEditedNumber(energyText, v) || v < 0) return fail("The energy is not a number.");
    line.sEnergy(v);
  }
  if (Trimmed(intensityText) != Trimmed(shownIntensity)) {
    if (!ReadEditedNumber(intensityText, v) || v < 0) return fail("The intensity is not a number.");
    line.sIntensity(v);
  }
  const int type = RadTypeCode(typeText);
  if (type < 0) return fail("Unknown radiation type: " + Trimmed(typeText));
  line.bSetRadType(CodeChar(type));
  // The edited row is built apart and replaces the old one only after the last check, so each
  // failure above or below leaves the list unchanged.
  LibraryRow edited = MakeLibraryRow(line, decimal);
  if (HasKey(edited.szKey, index) || HasTag(edited.szTag, index))
    return fail("This emission is already in the library list.");
  row = std::move(edited);
  return true;
}

}  // namespace vorn
