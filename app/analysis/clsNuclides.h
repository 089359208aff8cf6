#pragma once
// Read-only access to the nuclear data library (NuLib.dat, NuLibE.idx, NuLibZ.idx,
// NuLibZ.dat): the lines of one nuclide or of an energy window, filtered by radiation
// kind, intensity and half-life, kept in a keyed collection.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "clsNuclide.h"

namespace vorn {

class clsNuclides {
 public:
  // lErr codes. Besides these, lErr holds the run-time error number that ended a search
  // (9: a unit code above 9; 75: a file that exists but cannot be opened).
  static constexpr int32_t kErrNone = -1;
  static constexpr int32_t kErrNoDataFile = 3001;     // szDataFile does not exist
  static constexpr int32_t kErrNoIndexFile = 3002;    // szIndexEnFile does not exist
  static constexpr int32_t kErrEmptyKey = 3003;       // a line key was empty
  static constexpr int32_t kErrAddFailed = 3004;      // a found line could not be added
  static constexpr int32_t kErrCorruptFile = 3005;    // a record number, count or file length
                                                      // outside what the files hold
  static constexpr int32_t kErrSearchRunning = 3006;  // a search on this object is running
  static constexpr int32_t kErrFileAccess = 75;
  static constexpr int32_t kSearchFailed = -99;
  static constexpr int32_t kMaxResults = 100000;

  // NuLibZ.idx and NuLibZ.dat are taken from programFolder.
  explicit clsNuclides(std::filesystem::path programFolder);
  clsNuclides();
  ~clsNuclides();
  clsNuclides(const clsNuclides&) = delete;
  clsNuclides& operator=(const clsNuclides&) = delete;

  int32_t lCount() const { return static_cast<int32_t>(items_.size()); }
  const std::string& szDataFile() const { return szDataFile_; }
  void szDataFile(const std::string& v_szDataFile) { szDataFile_ = v_szDataFile; }
  const std::string& szIndexFile() const { return szIndexFile_; }
  void szIndexFile(const std::string& v_szIndexFile) { szIndexFile_ = v_szIndexFile; }
  const std::string& szIndexEnFile() const { return szIndexEnFile_; }
  void szIndexEnFile(const std::string& v_szIndexEnFile);  // stored trimmed
  int32_t lErr() const { return lErr_; }

  // Lines with energy sMinEn..sMaxEn (keV) whose kind is in the eRad mask, intensity in
  // sMinInt..sMaxInt (%) and half-life in sMinHL..sMaxHL (s). A zero sMaxInt becomes 200
  // and a zero sMaxHL 9.99e32, in the caller's variables too. Adds at most 100000 lines
  // (then warns once). Returns the lines added, or -99 with the cause in lErr; -99 with
  // lErr 3006 while another search on this object lets the window process messages.
  int32_t lSearchEnergy(float& sMinEn, float& sMaxEn, int32_t eRad, float& sMinInt, float& sMaxInt,
                        float& sMinHL, float& sMaxHL);
  // The lines of the nuclide named szNuc (Cs-137, H-3; letter case counts), in ascending
  // energy, with intensity sMinInt..200 % and half-life sMinHL..sMaxHL s (a zero sMaxHL
  // becomes 9.99e32). Results as lSearchEnergy, without a limit.
  int32_t lGetNucLines(const std::string& szNuc, int32_t eRad, float& sMinInt, float& sMinHL,
                       float& sMaxHL);
  // Does nothing; returns 0.
  int32_t lReadNuclides() { return 0; }

  // The line at position 1..lCount(), or under its line key (Cs137:4711, letter case
  // ignored); nullptr when there is none. Lines stay valid after DeleteAll.
  std::shared_ptr<clsNuclide> Item(int32_t position) const;
  std::shared_ptr<clsNuclide> Item(std::string_view key) const;
  // Empties the collection and sets lErr to -1; the paths are kept. Called while a search
  // lets the window process messages, it empties the collection and the search goes on
  // adding to the new one. Destroying the object meanwhile ends the search safely.
  void DeleteAll();

 private:
  struct Scan;
  int32_t Run(Scan& scan);
  int32_t ScanEnergy(Scan& scan);
  int32_t ScanNuclide(Scan& scan);
  bool bAddNucLine(Scan& scan, const std::string& key);
  bool GetNucDHL(Scan& scan, const std::string& nucKey, float halfLife, float& dhl);

  std::filesystem::path programFolder_;
  std::string szDataFile_, szIndexFile_, szIndexEnFile_;
  int32_t lErr_ = kErrNone;
  std::vector<std::shared_ptr<clsNuclide>> items_;
  std::unordered_map<std::string, size_t> keys_;  // folded line key -> position - 1
  bool busy_ = false;
  std::shared_ptr<bool> alive_;
};

// Points the library at the data files of a folder (the program folder by default), as
// the nuclide library editor does: NuLib.dat, NuLib.idx and NuLibE.idx.
void SetNuLibPaths(clsNuclides& lib, const std::filesystem::path& folder);
void SetNuLibPaths(clsNuclides& lib);

}  // namespace vorn
