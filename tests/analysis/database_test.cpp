// The nuclide database query layer: read-only, parameters bound, letter case ignored.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "NucDatabase.h"
#include "vorn_test/TempDir.h"

using vorn_test::TempDir;

using namespace vorn;

namespace {

// A database with rows in a deliberate order, written by plain SQL.
void MakeDb(const std::filesystem::path& path) {
  // A failed ASSERT in a void helper only returns from the helper; the test that called it goes on
  // and fails at its own queries.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Caesium appears as 'CS', 'cs' and ' CS ' to tell letter case from blanks, and its mass numbers
  // are out of order to show table order. The doubled quote in 'Q''' stores the text Q'.
  const char* sql =
      "CREATE TABLE NuclearWalletCards (Symbol TEXT, Z INTEGER, At INTEGER);"
      "INSERT INTO NuclearWalletCards VALUES ('CS', 55, 140), (' CS ', 55, 137), ('cs', 55, 133),"
      " ('CS', 55, 137), ('NN', 0, 1), ('H', 1, 3), ('H', 1, 1), ('Q''', 7, 14),"
      " ('10', 110, 281), ('BA', 56, 133);";
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Keeps the order of the rows, so comparing the result checks the order as well.
std::vector<std::string> Ats(const std::vector<IsotopeRow>& rows) {
  std::vector<std::string> v;
  for (const auto& r : rows) v.push_back(r.szAt);
  return v;
}

}  // namespace

TEST(NucDatabase, MissingFileGivesAnEmptyAnswerAndCreatesNothing) {
  TempDir dir;
  auto path = dir.path() / "NuclWalletCards.db";
  std::vector<ElementRow> elements;
  std::vector<IsotopeRow> isotopes;
  EXPECT_FALSE(bQueryElements(path, elements));
  EXPECT_FALSE(bQueryIsotopes(path, "CS", isotopes));
  EXPECT_TRUE(elements.empty());
  EXPECT_TRUE(isotopes.empty());
  EXPECT_TRUE(IsotopeNames(path, "Cs").empty());
  // SQLite's plain open can create a missing database; the empty folder shows that these queries
  // did not.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  DbRecordset rs;
  EXPECT_FALSE(rs.Open(dir.path(), "SELECT 1"));  // a folder is no database
  // After a failed Open the recordset is at its end, so a loop that runs until bEOF reads no row.
  EXPECT_TRUE(rs.bEOF());
}

TEST(NucDatabase, IsotopesInTableOrderWithoutRegardToLetterCase) {
  TempDir dir;
  auto path = dir.path() / "db";
  MakeDb(path);
  std::vector<IsotopeRow> rows;
  ASSERT_TRUE(bQueryIsotopes(path, "cs", rows));
  // ' CS ' is another text: blanks count in the comparison
  EXPECT_EQ(Ats(rows), (std::vector<std::string>{"140", "133", "137"}));
  EXPECT_EQ(rows[0].lZ, 55);
  // The row gives the symbol as stored, not in the spelling asked for.
  EXPECT_EQ(rows[1].szSymbol, "cs");
  // The names share one spelling, even Cs-133, whose row stores 'cs'.
  EXPECT_EQ(IsotopeNames(path, "Cs"), (std::vector<std::string>{"Cs-140", "Cs-133", "Cs-137"}));
}

TEST(NucDatabase, TheValueIsBoundNeverPastedIntoTheQuery) {
  TempDir dir;
  auto path = dir.path() / "db";
  MakeDb(path);
  std::string before = dir.read("db");
  // Pasted into the SQL, the first text would match every row and the second would drop the table.
  // "%" and "_S" are LIKE wildcards; "_S" would find CS if the comparison used LIKE.
  for (const char* hostile :
       {"X' OR '1'='1", "CS'; DROP TABLE NuclearWalletCards; --", "%", "_S"}) {
    std::vector<IsotopeRow> rows;
    // Finding no rows is still a success; false is for a query that could not run, as with the
    // missing file.
    EXPECT_TRUE(bQueryIsotopes(path, hostile, rows)) << hostile;
    EXPECT_TRUE(rows.empty()) << hostile;
  }
  std::vector<IsotopeRow> rows;
  ASSERT_TRUE(bQueryIsotopes(path, "q'", rows));  // a quote in a stored symbol matches
  EXPECT_EQ(Ats(rows), (std::vector<std::string>{"14"}));
  EXPECT_EQ(dir.read("db"), before);  // read-only: the file is unchanged
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "db-journal"));
}

TEST(NucDatabase, ElementsOnceEachByAtomicNumber) {
  TempDir dir;
  auto path = dir.path() / "db";
  MakeDb(path);
  std::vector<ElementRow> rows;
  ASSERT_TRUE(bQueryElements(path, rows));
  std::vector<std::pair<std::string, int32_t>> got;
  for (const auto& r : rows) got.emplace_back(r.szSymbol, r.lZ);
  // DISTINCT compares the stored texts: 'CS', ' CS ' (trimmed when read) and 'cs' are three.
  ASSERT_GE(got.size(), 7u);
  // NN was inserted fifth and BA last, so these two ends come from sorting by Z, not from table
  // order.
  EXPECT_EQ(got.front(), (std::pair<std::string, int32_t>{"NN", 0}));
  EXPECT_EQ(got.back(), (std::pair<std::string, int32_t>{"10", 110}));
  // Not strictly less, because the three spellings of caesium share Z = 55.
  for (size_t i = 1; i < got.size(); ++i) EXPECT_LE(got[i - 1].second, got[i].second);
}

TEST(NucDatabase, RecordsetFieldsByNameAndErrors) {
  TempDir dir;
  auto path = dir.path() / "db";
  MakeDb(path);
  DbRecordset rs;
  // The parameter is passed as text, but the INTEGER affinity of column Z makes "1" equal to 1.
  // ORDER BY turns the inserted 3, 1 into 1, 3.
  ASSERT_TRUE(
      rs.Open(path, "SELECT Symbol, At FROM NuclearWalletCards WHERE Z = ?1 ORDER BY At", {"1"}));
  // Open already stands on the first row, and column names match in either letter case.
  EXPECT_EQ(rs.Field("symbol"), "H");
  EXPECT_EQ(rs.LongField("AT"), 1);
  // An unknown column gives an empty text, not an error.
  EXPECT_EQ(rs.Field("Nothing"), "");
  rs.MoveNext();
  EXPECT_EQ(rs.LongField("At"), 3);
  rs.MoveNext();
  EXPECT_TRUE(rs.bEOF());
  rs.MoveNext();  // past the end: stays there
  EXPECT_TRUE(rs.bEOF());
  EXPECT_FALSE(rs.Open(path, "SELECT nonsense FROM nowhere"));
  EXPECT_NE(rs.ErrorText(), "");
  // The statement itself is valid SQL for this table; it is refused because the layer only reads.
  EXPECT_FALSE(rs.Open(path, "INSERT INTO NuclearWalletCards VALUES ('X', 1, 1)"));
}

TEST(SymbolForms, DatabaseAndDisplay) {
  struct Case {
    const char* db;
    const char* display;
  } toDisplay[] = {{"CS", "Cs"},  {"NN", "n"}, {"H", "H"}, {"10", "Element110"},
                   {"CSX", "Cs"}, {"", ""},    {"h", "h"}};
  // A stored number is appended to "Element1", so "10" becomes Element110. "CSX" is cut to two
  // letters, so this direction cannot always be undone.
  for (const Case& c : toDisplay) EXPECT_EQ(szSymbolForm(c.db, true), c.display) << c.db;
  struct Back {
    const char* display;
    const char* db;
  } toDb[] = {{"Cs", "CS"}, {" Cs ", "CS"},       {"n", "NN"},          {" n", "N"},
              {"H", "H"},   {"Element110", "10"}, {"element118", "18"}, {"h", "h"}};
  // Blanks matter for the neutron: "n" alone gives NN, while " n" gives N, the symbol of nitrogen.
  for (const Back& c : toDb) EXPECT_EQ(szSymbolForm(c.display, false), c.db) << c.display;
}
