#pragma once
// The source tables of the nuclear data (CSV text in tables/): nuclide groups with their
// half-lives and lines, the elements with their mass numbers, and the categories.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "NuLibWriter.h"

namespace vorn::nucbuild {

struct Element {
  int32_t z = 0;
  std::string symbol;  // display form (Cs, n for the neutron)
  int32_t aMin = 0, aMax = 0;
};

struct Category {
  std::string name, subCategory;
  int32_t color = 0;  // red + 256 green + 65536 blue
  bool threat = false;
};

struct Tables {
  std::vector<Element> elements;
  std::vector<Nuclide> nuclides;  // in table order; Build() sorts them
  std::vector<Category> categories;
};

// Splits CSV text into rows of trimmed fields; '#' lines and empty lines are skipped.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text);

// Reads elements.csv, categories.csv and every other *.csv (nuclide tables, in file name
// order). Returns an empty text or "file:line: reason".
std::string ReadTables(const std::filesystem::path& folder, Tables& out);

// Nuclides ordered by atomic number, mass number and isomer.
void SortNuclides(std::vector<Nuclide>& nuclides);

// The categories file text (CR LF lines): identification and header, then one section
// per category.
std::string CategoriesFileText(const std::vector<Category>& categories);

// Writes NuclWalletCards.db (table NuclearWalletCards: Symbol, Z, At) with one row per
// element and mass number, in ascending Z and A.
std::string WriteNuclideDatabase(const std::vector<Element>& elements,
                                 const std::filesystem::path& path);

}  // namespace vorn::nucbuild
