/*
 * Loads the CSV tables, sorts the nuclides and formats the categories file. ReadTables takes the
 * elements first, because each nuclide row is checked against them, then the categories, then the
 * remaining CSV files in name order. Its index of nuclide names spans all those files, so a line
 * row may belong to a nuclide from an earlier one. The first bad row ends the reading with a
 * message.
 */
#include "Tables.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "NucNumbers.h"
#include "fileio/AsciiText.h"

namespace vorn::nucbuild {

namespace {

std::string Trim(const std::string& s) { return std::string(ascii::trim(s, " \t\r")); }

// The whole text must be a number: "12x", "+5" and an empty field all fail.
bool ToInt(const std::string& s, int32_t& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A comma is refused here, whatever bParseNucNumber would make of it.
bool ToFloat(const std::string& s, float& v) {
  double d = 0;
  if (s.find(',') != std::string::npos || !bParseNucNumber(s, d)) return false;
  v = static_cast<float>(d);
  return true;
}

// Binary mode leaves CR characters in the text; Trim removes them later. An empty file is a
// success with empty text.
bool ReadText(const std::filesystem::path& p, std::string& text) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// Unit letters of the tables: ps ns us ms s m h d y.
bool UnitCode(const std::string& u, uint8_t& code) {
  static const char* kUnits[] = {"ps", "ns", "us", "ms", "s", "m", "h", "d", "y"};
  for (uint8_t i = 0; i < 9; ++i)
    if (u == kUnits[i]) {
      // Codes run from 1 for "ps" to 9 for "y". Whole texts are compared, so "m" and "ms" stay
      // apart.
      code = static_cast<uint8_t>(i + 1);
      return true;
    }
  return false;
}

// "Cs-137" or "Tc-99m" into display symbol, mass number and isomer.
bool SplitName(const std::string& name, std::string& sym, int32_t& a, int32_t& isomer) {
  size_t dash = name.find('-');
  // The dash must follow a symbol of one or two characters.
  if (dash == std::string::npos || dash == 0 || dash > 2) return false;
  sym = name.substr(0, dash);
  std::string rest = name.substr(dash + 1);
  isomer = 0;
  // "Tc-99m" gives symbol Tc, mass number 99 and isomer 1. Only a single closing m is understood:
  // in "Tc-99m2" the rest "99m2" fails in ToInt.
  if (!rest.empty() && rest.back() == 'm') {
    isomer = 1;
    rest.pop_back();
  }
  // The upper bound keeps the later cast to the 16-bit massNumber exact.
  return ToInt(rest, a) && a > 0 && a < 32768;
}

// The row number counts the rows ReadCsv returned, starting at 1, so blank lines and '#' lines are
// not included.
std::string Where(const std::filesystem::path& p, size_t row) {
  return p.filename().string() + ": row " + std::to_string(row) + ": ";
}

}  // namespace

// Quotes have no special meaning, so every comma separates. "a,,b" gives three fields with an
// empty one in the middle, and a trailing comma adds an empty last field.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    // The test looks at the trimmed line, so an indented '#' also starts a comment.
    if (t.empty() || t[0] == '#') continue;
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
      size_t c = t.find(',', start);
      fields.push_back(
          Trim(t.substr(start, c == std::string::npos ? std::string::npos : c - start)));
      if (c == std::string::npos) break;
      start = c + 1;
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

// Rows are appended to out as they are read, so after a failure it still holds those accepted
// before the bad one.
std::string ReadTables(const std::filesystem::path& folder, Tables& out) {
  std::string text;
  // Elements: Z, symbol, lowest and highest mass number.
  std::filesystem::path ep = folder / "elements.csv";
  if (!ReadText(ep, text)) return "cannot read " + ep.string();
  std::map<std::string, int32_t> zOf;
  size_t row = 0;
  for (const auto& f : ReadCsv(text)) {
    ++row;
    Element e;
    // The field count is tested first; the short circuit then makes the indexing that follows
    // valid.
    if (f.size() != 4 || !ToInt(f[0], e.z) || !ToInt(f[2], e.aMin) || !ToInt(f[3], e.aMax) ||
        f[1].empty() || e.aMin > e.aMax)
      return Where(ep, row) + "expected Z,symbol,A_min,A_max";
    e.symbol = f[1];
    zOf[e.symbol] = e.z;
    out.elements.push_back(e);
  }
  // Categories: name, sub-category, red, green, blue, threat (0/1).
  std::filesystem::path cp = folder / "categories.csv";
  if (!ReadText(cp, text)) return "cannot read " + cp.string();
  row = 0;
  for (const auto& f : ReadCsv(text)) {
    ++row;
    Category c;
    int32_t r = 0, g = 0, b = 0, t = 0;
    if (f.size() != 6 || f[0].empty() || !ToInt(f[2], r) || !ToInt(f[3], g) || !ToInt(f[4], b) ||
        !ToInt(f[5], t))
      return Where(cp, row) + "expected name,subcategory,red,green,blue,threat";
    c.name = f[0];
    c.subCategory = f[1];
    // Red 255, green 128 and blue 0 give 255 + 256 * 128 = 33023.
    c.color = r + 256 * g + 65536 * b;
    c.threat = t != 0;
    out.categories.push_back(c);
  }
  // Nuclide tables: N,nuclide,half-life,unit,uncertainty and L,nuclide,type,E,dE,I,dI.
  std::vector<std::filesystem::path> files;
  for (const auto& de : std::filesystem::directory_iterator(folder)) {
    std::string n = de.path().filename().string();
    if (de.path().extension() == ".csv" && n != "elements.csv" && n != "categories.csv")
      files.push_back(de.path());
  }
  // The directory iterator promises no order; sorting makes the nuclide order independent of the
  // file system.
  std::sort(files.begin(), files.end());
  std::map<std::string, size_t> byName;
  for (const auto& p : files) {
    if (!ReadText(p, text)) return "cannot read " + p.string();
    row = 0;
    for (const auto& f : ReadCsv(text)) {
      ++row;
      if (f.size() < 2) return Where(p, row) + "too few fields";
      std::string sym;
      int32_t a = 0, iso = 0;
      // Both row kinds carry the nuclide name in the second field, so it is split before the kind
      // is looked at.
      if (!SplitName(f[1], sym, a, iso)) return Where(p, row) + "bad nuclide name " + f[1];
      if (f[0] == "N") {
        Nuclide n;
        if (f.size() != 5 || !ToFloat(f[2], n.halfLife) || !UnitCode(f[3], n.unit) ||
            !ToFloat(f[4], n.dHalfLife) || n.halfLife <= 0)
          return Where(p, row) + "expected N,nuclide,half-life,unit,uncertainty";
        auto z = zOf.find(sym);
        if (z == zOf.end()) return Where(p, row) + "unknown element " + sym;
        // The search cannot miss: zOf received its symbols from the same rows as out.elements.
        const Element& el = *std::find_if(out.elements.begin(), out.elements.end(),
                                          [&](const Element& e) { return e.symbol == sym; });
        if (a < el.aMin || a > el.aMax) return Where(p, row) + "mass number outside the element's";
        // The name is looked up across all files read so far, so a nuclide repeated in another
        // table is refused too.
        if (byName.count(f[1])) return Where(p, row) + "nuclide listed twice: " + f[1];
        n.symbol = sym;
        n.massNumber = static_cast<int16_t>(a);
        n.z = z->second;
        n.isomer = iso;
        // An index is stored, not a pointer, since push_back may move the vector's elements. It
        // has to be taken before the push.
        byName[f[1]] = out.nuclides.size();
        out.nuclides.push_back(n);
      } else if (f[0] == "L") {
        auto it = byName.find(f[1]);
        // An N row must come before its L rows, though other nuclides may stand between them.
        if (it == byName.end()) return Where(p, row) + "line before its nuclide " + f[1];
        Emission e;
        bool ok = false;
        if (f.size() != 7) return Where(p, row) + "expected L,nuclide,type,E,dE,I,dI";
        e.radType = RadTypeChar(f[2], ok);
        // The energy must be above zero; the intensity has no such check, so 0 is accepted.
        if (!ok || !ToFloat(f[3], e.energy) || !ToFloat(f[4], e.dEnergy) ||
            !ToFloat(f[5], e.intensity) || !ToFloat(f[6], e.dIntensity) || e.energy <= 0)
          return Where(p, row) + "bad line";
        out.nuclides[it->second].lines.push_back(e);
      } else {
        return Where(p, row) + "a row starts with N or L";
      }
    }
  }
  // Checked only after the last file, because lines may be added to a nuclide by a later table.
  for (const Nuclide& n : out.nuclides)
    if (n.lines.empty())
      return "nuclide without lines: " + n.symbol + "-" + std::to_string(n.massNumber);
  return {};
}

// Tc-99 comes before Tc-99m, as isomer 0 sorts before 1. WriteNuLib keeps the order it is given,
// so sorting beforehand decides the record order in its files. Positions found before the sort no
// longer hold after it.
void SortNuclides(std::vector<Nuclide>& nuclides) {
  std::stable_sort(nuclides.begin(), nuclides.end(), [](const Nuclide& a, const Nuclide& b) {
    if (a.z != b.z) return a.z < b.z;
    if (a.massNumber != b.massNumber) return a.massNumber < b.massNumber;
    return a.isomer < b.isomer;
  });
}

// The sections follow the order of the vector. An empty sub-category still gets its key, with
// nothing after the equals sign.
std::string CategoriesFileText(const std::vector<Category>& categories) {
  std::string t;
  t += "[Info]\r\n";
  t += "FileId=Vorn Nuclide Categories File\r\n";
  t += "Version=1\r\n";
  for (const Category& c : categories) {
    t += "[" + c.name + "]\r\n";
    t += "SubCategory=" + c.subCategory + "\r\n";
    t += "CatColor=" + std::to_string(c.color) + "\r\n";
    // True is written as -1, not 1.
    t += std::string("IsThread=") + (c.threat ? "-1" : "0") + "\r\n";
  }
  return t;
}

}  // namespace vorn::nucbuild
