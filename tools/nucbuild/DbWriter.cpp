/*
 * Creates the SQLite table of element symbols and mass numbers in a temporary file and swaps it in
 * at the end. The steps depend on their order: the statement is finalized before the database is
 * closed, and the database is closed before the file replaces the target. Each SQLite error up to
 * the COMMIT leaves through Fail, which also releases the handle.
 */
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

#include "Tables.h"
#include "fileio/AsciiText.h"
#include "fileio/FileIO.h"

namespace vorn::nucbuild {

namespace {

// The database form of a symbol: upper case, the neutron NN.
std::string DbSymbol(const std::string& s) {
  // The test is case-sensitive: "n" is the neutron, while "N" for nitrogen stays "N".
  if (s == "n") return "NN";
  return ascii::upper(s);
}

// The message is copied before the close, since its text belongs to the handle. SQLite leaves db
// null when it could not allocate a handle, and closing null does nothing.
std::string Fail(sqlite3* db, const std::string& what) {
  std::string msg = what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
  sqlite3_close(db);
  return msg;
}

}  // namespace

std::string WriteNuclideDatabase(const std::vector<Element>& elements,
                                 const std::filesystem::path& path) {
  // SQLite fills a new, empty file beside the target, which is put in place when complete.
  fileio::FileReplacement file;
  int err = 0;
  if (!file.begin(path.string(), &err))
    return "cannot create a file beside " + path.string() + ": " + std::strerror(err);
  const std::filesystem::path tmp = file.tempPath();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return Fail(db, "cannot create " + tmp.string());
  // No journal file and fixed page size: the same rows always give the same bytes.
  const char* setup =
      "PRAGMA page_size=4096; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
      "CREATE TABLE NuclearWalletCards (Symbol TEXT NOT NULL, Z INTEGER NOT NULL,"
      " At INTEGER NOT NULL);"
      "BEGIN;";
  // The page size has to be set before the table exists. BEGIN puts all inserts into one
  // transaction instead of one for each row.
  if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail(db, "cannot set up " + tmp.string());
  sqlite3_stmt* ins = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO NuclearWalletCards (Symbol, Z, At) VALUES (?1, ?2, ?3)",
                         -1, &ins, nullptr) != SQLITE_OK)
    return Fail(db, "cannot prepare");
  for (const Element& e : elements) {
    std::string sym = DbSymbol(e.symbol);
    // Both ends are included: aMin 1 and aMax 3 give three rows.
    for (int32_t a = e.aMin; a <= e.aMax; ++a) {
      sqlite3_bind_text(ins, 1, sym.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 2, e.z);
      sqlite3_bind_int(ins, 3, a);
      if (sqlite3_step(ins) != SQLITE_DONE) {
        // A statement still open would make the sqlite3_close in Fail refuse with SQLITE_BUSY.
        sqlite3_finalize(ins);
        return Fail(db, "cannot insert");
      }
      // A stepped statement must be reset before it can take new bindings.
      sqlite3_reset(ins);
    }
  }
  sqlite3_finalize(ins);
  if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail(db, "cannot commit");
  if (sqlite3_close(db) != SQLITE_OK) return "cannot close " + tmp.string();
  if (!file.commit(&err)) return "cannot replace " + path.string() + ": " + std::strerror(err);
  return {};
}

}  // namespace vorn::nucbuild
