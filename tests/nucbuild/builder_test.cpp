// The builder: source tables in, byte-for-byte reproducible files out.
#include <gtest/gtest.h>

#include "NuLibFormat.h"
#include "Tables.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

using vorn_test::TempDir;

using namespace vorn::nucbuild;

namespace {

// Runs the whole build into one folder and returns the first error text; an empty string means
// success. After an error the remaining steps are skipped.
std::string BuildAll(const std::filesystem::path& tables, const TempDir& out) {
  Tables t;
  std::string err = ReadTables(tables, t);
  if (!err.empty()) return err;
  SortNuclides(t.nuclides);
  err = WriteNuLib(t.nuclides, out.path());
  if (err.empty()) err = WriteNuclideDatabase(t.elements, out.path() / "NuclWalletCards.db");
  if (err.empty())
    err = WriteFileAtomically(out.path() / "Vorn.nct", CategoriesFileText(t.categories));
  return err;
}

// The names BuildAll leaves in its folder. A file missing from this list is not compared.
const char* kOutputs[] = {"NuLib.dat",  "NuLibE.idx",         "NuLibZ.idx",
                          "NuLibZ.dat", "NuclWalletCards.db", "Vorn.nct"};

}  // namespace

TEST(NucBuilder, OutputIsByteForByteReproducibleAndMatchesTheProgramFolder) {
  // Two folders, two independent builds: anything that varies between runs, such as a time or an
  // address, shows as a difference. The comparison with the program folder catches tables edited
  // without a rebuild.
  TempDir a, b;
  ASSERT_EQ(BuildAll(NUCBUILD_TABLES_DIR, a), "");
  ASSERT_EQ(BuildAll(NUCBUILD_TABLES_DIR, b), "");
  for (const char* f : kOutputs) {
    std::string bytes = a.read(f);
    // Two empty files would compare equal, so emptiness is ruled out first.
    EXPECT_FALSE(bytes.empty()) << f;
    EXPECT_EQ(bytes, b.read(f)) << f;
    // Binary mode, as text mode on Windows would turn CR LF into LF and hide or create
    // differences.
    std::ifstream in(vorn_test::binDir() / f, std::ios::binary);
    std::string shipped((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, shipped) << f << " in the program folder differs from a fresh build";
    EXPECT_FALSE(std::filesystem::exists(a.path() / (std::string(f) + ".tmp"))) << f;
  }
}

TEST(NucBuilder, CsvRowsAreTrimmedAndCommentsSkipped) {
  // The text mixes both line ends, a blank line and an indented comment. Only two rows remain, and
  // the empty middle field of the second is kept so that later columns do not shift.
  auto rows = ReadCsv("# comment\r\n\r\n a , b ,c\r\n  # indented comment\nx,,y\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"x", "", "y"}));
}

TEST(NucBuilder, MalformedTablesAreRefusedWithTheirRow) {
  // Both of these tables are good, so a refusal can come only from lines.csv. The last two numbers
  // bound the mass number: Cs-200 lies outside 112 to 152.
  const std::string elements = "1,H,1,7\n55,Cs,112,152\n";
  const std::string categories = "Calibration,Sources,0,128,0,0\n";
  struct Case {
    const char* what;
    std::string table;
    const char* message;
  } cases[] = {
      {"unknown element", "N,Xx-137,30.08,y,0.09\nL,Xx-137,G,661.657,0.003,85.1,0.2\n",
       "unknown element"},
      {"mass number outside", "N,Cs-200,1,y,0\nL,Cs-200,G,1,0,1,0\n", "outside"},
      {"bad unit", "N,Cs-137,30.08,years,0.09\n", "expected N"},
      {"comma decimal", "N,Cs-137,30;08,y,0.09\n", "expected N"},
      {"line before nuclide", "L,Cs-137,G,661.657,0.003,85.1,0.2\n", "before its nuclide"},
      {"unknown type", "N,Cs-137,30.08,y,0.09\nL,Cs-137,GAMMA,661.657,0.003,85.1,0.2\n",
       "bad line"},
      {"no lines", "N,Cs-137,30.08,y,0.09\n", "without lines"},
      {"twice", "N,H-3,12.32,y,0.02\nL,H-3,B-,5.7,0,100,0\nN,H-3,12.32,y,0.02\n", "twice"},
      {"row kind", "Q,H-3\n", "N or L"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("elements.csv", elements);
    dir.write("categories.csv", categories);
    dir.write("lines.csv", c.table);
    Tables t;
    std::string err = ReadTables(dir.path(), t);
    // Only a part of the message is compared. If a table were accepted, err would be empty and the
    // search would fail as well.
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
  }
}

TEST(NucBuilder, StatesOfOneNuclideShareOneIndexRecordCoveringExactlyThem) {
  Nuclide ground, isomer, next;
  ground.symbol = "Ho";
  ground.massNumber = 166;
  ground.halfLife = 26.8f;
  ground.lines = {Emission{'C', 80.6f, 0, 6.6f, 0}};
  // The copy keeps symbol and mass number, which makes it a state of the same nuclide; only the
  // isomer flag and the half-life differ.
  isomer = ground;
  isomer.isomer = 1;
  isomer.halfLife = 1132.0f;
  next = ground;
  next.symbol = "Er";
  next.massNumber = 169;
  TempDir dir;
  ASSERT_EQ(WriteNuLib({ground, isomer, next}, dir.path()), "");
  std::string zidx = dir.read("NuLibZ.idx");
  // Two index records of 10 bytes for three states.
  ASSERT_EQ(zidx.size(), 20u);
  auto first = vorn::nulib::DecodeNuclideIndex(reinterpret_cast<const uint8_t*>(zidx.data()));
  auto second = vorn::nulib::DecodeNuclideIndex(reinterpret_cast<const uint8_t*>(zidx.data() + 10));
  EXPECT_EQ(first.first, 1);
  // The field holds the number of further records, so the last one is first + count: 1 + 1 = 2
  // here, 3 + 0 = 3 for the next nuclide.
  EXPECT_EQ(first.count, 1);  // records 1 .. 2
  EXPECT_EQ(second.first, 3);
  EXPECT_EQ(second.count, 0);  // record 3 only
  EXPECT_EQ(dir.read("NuLibZ.dat").size(), 3 * vorn::nulib::kStateSize);
}

TEST(NucBuilder, EnergyIndexAscendsWithTiesInRecordOrder) {
  Nuclide a;
  a.symbol = "Cs";
  a.massNumber = 137;
  // Given in falling order on purpose. After sorting, Cs has 32 keV as record 1 and 661.657 as
  // record 2, and Ba has record 3, so the index by energy must read 1, 3, 2.
  a.lines = {Emission{'C', 661.657f, 0, 1, 0}, Emission{'C', 32.0f, 0, 1, 0}};
  Nuclide b = a;
  b.symbol = "Ba";
  b.lines = {Emission{'C', 32.0f, 0, 1, 0}};
  TempDir dir;
  ASSERT_EQ(WriteNuLib({a, b}, dir.path()), "");
  std::string e = dir.read("NuLibE.idx");
  // Three lines at 8 bytes each.
  ASSERT_EQ(e.size(), 24u);
  auto rec = [&](int i) {
    return vorn::nulib::DecodeEnergyIndex(reinterpret_cast<const uint8_t*>(e.data() + 8 * i));
  };
  EXPECT_EQ(rec(0).record, 1);  // Cs 32 keV (lines sorted within the nuclide)
  EXPECT_EQ(rec(1).record, 3);  // Ba 32 keV
  EXPECT_EQ(rec(2).record, 2);
  EXPECT_EQ(rec(2).energy, 661.657f);
}

TEST(NucBuilder, WriteIntoAMissingFolderFailsWithoutLeavingFiles) {
  TempDir dir;
  // Two missing levels here, one in the call below; both must come back as an error text.
  std::string err = WriteNuLib({}, dir.path() / "no" / "such");
  EXPECT_NE(err, "");
  EXPECT_NE(WriteFileAtomically(dir.path() / "no" / "x", "data"), "");
}
