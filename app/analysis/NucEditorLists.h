#pragma once
// The nuclide library editor without its widgets: the element and isotope lists, the
// search, the rows of the search list and of the library list with their texts, tags and
// keys, adding without duplicates, deleting, loading a library file and storing an edited
// emission.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NucLibraryFile.h"
#include "NumberLocale.h"
#include "clsNuclide.h"
#include "clsNuclides.h"

namespace vorn {

// A number as the lists show it, "0.00": two decimals, `decimal` as separator.
std::string szFixed2(float value, char decimal = '.');
// Half-life display text: general number text and the unit text ("30.08 years").
std::string szHalfLifeText(float halfLife, int32_t unit, char decimal = '.');
// Row key of a library row: symbol as held and mass number, " : ", energy, " : ",
// intensity, in general number text (Cs137 : 661.657 : 85.1).
std::string szLibraryKey(const clsNuclide& line, char decimal = '.');
// Radiation type code (0..18) of a type text ("G" -> 3), -1 when the text is none of them.
int RadTypeCode(const std::string& typeText);
// Unit code (1..9) of a unit text with or without its leading blank ("years" -> 9), 0 when
// it is none of them.
int32_t UnitCode(const std::string& unitText);

// One row of the search list: the line (a copy, so the row outlives the next search) and
// the texts it shows.
struct SearchRow {
  clsNuclide line;
  std::string szTag;
  std::string szHalfLife, szEnergy, szIntensity, szRadType;
};
SearchRow MakeSearchRow(const clsNuclide& line, char decimal = '.');

// One row of the library list.
struct LibraryRow {
  std::string szNuclide;  // symbol as held and mass number (Cs137)
  std::string szHalfLife, szEnergy, szIntensity, szRadType;
  std::string szTag;
  float sDHL = 0;
  std::string szKey;
};
LibraryRow MakeLibraryRow(const clsNuclide& line, char decimal = '.');

// The element box: display forms in ascending atomic number, each once, with Z.
struct ElementEntry {
  std::string szDisplay;
  int32_t lZ = 0;
};
std::vector<ElementEntry> ElementList(const std::filesystem::path& database);

// The kind mask of the search: 2 for gamma rays, plus 4 for X rays.
int32_t SearchMask(bool gamma, bool xray);

// "Show": empties the library object, then, when the minimum-intensity text holds more
// than blanks, gets the nuclide's lines of the mask from that minimum on (read in the
// user's number format; 0 when it does not read). `rows` receives one row per line found. Returns
// the search's result (lines found, or -99), 0 without a search.
int32_t SearchNuclideLines(clsNuclides& lib, const std::string& isotope, int32_t mask,
                           const std::string& minIntensityText, std::vector<SearchRow>& rows,
                           const NumberLocale& loc = NumberLocale::user());

// What became of a line offered to the library list.
enum class AddOutcome { Added, SameTag, SameKey };

// The library list: the rows in the order added, numbered from 1 by position.
class NucLibraryList {
 public:
  const std::vector<LibraryRow>& rows() const { return rows_; }
  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }

  // Appends the line unless a row carries the same tag or the same key.
  AddOutcome Add(const clsNuclide& line, char decimal = '.');
  // Removes the first of the selected positions (0-based) in list order; false when none
  // of them is a row.
  bool DeleteFirst(const std::vector<size_t>& selected);
  void DeleteAll() { rows_.clear(); }
  // The rows as the library writer takes them.
  std::vector<LibraryItem> Items() const;

  // Reads the lines of a nuclide library file and appends those not listed yet. False
  // (nothing added, reason in *problem) for a file that is not a nuclide library; lines
  // that cannot be read are skipped and counted in *unreadable.
  bool Load(const std::string& path, char decimal = '.', int* added = nullptr,
            int* unreadable = nullptr, std::string* problem = nullptr);

  // Stores an edited energy, intensity and type text into row `index`. A box whose text is
  // still `shownEnergy` / `shownIntensity` keeps the row's full value (the box shows it
  // rounded). False, row unchanged, with the reason in *problem, when a number does not
  // read, the type text is none of the known ones, or another row would get the same key.
  bool ApplyEdit(size_t index, const std::string& energyText, const std::string& intensityText,
                 const std::string& typeText, const std::string& shownEnergy,
                 const std::string& shownIntensity, char decimal = '.',
                 std::string* problem = nullptr);

 private:
  bool HasTag(const std::string& tag, size_t except) const;
  bool HasKey(const std::string& key, size_t except) const;
  std::vector<LibraryRow> rows_;
};

// The line a library row carries, read back from its tag (kind, type, half-life and unit
// included); false for a tag that does not read.
bool LineOfTag(const std::string& tag, clsNuclide& line);

}  // namespace vorn
