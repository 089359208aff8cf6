/*
 * Searches the nuclear line library through its energy index and collects matching lines as shared
 * objects. Both public searches pack their bounds into a Scan and hand it to Run, which checks and
 * opens the files and picks the energy-window or single-nuclide walk; a match then goes through
 * bAddNucLine, which also fetches the half-life uncertainty. items_ and keys_ grow together and
 * carry over between searches, so call DeleteAll first unless results should pile up: meeting a
 * line already held ends a search with 3004. The walks process window messages, so busy_ bars
 * nested searches and alive_ tells whether the object still exists.
 */
#include "clsNuclides.h"

#include <algorithm>
#include <system_error>

#include "MsgBox.h"
#include "NuLibFormat.h"
#include "NucNumbers.h"
#include "PumpEvents.h"
#include "RecordFile.h"
#include "fileio/AsciiText.h"
#include "fileio/ProgramFolder.h"
#include "modNuclear.h"

namespace vorn {

namespace {

// Scan result meaning "the object was destroyed while the window processed messages".
constexpr int32_t kGone = -2;
constexpr float kMaxHLDefault = 9.99e32f;
constexpr float kMaxIntDefault = 200.0f;

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

std::string Fold(std::string_view s) { return ascii::lower(s); }

// The symbol characters as stored (padding kept), Latin-1 to UTF-8.
std::string StoredSymbol(const std::array<char, 2>& sym) {
  return ascii::latin1ToUtf8(std::string_view(sym.data(), sym.size()));
}

// Puts the stored symbol into the spelling that lGetNucLines compares with: "CS" and 137 give
// "Cs-137", "h" and 3 give "H-3".
std::string NuclideName(const std::string& trimmed, int16_t a) {
  std::string s = trimmed;
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  if (s.size() >= 2 && s[1] >= 'A' && s[1] <= 'Z') s[1] = static_cast<char>(s[1] - 'A' + 'a');
  return s + "-" + std::to_string(a);
}

// The line filter: kind in the mask, intensity and half-life (seconds) within bounds.
// err is set (9) for a unit code above 9.
bool LineFilter(const nulib::LineRecord& r, int32_t mask, float minInt, float maxInt, float minHL,
                float maxHL, int32_t& err) {
  // The remainder by 32 drops the letter case: 'G' (71) and 'g' (103) both give 7.
  int32_t kind = RadTypeKind(r.radType % 32);
  if ((mask & kind) == 0) return false;
  if (r.intensity < minInt || r.intensity > maxInt) return false;
  int32_t e = 0;
  // The unit is converted only for lines that passed the kind and intensity tests, so a bad unit
  // code on another line doesn't end the search.
  auto seconds = static_cast<float>(dConvertTimeUnits(r.halfLife, r.unit, huSecond, &e));
  if (e != 0) {
    err = e;
    return false;
  }
  if (seconds > maxHL) return false;
  return seconds >= minHL;
}

}  // namespace

// State of one search. It lives on the stack of the public method, not in the object, so it stays
// valid if the object is destroyed while messages are processed.
struct clsNuclides::Scan {
  float minEn = 0, maxEn = 0, minInt = 0, maxInt = 0, minHL = 0, maxHL = 0;
  int32_t mask = 0;
  bool byNuclide = false;
  std::string nuc;
  RecordFile idx, dat;
  nulib::LineRecord line;
  int64_t lineNo = 0;
  std::string nucKey;
  int32_t added = 0;
  int32_t err = 0;  // the failure's code, set where it arises
  // NuLibZ.idx in memory and NuLibZ.dat open, loaded at the first lookup of a search.
  bool zLoaded = false, zPresent = false;
  std::vector<nulib::NuclideIndexRecord> zIndex;
  RecordFile zDat;
};

clsNuclides::clsNuclides(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)), alive_(std::make_shared<bool>(true)) {}

clsNuclides::clsNuclides() : clsNuclides(fileio::programFolder()) {}

// A running scan holds its own copy of this shared flag and can still read it once the members are
// gone.
clsNuclides::~clsNuclides() { *alive_ = false; }

void clsNuclides::szIndexEnFile(const std::string& v_szIndexEnFile) {
  szIndexEnFile_ = std::string(svTrimBlanks(v_szIndexEnFile));
}

std::shared_ptr<clsNuclide> clsNuclides::Item(int32_t position) const {
  if (position < 1 || position > lCount()) return nullptr;
  return items_[static_cast<size_t>(position - 1)];
}

std::shared_ptr<clsNuclide> clsNuclides::Item(std::string_view key) const {
  auto it = keys_.find(Fold(key));
  return it == keys_.end() ? nullptr : items_[it->second];
}

void clsNuclides::DeleteAll() {
  lErr_ = kErrNone;
  items_.clear();
  keys_.clear();
}

int32_t clsNuclides::lSearchEnergy(float& sMinEn, float& sMaxEn, int32_t eRad, float& sMinInt,
                                   float& sMaxInt, float& sMinHL, float& sMaxHL) {
  if (sMaxInt == 0) sMaxInt = kMaxIntDefault;
  if (sMaxHL == 0) sMaxHL = kMaxHLDefault;
  Scan s;
  s.minEn = sMinEn;
  s.maxEn = sMaxEn;
  s.mask = eRad;
  s.minInt = sMinInt;
  s.maxInt = sMaxInt;
  s.minHL = sMinHL;
  s.maxHL = sMaxHL;
  return Run(s);
}

int32_t clsNuclides::lGetNucLines(const std::string& szNuc, int32_t eRad, float& sMinInt,
                                  float& sMinHL, float& sMaxHL) {
  if (sMaxHL == 0) sMaxHL = kMaxHLDefault;
  Scan s;
  s.nuc = szNuc;
  s.mask = eRad;
  s.minInt = sMinInt;
  s.maxInt = kMaxIntDefault;
  s.minHL = sMinHL;
  s.maxHL = sMaxHL;
  s.byNuclide = true;
  return Run(s);
}

// Success leaves lErr_ as it was, so judge a search by its return value. After a failure part-way,
// the lines added so far stay in the collection.
int32_t clsNuclides::Run(Scan& s) {
  // The window may process messages part-way; a second search meanwhile is refused.
  if (busy_) {
    lErr_ = kErrSearchRunning;
    return kSearchFailed;
  }
  if (!FileExists(szIndexEnFile_)) {
    lErr_ = kErrNoIndexFile;
    return kSearchFailed;
  }
  if (!FileExists(szDataFile_)) {
    lErr_ = kErrNoDataFile;
    return kSearchFailed;
  }
  if (!s.idx.Open(szIndexEnFile_, nulib::kEnergyIndexSize) ||
      !s.dat.Open(szDataFile_, nulib::kLineSize)) {
    lErr_ = kErrFileAccess;
    return kSearchFailed;
  }
  if (!s.idx.Whole() || !s.dat.Whole()) {
    lErr_ = kErrCorruptFile;
    return kSearchFailed;
  }
  // Set only after the last early return, so a refused search doesn't leave the object marked as
  // busy.
  busy_ = true;
  std::shared_ptr<bool> alive = alive_;
  int32_t code = s.byNuclide ? ScanNuclide(s) : ScanEnergy(s);
  if (!*alive) return kSearchFailed;  // destroyed meanwhile: touch nothing of it
  busy_ = false;
  if (code != 0) {
    lErr_ = code;
    return kSearchFailed;
  }
  return s.added;
}

// Relies on the index being in ascending energy: that allows the jumps at the start and the stop
// at the first line above maxEn.
int32_t clsNuclides::ScanEnergy(Scan& s) {
  const int64_t n = s.idx.Count();
  uint8_t ib[nulib::kEnergyIndexSize];
  uint8_t db[nulib::kLineSize];
  if (n == 0) return 0;
  // Coarse positioning by jumps of 1000 index records.
  if (!s.idx.Read(1, ib)) return kErrFileAccess;
  int64_t start = 1, target = 1, last = 1;
  float e = nulib::DecodeEnergyIndex(ib).energy;
  while (e < s.minEn) {
    // start follows the last probe known to lie below minEn. With records 1 and 1001 below it and
    // 2001 not, the walk begins at 1002, so matches before 2001 are still found.
    start = last + 1;
    target += 1000;
    if (n <= target) break;
    if (!s.idx.Read(target, ib)) return kErrFileAccess;
    last = target;
    e = nulib::DecodeEnergyIndex(ib).energy;
  }
  std::shared_ptr<bool> alive = alive_;
  for (int64_t i = start; i <= n; ++i) {
    if (!s.idx.Read(i, ib)) return kErrFileAccess;
    int32_t r = nulib::DecodeEnergyIndex(ib).record;
    if (r < 1 || r > s.dat.Count()) return kErrCorruptFile;
    if (!s.dat.Read(r, db)) return kErrFileAccess;
    s.line = nulib::DecodeLine(db);
    s.lineNo = r;
    float energy = s.line.energy;
    if (energy < s.minEn) {
      forms::pumpEvents();
      // Run tests the alive flag before it looks at the code, so kGone never gets into lErr_.
      if (!*alive) return kGone;
      continue;
    }
    if (energy > s.maxEn) break;
    int32_t err = 0;
    bool ok = LineFilter(s.line, s.mask, s.minInt, s.maxInt, s.minHL, s.maxHL, err);
    if (err != 0) return err;
    if (!ok) continue;
    // Tested before adding, so the warning appears only when a further match turns up after 100000
    // lines, and the search still counts as successful.
    if (s.added >= kMaxResults) {
      forms::MsgBox("Search results have excedeed the maximum allowed: " +
                        std::to_string(kMaxResults) + "\nPlease constrain your search criteria.",
                    forms::vbExclamation, "Search");
      if (!*alive) return kGone;
      break;
    }
    s.nucKey = nulib::TrimmedSymbol(s.line.symbol) + std::to_string(s.line.massNumber);
    if (!bAddNucLine(s, s.nucKey + ":" + std::to_string(r)))
      return s.err != 0 ? s.err : kErrAddFailed;
    ++s.added;
    forms::pumpEvents();
    if (!*alive) return kGone;
  }
  return 0;
}

// The index is ordered by energy, not by nuclide, so all of it is read, and matches come out in
// index order.
int32_t clsNuclides::ScanNuclide(Scan& s) {
  const int64_t n = s.idx.Count();
  uint8_t ib[nulib::kEnergyIndexSize];
  uint8_t db[nulib::kLineSize];
  std::shared_ptr<bool> alive = alive_;
  for (int64_t i = 1; i <= n; ++i) {
    if (!s.idx.Read(i, ib)) return kErrFileAccess;
    int32_t r = nulib::DecodeEnergyIndex(ib).record;
    if (r < 1 || r > s.dat.Count()) return kErrCorruptFile;
    if (!s.dat.Read(r, db)) return kErrFileAccess;
    s.line = nulib::DecodeLine(db);
    s.lineNo = r;
    std::string sym = nulib::TrimmedSymbol(s.line.symbol);
    s.nucKey = sym + std::to_string(s.line.massNumber);
    std::string key = s.nucKey + ":" + std::to_string(r);
    if (NuclideName(sym, s.line.massNumber) != s.nuc) {
      forms::pumpEvents();
      if (!*alive) return kGone;
      continue;
    }
    int32_t err = 0;
    bool ok = LineFilter(s.line, s.mask, s.minInt, kMaxIntDefault, s.minHL, s.maxHL, err);
    if (err != 0) return err;
    if (!ok) continue;
    // s.err is set only by GetNucDHL; a zero there means a refused key or value, reported as 3004.
    if (!bAddNucLine(s, key)) return s.err != 0 ? s.err : kErrAddFailed;
    ++s.added;
    forms::pumpEvents();
    if (!*alive) return kGone;
  }
  return 0;
}

// Builds the line completely before it touches items_ or keys_, so a failure leaves both
// unchanged.
bool clsNuclides::bAddNucLine(Scan& s, const std::string& key) {
  std::string_view k = svTrimBlanks(key);
  if (k.empty()) {
    lErr_ = kErrEmptyKey;
    return false;
  }
  auto line = std::make_shared<clsNuclide>();
  line->nAtNum(s.line.massNumber);
  line->szElemName(StoredSymbol(s.line.symbol));
  line->sEnergy(s.line.energy);
  line->sDEnergy(s.line.dEnergy);
  line->sIntensity(s.line.intensity);
  line->sDIntensity(s.line.dIntensity);
  bool typeOk = line->bSetRadType(std::string(1, static_cast<char>(s.line.radType)));
  float dhl = 0;
  if (!GetNucDHL(s, s.nucKey, s.line.halfLife, dhl)) return false;
  bool hlOk = line->bSetHL(s.line.halfLife, dhl, std::string(1, static_cast<char>(s.line.unit)));
  if (!typeOk || !hlOk) {
    lErr_ = kErrAddFailed;
    return false;
  }
  std::string folded = Fold(k);
  if (keys_.count(folded) != 0) return false;  // already in the collection
  // Done before the push, while size() is still the index of the new line: 5 when five lines are
  // held.
  keys_.emplace(std::move(folded), items_.size());
  items_.push_back(std::move(line));
  return true;
}

// Finds the half-life uncertainty among the nuclide's states. Returns true with dhl 0 when the
// NuLibZ files, the nuclide or a matching state are absent; false is kept for files that can't be
// read or hold bad numbers.
bool clsNuclides::GetNucDHL(Scan& s, const std::string& nucKey, float halfLife, float& dhl) {
  dhl = 0;
  if (!s.zLoaded) {
    // Set before the file check, so absent files are looked for once per search, not once per
    // line.
    s.zLoaded = true;
    std::filesystem::path zi = programFolder_ / "NuLibZ.idx";
    std::filesystem::path zd = programFolder_ / "NuLibZ.dat";
    if (!FileExists(zi.string()) || !FileExists(zd.string())) return true;
    RecordFile idx;
    if (!idx.Open(zi, nulib::kNuclideIndexSize) || !s.zDat.Open(zd, nulib::kStateSize)) {
      s.err = kErrFileAccess;
      return false;
    }
    if (!idx.Whole() || !s.zDat.Whole()) {
      s.err = kErrCorruptFile;
      return false;
    }
    uint8_t b[nulib::kNuclideIndexSize];
    s.zIndex.reserve(static_cast<size_t>(idx.Count()));
    for (int64_t i = 1; i <= idx.Count(); ++i) {
      if (!idx.Read(i, b)) {
        s.err = kErrFileAccess;
        return false;
      }
      s.zIndex.push_back(nulib::DecodeNuclideIndex(b));
    }
    s.zPresent = true;
  }
  if (!s.zPresent) return true;
  for (const nulib::NuclideIndexRecord& z : s.zIndex) {
    if (nulib::TrimmedSymbol(z.symbol) + std::to_string(z.massNumber) != nucKey) continue;
    // The nuclide's states are records first .. first + count of NuLibZ.dat.
    if (z.first < 1 || z.count < 0 || static_cast<int64_t>(z.first) + z.count > s.zDat.Count()) {
      s.err = kErrCorruptFile;
      return false;
    }
    uint8_t b[nulib::kStateSize];
    // Both ends are included: first 10 and count 2 read records 10, 11 and 12. The 64-bit type
    // keeps the sum from overflowing.
    for (int64_t j = z.first; j <= static_cast<int64_t>(z.first) + z.count; ++j) {
      if (!s.zDat.Read(j, b)) {
        s.err = kErrFileAccess;
        return false;
      }
      nulib::StateRecord st = nulib::DecodeState(b);
      // Exact float comparison: the state must carry the very value of the line. The first equal
      // one wins.
      if (st.halfLife == halfLife) {
        dhl = st.dHalfLife;
        break;
      }
    }
    return true;
  }
  return true;
}

// The NuLibZ files aren't affected: they are read from the folder given to the constructor.
void SetNuLibPaths(clsNuclides& lib, const std::filesystem::path& folder) {
  lib.szDataFile((folder / "NuLib.dat").string());
  lib.szIndexFile((folder / "NuLib.idx").string());
  lib.szIndexEnFile((folder / "NuLibE.idx").string());
}

void SetNuLibPaths(clsNuclides& lib) { SetNuLibPaths(lib, fileio::programFolder()); }

}  // namespace vorn
