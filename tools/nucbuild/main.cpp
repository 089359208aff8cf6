// nucbuild <tables folder> <output folder>: writes the nuclear data files, the nuclide
// database and the categories file from the source tables.
#include <cstdio>

#include "Tables.h"

int main(int argc, char** argv) {
  using namespace vorn::nucbuild;
  if (argc != 3) {
    std::fprintf(stderr, "usage: nucbuild <tables folder> <output folder>\n");
    return 2;
  }
  Tables t;
  std::string err = ReadTables(argv[1], t);
  std::filesystem::path out = argv[2];
  if (err.empty()) {
    SortNuclides(t.nuclides);
    err = WriteNuLib(t.nuclides, out);
  }
  if (err.empty()) err = WriteNuclideDatabase(t.elements, out / "NuclWalletCards.db");
  if (err.empty()) err = WriteFileAtomically(out / "Vorn.nct", CategoriesFileText(t.categories));
  if (!err.empty()) {
    std::fprintf(stderr, "nucbuild: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
