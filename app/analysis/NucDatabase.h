#pragma once
// The nuclide database (NuclWalletCards.db in the program folder, table
// NuclearWalletCards with Symbol, Z and At) behind a small read-only query layer:
// one connection per query, values bound as parameters, never pasted into the query.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vorn {

// The rows of one query, read with an end test, fields by name and MoveNext.
class DbRecordset {
 public:
  DbRecordset() = default;
  ~DbRecordset();
  DbRecordset(const DbRecordset&) = delete;
  DbRecordset& operator=(const DbRecordset&) = delete;

  // Opens the database file read-only and runs `sql` with `params` bound as texts to ?1,
  // ?2 ... A missing file, a failed open or a failed query give false (nothing is
  // created) and leave the set at its end.
  bool Open(const std::filesystem::path& database, const std::string& sql,
            const std::vector<std::string>& params = {});
  bool bEOF() const { return eof_; }
  // The current row's column as text (empty for NULL or an unknown column) or integer.
  std::string Field(const std::string& name) const;
  int64_t LongField(const std::string& name) const;
  void MoveNext();
  // Ends the query and closes the connection; also done at the end of the object.
  void Close();
  const std::string& ErrorText() const { return error_; }

 private:
  int Column(const std::string& name) const;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  bool eof_ = true;
  std::string error_;
};

struct ElementRow {
  std::string szSymbol;  // database form, blanks removed
  int32_t lZ = 0;
};

struct IsotopeRow {
  std::string szSymbol;
  int32_t lZ = 0;
  std::string szAt;  // mass number as the database holds it, blanks removed
};

// The database file in a folder (the program folder by default).
std::filesystem::path NuclideDatabasePath(const std::filesystem::path& folder);
std::filesystem::path NuclideDatabasePath();

// Each element once, by ascending atomic number. False (rows possibly partial) when the
// database is missing or cannot be read.
bool bQueryElements(const std::filesystem::path& database, std::vector<ElementRow>& rows);

// Every row whose Symbol equals `symbol` (letter case ignored), in table order.
bool bQueryIsotopes(const std::filesystem::path& database, const std::string& symbol,
                    std::vector<IsotopeRow>& rows);

// Element symbol forms: database (CS; the neutron NN; "10" for element 110) and display
// (Cs; n; Element110).
std::string szSymbolForm(const std::string& text, bool toDisplay);

// Isotope names of an element given in display form (Cs-137), each once, in table order;
// empty when the database is missing or the element unknown.
std::vector<std::string> IsotopeNames(const std::filesystem::path& database,
                                      const std::string& displaySymbol);

}  // namespace vorn
