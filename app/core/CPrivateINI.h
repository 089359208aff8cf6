#pragma once
// The program's one access path to INI text files (settings, report styles, nuclide
// libraries, categories, ROI files). Each user makes its own instance, sets INIFile and
// calls members; no file stays open between calls and nothing is cached.
//
// Every member but INIFile throws RuntimeError 52 ("Bad file name or number") when
// INIFile is empty. Apart from that nothing is reported: reads fall back to the default
// or an empty list, writes that fail have no effect (lastWriteStatus() tells why).
// An empty section name, key or value is written as one space.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/Profile.h"

class CPrivateINI {
 public:
  using Strings = std::vector<std::string>;
  // key, then value; a line without "=" gives a one-element pair.
  using Pair = std::vector<std::string>;

  void DeleteKey(std::string SectionName, std::string KeyName);
  void DeleteSection(std::string SectionName);
  Strings GetEntries(std::string SectionName) const;
  Strings GetKeys(std::string SectionName) const;
  int32_t GetLongValue(std::string SectionName, std::string KeyName, int32_t DefaultValue) const;
  std::vector<Pair> GetPairs(std::string SectionName) const;
  Strings GetSections() const;
  std::string GetValue(std::string SectionName, std::string KeyName,
                       std::string DefaultValue) const;
  const std::string& INIFile() const { return iniFile_; }
  void INIFile(const std::string& path);  // stored without surrounding blanks
  void PutEntries(std::string SectionName, const Strings& NewEntries);
  void PutLongValue(std::string SectionName, std::string KeyName, int32_t NewValue);
  void PutPairs(std::string SectionName, const std::vector<Pair>& NewPairs);
  void PutValue(std::string SectionName, std::string KeyName, std::string NewValue);

  // Outcome of the last Put or Delete member; the store itself ignores it.
  profile::Status lastWriteStatus() const { return lastWrite_; }

 private:
  void requireFile() const;  // throws RuntimeError 52 when INIFile is empty
  bool HasINIFile() const { return !iniFile_.empty(); }

  std::string iniFile_;
  profile::Status lastWrite_ = profile::Status::Ok;
};

// Replaces an empty text by one space, in place.
void FixEmptyArg(std::string& arg);
