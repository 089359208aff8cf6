/*
 * Runs read-only SQLite queries and shapes their rows into element and isotope lists. DbRecordset
 * owns one connection and one statement. Open already steps to the first row, so callers loop
 * until bEOF and call MoveNext after reading the fields. A read error also ends that loop, which
 * is why the query functions look at ErrorText afterwards. szSymbolForm translates between shown
 * and stored symbols, and IsotopeNames uses it before it queries.
 */
#include "NucDatabase.h"

#include <sqlite3.h>

#include <algorithm>

#include "NucNumbers.h"
#include "fileio/AsciiText.h"
#include "fileio/ProgramFolder.h"

namespace vorn {

DbRecordset::~DbRecordset() { Close(); }

void DbRecordset::Close() {
  // The statement goes first, since sqlite3_close refuses to close a connection that still has an
  // open statement. Clearing both pointers allows repeated calls, and error_ is kept so that Open
  // can close and still report the reason.
  if (stmt_) sqlite3_finalize(stmt_);
  if (db_) sqlite3_close(db_);
  stmt_ = nullptr;
  db_ = nullptr;
  eof_ = true;
}

bool DbRecordset::Open(const std::filesystem::path& database, const std::string& sql,
                       const std::vector<std::string>& params) {
  Close();
  error_.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(database, ec)) {
    error_ = "no database " + database.string();
    return false;
  }
  // Read-only and without URI names: the path is taken as it is and nothing is created.
  if (sqlite3_open_v2(database.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite normally hands back a connection even when opening fails, and it holds the message.
    // It has to be read before Close frees it.
    error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
    Close();
    return false;
  }
  // Waits up to two seconds for a lock held by another connection before a step fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(db_);
    Close();
    return false;
  }
  for (size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, because the
    // caller's params may be gone when later rows are stepped.
    if (sqlite3_bind_text(stmt_, static_cast<int>(i + 1), params[i].c_str(),
                          static_cast<int>(params[i].size()), SQLITE_TRANSIENT) != SQLITE_OK) {
      error_ = sqlite3_errmsg(db_);
      Close();
      return false;
    }
  }
  // MoveNext does nothing while eof_ is set, so the flag is cleared before the first step. A query
  // without rows sets it again but leaves error_ empty, and Open still returns true.
  eof_ = false;
  MoveNext();
  if (!error_.empty()) {
    Close();
    return false;
  }
  return true;
}

void DbRecordset::MoveNext() {
  if (eof_ || !stmt_) return;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return;
  if (rc != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
  eof_ = true;
}

int DbRecordset::Column(const std::string& name) const {
  if (!stmt_ || eof_) return -1;
  int n = sqlite3_column_count(stmt_);
  for (int i = 0; i < n; ++i) {
    const char* c = sqlite3_column_name(stmt_, i);
    if (c && sqlite3_stricmp(c, name.c_str()) == 0) return i;
  }
  return -1;
}

std::string DbRecordset::Field(const std::string& name) const {
  int i = Column(name);
  if (i < 0) return {};
  // The text is fetched before its length, because this call may convert the value and so change
  // the byte count.
  const unsigned char* t = sqlite3_column_text(stmt_, i);
  if (!t) return {};
  return std::string(reinterpret_cast<const char*>(t),
                     static_cast<size_t>(sqlite3_column_bytes(stmt_, i)));
}

int64_t DbRecordset::LongField(const std::string& name) const {
  int i = Column(name);
  return i < 0 ? 0 : sqlite3_column_int64(stmt_, i);
}

std::filesystem::path NuclideDatabasePath(const std::filesystem::path& folder) {
  return folder / "NuclWalletCards.db";
}

std::filesystem::path NuclideDatabasePath() { return NuclideDatabasePath(fileio::programFolder()); }

bool bQueryElements(const std::filesystem::path& database, std::vector<ElementRow>& rows) {
  DbRecordset rs;
  if (!rs.Open(database, "SELECT DISTINCT Symbol,Z FROM NuclearWalletCards ORDER BY Z"))
    return false;
  // Rows are appended and the vector is not cleared, so a caller that reuses one must empty it
  // first.
  for (; !rs.bEOF(); rs.MoveNext())
    rows.push_back(
        {std::string(svTrimBlanks(rs.Field("Symbol"))), static_cast<int32_t>(rs.LongField("Z"))});
  return rs.ErrorText().empty();
}

bool bQueryIsotopes(const std::filesystem::path& database, const std::string& symbol,
                    std::vector<IsotopeRow>& rows) {
  DbRecordset rs;
  if (!rs.Open(database,
               "SELECT Symbol, Z, At FROM NuclearWalletCards WHERE Symbol = ?1 COLLATE NOCASE "
               "ORDER BY rowid",
               {symbol}))
    return false;
  for (; !rs.bEOF(); rs.MoveNext())
    rows.push_back({std::string(svTrimBlanks(rs.Field("Symbol"))),
                    static_cast<int32_t>(rs.LongField("Z")),
                    std::string(svTrimBlanks(rs.Field("At")))});
  return rs.ErrorText().empty();
}

std::string szSymbolForm(const std::string& text, bool toDisplay) {
  if (toDisplay) {
    if (text.size() < 2) return text;
    // Only the first two characters count: "CS" gives "Cs", "NN" gives "n", and "10" is unchanged
    // by the case step, parses as a number and gives "Element110".
    std::string s{ascii::upper(text[0]), ascii::lower(text[1])};
    if (s == "Nn") return "n";
    double v = 0;
    if (bParseNucNumber(s, v)) return "Element1" + text;
    return s;
  }
  std::string s(svTrimBlanks(text));
  // A single letter keeps its case, which separates "n", the neutron stored as "NN", from "N" for
  // nitrogen. "Element110" is raised to capitals and cut to its last two characters, "10".
  if (text.size() >= 2) s = ascii::upper(s);
  if (s == "n") return "NN";
  if (ascii::upper(s).find("ELEMENT1") != std::string::npos)
    return s.size() >= 2 ? s.substr(s.size() - 2) : s;
  return s;
}

std::vector<std::string> IsotopeNames(const std::filesystem::path& database,
                                      const std::string& displaySymbol) {
  std::vector<std::string> names;
  std::vector<IsotopeRow> rows;
  // The result is not tested: rows read before a failure still give names, and a failed open
  // leaves the list empty.
  bQueryIsotopes(database, szSymbolForm(displaySymbol, false), rows);
  for (const IsotopeRow& r : rows) {
    std::string name = displaySymbol + "-" + r.szAt;
    // Rows that share a mass number give one name, kept at its first position.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

}  // namespace vorn
