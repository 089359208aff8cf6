/*
 * Reads and writes the sections and keys of one INI file through the profile functions, passing
 * them the path in iniFile_. The path has to be set first: each access goes through requireFile,
 * which throws without one. Writing and deleting return nothing and leave their outcome in
 * lastWrite_, so it must be looked at before the next write replaces it. Pairs and long values are
 * built on top of the entry and string calls.
 */
#include "CPrivateINI.h"

#include "RuntimeError.h"
#include "fileio/AsciiText.h"

namespace {

// Lists longer than a 16-bit count cannot be built by the pair members.
constexpr size_t kMaxPairs = 32767;

std::string trimBlanks(const std::string& s) { return std::string(ascii::trim(s)); }

}  // namespace

// An empty name becomes a single blank. Callers take their arguments by value, so the caller's own
// string is not altered.
void FixEmptyArg(std::string& arg) {
  if (arg.empty()) arg.push_back(' ');
}

void CPrivateINI::requireFile() const {
  if (!HasINIFile()) throw RuntimeError(RuntimeError::kBadFileName, "Bad file name or number");
}

void CPrivateINI::INIFile(const std::string& path) { iniFile_ = trimBlanks(path); }

void CPrivateINI::DeleteKey(std::string SectionName, std::string KeyName) {
  requireFile();
  FixEmptyArg(SectionName);
  FixEmptyArg(KeyName);
  lastWrite_ = profile::deleteKey(iniFile_, SectionName, KeyName);
}

void CPrivateINI::DeleteSection(std::string SectionName) {
  requireFile();
  FixEmptyArg(SectionName);
  lastWrite_ = profile::deleteSection(iniFile_, SectionName);
}

CPrivateINI::Strings CPrivateINI::GetEntries(std::string SectionName) const {
  requireFile();
  FixEmptyArg(SectionName);
  return profile::sectionLines(iniFile_, SectionName);
}

CPrivateINI::Strings CPrivateINI::GetKeys(std::string SectionName) const {
  requireFile();
  FixEmptyArg(SectionName);
  return profile::keyNames(iniFile_, SectionName);
}

int32_t CPrivateINI::GetLongValue(std::string SectionName, std::string KeyName,
                                  int32_t DefaultValue) const {
  requireFile();
  FixEmptyArg(SectionName);
  FixEmptyArg(KeyName);
  return profile::getInt(iniFile_, SectionName, KeyName, DefaultValue);
}

// Splits at the first '=' only: "a=b=c" gives {"a", "b=c"} and "a=" gives {"a", ""}. A line
// without '=' gives a pair of one element, which PutPairs refuses. Above 32767 lines the result is
// empty.
std::vector<CPrivateINI::Pair> CPrivateINI::GetPairs(std::string SectionName) const {
  requireFile();
  Strings entries = GetEntries(std::move(SectionName));
  std::vector<Pair> pairs;
  if (entries.size() > kMaxPairs) return pairs;
  pairs.reserve(entries.size());
  for (const auto& e : entries) {
    size_t eq = e.find('=');
    if (eq == std::string::npos)
      pairs.push_back({e});
    else
      pairs.push_back({e.substr(0, eq), e.substr(eq + 1)});
  }
  return pairs;
}

CPrivateINI::Strings CPrivateINI::GetSections() const {
  requireFile();
  Strings names = profile::sectionNames(iniFile_);
  // A list holding only a blank name is too short to count as a list.
  if (names.size() == 1 && names[0].empty()) names.clear();
  return names;
}

std::string CPrivateINI::GetValue(std::string SectionName, std::string KeyName,
                                  std::string DefaultValue) const {
  requireFile();
  FixEmptyArg(SectionName);
  FixEmptyArg(KeyName);
  return profile::getString(iniFile_, SectionName, KeyName, DefaultValue);
}

void CPrivateINI::PutEntries(std::string SectionName, const Strings& NewEntries) {
  requireFile();
  FixEmptyArg(SectionName);
  lastWrite_ = profile::writeSection(iniFile_, SectionName, NewEntries);
}

void CPrivateINI::PutLongValue(std::string SectionName, std::string KeyName, int32_t NewValue) {
  PutValue(std::move(SectionName), std::move(KeyName), std::to_string(NewValue));
}

// Checks and joins the pairs before anything is written, so one pair with fewer than two elements
// leaves the file untouched and sets InvalidArgument. Elements after the second are ignored.
void CPrivateINI::PutPairs(std::string SectionName, const std::vector<Pair>& NewPairs) {
  requireFile();
  if (NewPairs.size() > kMaxPairs) {
    lastWrite_ = profile::Status::InvalidArgument;
    return;
  }
  Strings entries;
  entries.reserve(NewPairs.size());
  for (const auto& p : NewPairs) {
    if (p.size() < 2) {
      lastWrite_ = profile::Status::InvalidArgument;
      return;
    }
    std::string line;
    line.reserve(p[0].size() + 1 + p[1].size());
    line.append(p[0]).append(1, '=').append(p[1]);
    entries.push_back(std::move(line));
  }
  PutEntries(std::move(SectionName), entries);
}

void CPrivateINI::PutValue(std::string SectionName, std::string KeyName, std::string NewValue) {
  requireFile();
  FixEmptyArg(SectionName);
  FixEmptyArg(KeyName);
  // An empty value is passed on as one blank, not as an empty string.
  FixEmptyArg(NewValue);
  lastWrite_ = profile::writeString(iniFile_, SectionName, KeyName, NewValue);
}
